// The year's reservoir-release time-series file (EnSim tb0): one column per selected lake,
// described by units, type, identifier, location and rule coefficients 1 to 5, and, unless the
// run uses natural flows or found no station value, one row per day with every lake's release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Run;
struct YearNow;
struct FileAhead;

// Writes the file named in FLN(900) on unit 900 and reports it; stops the run when it cannot
// be opened. columns is scratch space reused from year to year. rows, when given, are the
// year's data rows as format_release_rows makes them.
void write_release_file(Run& run, const YearNow& y, std::vector<float>& columns, const std::string* rows = nullptr);

// The file of year y begun ahead of the run (on another thread): named as name_release_file
// names it, opened, its header and metadata for lakes 1 to n made; nothing of the run is
// changed.
void make_release_file_ahead(FileAhead& f, const Run& run, std::int32_t n, const YearNow& y);
// Writes the file of FLN(900) begun ahead as f, its data rows after it, with every line,
// failure and stop of the write_release_file that makes it then. The data rows are written
// by the run: written on the other thread while the run forces the year before to the disk,
// they slow that down by more than they save.
void write_release_file(Run& run, const YearNow& y, FileAhead& f, const std::string& rows);

// Whether the release files carry data rows: natural flows off and some station value found.
bool release_rows_wanted(const Run& run);

// Appends the data rows of year y for lakes 1 to n, each with its line end: lake i's value of
// day d at columns[(i - 1) * stride + d - 1].
void format_release_rows(std::string& out, const float* columns, std::size_t stride, std::int32_t n,
                         const YearNow& y);
