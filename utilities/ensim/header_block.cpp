/*
 * Builds the text that opens a yearly EnSim file as fixed-width records appended to the caller's
 * string. set_header_settings fills the run's header texts and has to run before
 * write_header_block reads them. The clock is read apart from the writing and passed in, so the
 * block depends on its arguments alone and a fixed reading gives a fixed text.
 */
#include "ensim/header_block.h"

#include <chrono>
#include <ctime>

#include "host/host.h"
#include "records/format.h"
#include "state/run.h"

namespace {

constexpr std::string_view kFrame = "########################################";
constexpr std::string_view kSpacer = "#                                       ";
constexpr std::string_view kRule = "#---------------------------------------";

}  // namespace

LocalClock read_local_clock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same reading as the seconds, so the fraction belongs to the second it is joined
  // to; a second clock read could fall past a change of second.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = host::local_time(seconds);
  char day[16];
  char time[16];
  std::strftime(day, sizeof day, "%Y%m%d", &local);
  std::strftime(time, sizeof time, "%H%M%S", &local);
  // Three decimals of the second: 1000 + ms in four columns is "1ddd"; the leading 1 becomes
  // the decimal point.
  std::string fraction;
  // With 45 ms this puts "1045", which turns into ".045".
  rec::put_int(fraction, 1000 + millis, 4);
  fraction[0] = '.';
  LocalClock c;
  c.CDAY = day;
  // Six digits and the four characters of the fraction fill the ten columns of TIME exactly.
  c.TIME = std::string(time) + fraction;
  return c;
}

// The kind changes three records only: the file type, the data type and the name. The others are
// the same for both files, and their order is the order in the file.
void write_header_block(std::string& out, const Run& run, EnsimKind kind, const LocalClock& clock) {
  static const rec::Layout kFixed("(A40)");
  static const rec::Layout kKeyText("(A20, A40)");
  static const rec::Layout kKeyValue("(A20, A10, 2X, A10)");
  // "20160307" and "090512.345" give "2016-03-07  09:05": the parts are cut by first and last
  // column counted from 1, and the seconds are dropped.
  static const rec::Layout kCreation("(A20, A4, '-', A2, '-', A2, 2X, A2, ':', A2)");
  const bool release = kind == EnsimKind::release_series;

  rec::write_formatted(out, kFixed, {kFrame});
  rec::write_formatted(out, kFixed,
                       {release ? ":FileType tb0  ASCII  EnSim 1.0         " : ":FileType pt2  ASCII  EnSim 1.0         "});
  rec::write_formatted(out, kFixed, {kSpacer});
  rec::write_formatted(out, kFixed,
                       {release ? "# DataType               Time Series    " : "# DataType               EnSim PT2 Set  "});
  rec::write_formatted(out, kFixed, {kSpacer});
  rec::write_formatted(out, kFixed, {":Application             MERIDANE       "});
  rec::write_formatted(out, kFixed, {":Version                 2.1.23         "});
  rec::write_formatted(out, kKeyText, {":WrittenBy          ", run.written_by});
  rec::write_formatted(out, kCreation,
                       {":CreationDate       ", clock.CDAY.part(1, 4), clock.CDAY.part(5, 6), clock.CDAY.part(7, 8),
                        clock.TIME.part(1, 2), clock.TIME.part(3, 4)});
  rec::write_formatted(out, kFixed, {kSpacer});
  rec::write_formatted(out, kFixed, {kRule});
  rec::write_formatted(out, kKeyText, {":SourceFile         ", run.source});
  rec::write_formatted(out, kFixed, {kSpacer});
  if (release)
    rec::write_formatted(out, kKeyText, {":Name               ", run.name});
  else
    rec::write_formatted(out, kFixed, {":Name             Initial Lake Elevation"});
  rec::write_formatted(out, kFixed, {kSpacer});
  // Two items for a layout with room for three: the record stops after the first ten-column value,
  // "LATLONG" with three blanks.
  rec::write_formatted(out, kKeyValue, {":Projection         ", run.COORDSYS_TEMP});
  rec::write_formatted(out, kKeyValue, {":Ellipsoid          ", run.ellipsoid});
  rec::write_formatted(out, kFixed, {kSpacer});
}

void set_header_settings(Run& run) {
  run.COORDSYS_TEMP = "LATLONG";
  run.ellipsoid = "WGS84";
  run.source = "WSC flow_data";
  run.written_by = "Tarnex.exe";
  run.name = "ReservoirReleases";
  // Not part of the header block; write_metadata puts it in the release file's :StartTime record.
  run.start_time = "00:00:00.00";  // the field keeps its first ten characters: 00:00:00.0
}
