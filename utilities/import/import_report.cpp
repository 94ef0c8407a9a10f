#include "import/import_report.h"

#include <cmath>
#include <cstdint>
#include <string_view>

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

namespace {

// The end of a location warning: HYDAT's location, then what puts the row within
// kFarKilometres of it when the row has its numbers in the wrong place, or else the cause
// given (if any).
void put_hint(std::string& w, const Station& station, const TableRow& row, std::string_view otherwise) {
  put_place(w, station.longitude, station.latitude);
  // A longitude typed without its minus sign, or the two columns exchanged: the point is
  // half a world away, and the identifier right.
  const double flipped = distance_km(-row.x, row.y, station.longitude, station.latitude);
  const double swapped = distance_km(row.y, row.x, station.longitude, station.latitude);
  if (std::fabs(row.y) <= 90.0f && flipped <= kFarKilometres) {
    w += "; with the longitude's sign flipped it lies ";
    rec::put_fixed_plain(w, static_cast<float>(flipped), 1);
    w += " km from it: a minus sign lost or added";
  } else if (std::fabs(row.x) <= 90.0f && swapped <= kFarKilometres) {
    w += "; with latitude and longitude swapped it lies ";
    rec::put_fixed_plain(w, static_cast<float>(swapped), 1);
    w += " km from it: the two columns exchanged";
  } else {
    w += otherwise;
  }
}

std::string later_flows(const Station& station, const std::string& table, const std::vector<std::string>& sources,
                        const LaterFlows& later) {
  std::string w = where(station, station.rows.front(), table) + ": " +
                  sources[static_cast<std::size_t>(later.source)] + " also holds flows of it (";
  if (later.catalogue) {
    if (later.first == 0) {
      w += "its catalogue lists them";
    } else {
      rec::put_int_plain(w, year_of(later.first));
      w += " to ";
      rec::put_int_plain(w, year_of(later.last));
      w += ", as its catalogue lists them";
    }
  } else {
    put_date(w, later.first, '-');
    w += " to ";
    put_date(w, later.last, '-');
  }
  w += "), not used: its days all come from " + sources[static_cast<std::size_t>(station.source)];
  return w;
}

}  // namespace

std::vector<std::string> station_warnings(const Station& station, const std::string& table,
                                          const std::vector<std::string>& sources, bool hydat_given) {
  std::vector<std::string> warnings;
  if (station.source < 0 && !station.levels && hydat_given)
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
  if (station.source >= 0)
    for (const LaterFlows& later : station.later) warnings.push_back(later_flows(station, table, sources, later));
  if (station.source >= 0 && !station.past_no_days.empty())
    warnings.push_back(where(station, station.rows.front(), table) + ": " +
                       sources[static_cast<std::size_t>(station.source)] +
                       " holds flow values on days past their month's NO_DAYS, " + station.past_no_days);
  if (!station.no_location.empty())
    warnings.push_back(where(station, station.rows.front(), table) +
                       ": HYDAT has no location of the station (STATIONS holds " + station.no_location +
                       "): the table's location is not checked");
  if (!station.located) return warnings;
  for (const TableRow& row : station.rows) {
    if (std::fabs(row.y) > 90.0f) {
      std::string w = where(station, row, table) + ": the table's latitude ";
      rec::put_fixed_plain(w, row.y, 4);
      w += " is beyond 90 degrees, no latitude of the earth; HYDAT's location of the station is ";
      put_hint(w, station, row, "");
      warnings.push_back(std::move(w));
      continue;
    }
    const double km = distance_km(row.x, row.y, station.longitude, station.latitude);
    if (!(km > kFarKilometres)) continue;
    std::string w = where(station, row, table) + ": the table puts it at ";
    put_place(w, row.x, row.y);
    w += ", ";
    rec::put_fixed_plain(w, static_cast<float>(km), 1);
    w += " km from HYDAT's location of the station, ";
    put_hint(w, station, row, "; the usual cause is a wrong identifier");
    warnings.push_back(std::move(w));
  }
  return warnings;
}

std::string missing_stations_warning(const std::vector<const Station*>& missing, const std::string& table) {
  if (missing.empty()) return {};
  std::string w;
  rec::put_int_plain(w, static_cast<std::int64_t>(missing.size()));
  w += missing.size() == 1 ? " station of " + table + " has" : " stations of " + table + " have";
  w += " neither flow nor level values in the downloads given (stations not downloaded, or wrong identifiers): ";
  for (std::size_t k = 0; k < missing.size() && k < kMissingNamed; ++k) {
    if (k > 0) w += ", ";
    w += identifier(*missing[k]) + " (line " + std::to_string(missing[k]->rows.front().line) + ")";
  }
  if (missing.size() > kMissingNamed) {
    w += " and ";
    rec::put_int_plain(w, static_cast<std::int64_t>(missing.size() - kMissingNamed));
    w += " more";
  }
  return w;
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
