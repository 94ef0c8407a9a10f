// The gap report's two files beside the log: Tarnex_gaps.csv, a table with one row per year
// and column of the release files, and Tarnex_gaps.svg, a picture with one row per column and
// one cell per year, shaded by the share of the year's days that carry a value.
#pragma once

#include <string>
#include <string_view>

#include "records/out_file.h"

struct GapReport;

inline constexpr std::string_view kGapTableName = "Tarnex_gaps.csv";
inline constexpr std::string_view kGapPictureName = "Tarnex_gaps.svg";

void write_gap_table(rec::OutFile& file, const GapReport& report);
void write_gap_picture(rec::OutFile& file, const GapReport& report);

// A lake identifier as text of the picture: trailing blanks dropped, the characters XML gives
// a meaning to escaped, and any byte that is not printable ASCII shown as '?'.
void put_xml_text(std::string& out, std::string_view text);

// Writes both files when the report is wanted, each under a temporary name that is put in place
// once complete. A file that cannot be written costs one warning line on standard error and
// leaves the rest of the run as it is.
void write_gap_report(const GapReport& report);
