#include "import/import_report.h"

#include <cmath>

#include "records/format.h"
#include "records/line_end.h"

namespace {

std::string identifier(const Station& station) { return std::string(station.id.trimmed()); }

std::string where(const Station& station, const TableRow& row, const std::string& table) {
  return identifier(station) + " (" + table + ", line " + std::to_string(row.line) + ")";
}

void put_place(std::string& out, double longitude, double latitude) {
  out += "longitude ";
  rec::put_fixed_plain(out, static_cast<float>(longitude), 4);
  out += ", latitude ";
  rec::put_fixed_plain(out, static_cast<float>(latitude), 4);
}

}  // namespace

std::string station_line(const Station& station, const std::vector<std::string>& sources, ImportTally& tally) {
  ++tally.stations;
  std::string line = identifier(station);
  if (!station.name.empty()) line += " " + station.name;
  line += ": ";
  if (station.source < 0) {
    ++tally.without_flows;
    line += "no flow value in any source: nothing written";
  } else {
    put_date(line, station.first, '-');
    line += " to ";
    put_date(line, station.last, '-');
    line += ", ";
    rec::put_int_plain(line, station.days);
    line += station.days == 1 ? " day" : " days";
    line += " with a value, from " + sources[static_cast<std::size_t>(station.source)] + ": ";
    if (station.keep) {
      ++tally.kept;
      line += "kept " + station.there + ", which was there (--replace replaces it)";
    } else {
      ++tally.written;
      line += "written " + station.file_name;
    }
  }
  line += rec::kLineEnd;
  return line;
}

std::string tally_line(const ImportTally& tally, const std::string& table) {
  std::string line;
  rec::put_int_plain(line, tally.stations);
  line += tally.stations == 1 ? " station of " : " stations of ";
  line += table + ": ";
  rec::put_int_plain(line, tally.written);
  line += tally.written == 1 ? " file written, " : " files written, ";
  rec::put_int_plain(line, tally.kept);
  line += " kept, ";
  rec::put_int_plain(line, tally.without_flows);
  line += " without flows";
  line += rec::kLineEnd;
  return line;
}

std::vector<std::string> station_warnings(const Station& station, const std::string& table) {
  std::vector<std::string> warnings;
  if (station.source < 0 && !station.levels)
    warnings.push_back(where(station, station.rows.front(), table) +
                       " has neither flow nor level values in the sources given (a wrong identifier, or a station "
                       "they do not cover)");
  if (station.source < 0 && station.levels)
    warnings.push_back(where(station, station.rows.front(), table) +
                       " has water levels but no flows in the sources given: a level gauge, which gives its lake "
                       "no release values");
  // The run finds a lake's lines by its identifier with letter case counting: one file serves
  // the rows that spell it as the first one does.
  for (const TableRow& row : station.rows)
    if (row.id.view() != station.id.view())
      warnings.push_back(std::string(row.id.trimmed()) + " (" + table + ", line " + std::to_string(row.line) + ") is " +
                         identifier(station) + " of line " + std::to_string(station.rows.front().line) +
                         " in other letter case: its lake finds no line of " + station.file_name +
                         ", whose lines start with " + identifier(station) + "; spell both alike");
  if (!station.located) return warnings;
  for (const TableRow& row : station.rows) {
    const double km = distance_km(row.x, row.y, station.longitude, station.latitude);
    if (!(km > kFarKilometres)) continue;
    std::string w = where(station, row, table) + ": the table puts it at ";
    put_place(w, row.x, row.y);
    w += ", ";
    rec::put_fixed_plain(w, static_cast<float>(km), 1);
    w += " km from HYDAT's location of the station, ";
    put_place(w, station.longitude, station.latitude);
    w += "; the usual cause is a wrong identifier";
    warnings.push_back(std::move(w));
  }
  return warnings;
}

double distance_km(double longitude1, double latitude1, double longitude2, double latitude2) {
  constexpr double kEarthRadius = 6371.0;
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  const double dlat = (latitude2 - latitude1) * kRadians, dlon = (longitude2 - longitude1) * kRadians;
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(latitude1 * kRadians) *
                                                                 std::cos(latitude2 * kRadians) * std::sin(dlon / 2) *
                                                                 std::sin(dlon / 2);
  return 2 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, a)));
}
