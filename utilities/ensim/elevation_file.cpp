/*
 * Builds the text of a year's lake point file: the shared EnSim header, the attribute lines, then
 * one row per lake. The text is either written at once through the run's unit, or made ahead into
 * a FileAhead that the run takes over later. Both ways share write_header_block and write_points,
 * so their layout cannot drift apart.
 */
#include "ensim/elevation_file.h"

#include "ensim/header_block.h"
#include "ensim/year_unit.h"
#include "records/format.h"
#include "state/run.h"
#include "state/units.h"
#include "state/year_now.h"
#include "state/yearly_name.h"

namespace {

// Takes n apart from run.n so that the caller making a file ahead can set the lake count itself;
// with n of 0 only the header lines are written.
void write_points(std::string& out, const Run& run, std::int32_t n, const YearNow& y) {
  // A text shorter than 40 characters would be set to the right by A40, so the literals below
  // carry their own trailing blanks.
  static const rec::Layout kFixed("(A40)");
  static const rec::Layout kSampleTime("(A20, A10, 2X, A10, 1X, A10)");
  // The layout has room for four numbers but three are given; output stops at the first field
  // without a value.
  static const rec::Layout kPoint("(2F10.4, ' \"', A7, '\" ', 4F12.3)");
  // The 19-character keyword sits at the right of its 20 columns: the line starts with a blank.
  rec::write_formatted(out, kSampleTime, {":SampleTime        ", y.start_date, run.start_time});
  rec::write_formatted(out, kFixed, {"#                                       "});
  rec::write_formatted(out, kFixed, {":AttributeName 1     StationName        "});
  rec::write_formatted(out, kFixed, {":AttributeType 1     text               "});
  rec::write_formatted(out, kFixed, {":AttributeName 2     InitialElevation   "});
  rec::write_formatted(out, kFixed, {":AttributeType 2     float              "});
  rec::write_formatted(out, kFixed, {":AttributeName 3     Datum              "});
  rec::write_formatted(out, kFixed, {":AttributeType 3     float              "});
  rec::write_formatted(out, kFixed, {":AttributeName 4     Depth              "});
  rec::write_formatted(out, kFixed, {":AttributeType 4     float              "});
  rec::write_formatted(out, kFixed, {":endHeader                              "});
  const LakeTables& t = run.lakes;
  for (std::int32_t i = 1; i <= n; ++i)
    rec::write_formatted(out, kPoint, {t.XSTA(i), t.YSTA(i), t.IDSTA(i), t.COEFF6(i), t.COEFF7(i), t.COEFF8(i)});
}

// The suffix follows the year: 1990 gives 19900101_ill.pt2.
constexpr std::string_view kDirectory = "..\\..\\level\\", kVantuDirectory = "..\\..\\level_vantu\\";
constexpr std::string_view kSuffix = "0101_ill.pt2";

}  // namespace

// The name must be composed first, since opening the unit relies on it.
void write_elevation_file(Run& run, const YearNow& y) {
  compose_yearly_name(run, kElevationUnit, y.year, kDirectory, kVantuDirectory, kSuffix);
  DurableFile file;
  open_year_file(run, file, kElevationUnit, y.year, false);
  write_header_block(file.out().buffer(), run, EnsimKind::point_set, read_local_clock());
  write_points(file.out().buffer(), run, run.n, y);
  close_year_file(run, file, kElevationUnit);
}

// The name goes into local buffers because the run is const here and may be in use by its own
// thread.
void make_elevation_file_ahead(FileAhead& f, const Run& run, std::int32_t n, const YearNow& y) {
  rec::Text<512> line;
  rec::Text<60> name;
  compose_yearly_name(run.CHOICE, y.year, kDirectory, kVantuDirectory, kSuffix, line, name);
  make_file_ahead(f, name, [&](rec::OutFile& out) {
    write_header_block(out.buffer(), run, EnsimKind::point_set, read_local_clock());
    write_points(out.buffer(), run, n, y);
    out.flush();
  });
}

// Composes the name again, this time in the run, as the earlier one was kept out of it.
void write_elevation_file(Run& run, const YearNow& y, FileAhead& f) {
  compose_yearly_name(run, kElevationUnit, y.year, kDirectory, kVantuDirectory, kSuffix);
  take_file_ahead(run, f, kElevationUnit, y.year, false);
}
