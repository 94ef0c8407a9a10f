// The report files beside the log: Tarnex_gaps.csv, a table with one row per year and column
// of the release files; Tarnex_gaps.svg, a picture with one row per column and one cell per
// year, shaded by the share of the year's days that carry a value; Tarnex_releases.svg, a
// picture of every column's daily values over all the years.
#pragma once

#include <memory>
#include <string_view>

#include "records/out_file.h"

struct GapReport;
struct Run;

inline constexpr std::string_view kGapTableName = "Tarnex_gaps.csv";
inline constexpr std::string_view kGapPictureName = "Tarnex_gaps.svg";
inline constexpr std::string_view kReleasePictureName = "Tarnex_releases.svg";

void write_gap_table(rec::OutFile& file, const GapReport& report);
void write_gap_picture(rec::OutFile& file, const GapReport& report);
// From the value array as the year loop leaves it: every year reduced to the selection, so
// that lake i of every year is column i.
// With threads > 1 the rows are made in two parts on threads of their own, or taken from
// ahead when the year loop began them: the same file.
struct ReleaseRowsAhead;
void write_release_picture(rec::OutFile& file, const Run& run, const GapReport& report, int threads = 1,
                           ReleaseRowsAhead* ahead = nullptr);

// The release picture's rows begun on two threads of their own as soon as the value array is
// final (after the year loop's last selection), so that they are made while the run writes its
// last yearly files and the gap report's first two. They read only the array and the lake
// tables, which nothing changes from then on.
struct ReleaseRowsState;
struct ReleaseRowsAhead {
  ReleaseRowsAhead();
  ReleaseRowsAhead(const ReleaseRowsAhead&) = delete;
  ReleaseRowsAhead& operator=(const ReleaseRowsAhead&) = delete;
  // Waits for the threads: a stop or failure leaves through here.
  ~ReleaseRowsAhead();
  // Starts the rows of the report's columns; nothing when the report is not wanted. Rows that
  // could not be begun (no thread, no memory) are made by write_release_picture.
  void start(const Run& run, const GapReport& report);

  std::unique_ptr<ReleaseRowsState> state;
};

// Writes the three files when the report is wanted, each under a temporary name that is put in
// place once complete. A file that cannot be written costs one warning line on standard error
// and leaves the rest of the run as it is. When it is not wanted (natural flows, no value
// found), an earlier run's three files are removed: called after the yearly files are written.
// True when Tarnex_gaps.csv was written.
bool write_gap_report(const Run& run, const GapReport& report, int threads = 1, ReleaseRowsAhead* ahead = nullptr);

// After a complete run with natural flows off, a warning on standard error for each selected
// lake whose release column is -1.000 on every day, with the first reason that holds; or one
// line when no lake has a value at all.
void warn_lakes_without_value(const Run& run, const GapReport& report);
