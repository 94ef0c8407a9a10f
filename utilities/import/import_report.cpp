/*
 * Puts the outcome of an import into words: a line for each station handed in, a closing tally,
 * and warnings about stations whose data or table rows look doubtful. Nothing is printed or
 * decided about files here; the functions read a Station already filled in and return text.
 * station_line counts into the ImportTally as it writes, so tally_line has its numbers only after
 * the station lines are made. Sources are named through indices into the list of names passed
 * along, which must be the one the stations were filled with.
 */
#include "import/import_report.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "records/format.h"
#include "records/line_end.h"

namespace {

std::string identifier(const Station& station) { return std::string(station.id.trimmed()); }

// The line number is that of the rules table, so that the user can go straight to the row.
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

namespace {

// Reads like "2001-01-01 to 2001-12-31, 365 days with a value (2 estimated, 5 ice)". The count is
// of days with a value, so with gaps it is less than the stretch between the two dates.
void put_span(std::string& line, const StationFile& file) {
  const DaySpan& span = file.span;
  put_date(line, span.first, '-');
  line += " to ";
  put_date(line, span.last, '-');
  line += ", ";
  rec::put_int_plain(line, span.days);
  line += span.days == 1 ? " day" : " days";
  line += " with a value";
  // Of those, the ones with a symbol, as the gap report counts them.
  static constexpr std::pair<std::uint8_t, std::string_view> kNamed[] = {
      {kEstimated, " estimated"}, {kPartialDay, " partial day"}, {kIce, " ice"}, {kDry, " dry"},
      {kOtherSymbol, " with another symbol"}};
  bool first = true;
  for (const auto& [symbol, name] : kNamed) {
    const std::int64_t days = file.by_symbol[symbol];
    if (days == 0) continue;
    // The first symbol with days opens the bracket and later ones follow a comma; first still true
    // at the end means no bracket was opened, so none is closed.
    line += first ? " (" : ", ";
    first = false;
    rec::put_int_plain(line, days);
    line += name;
  }
  if (!first) line += ')';
}

// A file's part of the station line: its days, from which sources, and what was done.
void put_file(std::string& line, const Station& station, const StationFile& file,
              const std::vector<std::string>& sources, ImportTally& tally) {
  put_span(line, file);
  line += ", from ";
  for (std::size_t k = 0; k < file.from.size(); ++k) {
    // Three sources read "A, B and C", two "A and B".
    if (k > 0) line += k + 1 == file.from.size() ? " and " : ", ";
    line += sources[static_cast<std::size_t>(file.from[k].source)];
    if (file.from.size() > 1) {
      line += " (";
      rec::put_int_plain(line, file.from[k].days.days);
      line += ")";
    }
  }
  line += ": ";
  // Asked before keep, because a refusal holds for the whole station and both its files. A file
  // that was not there is then neither written nor kept and enters no count, so the tally's
  // figures need not add up.
  if (!station.refused.empty()) {
    // --replace would lose days: the station's files stay as they were.
    if (file.there) {
      ++tally.kept;
      line += "left " + file.name + " as it was";
    } else {
      line += file.name + " not written";
    }
  } else if (file.keep) {
    ++tally.kept;
    line += "kept " + file.name + ", which was there (--replace replaces it)";
  } else {
    ++tally.written;
    line += "written " + file.name;
  }
}

}  // namespace

// Counts the station and its files in tally as a side effect, so call it once per station; a
// second call would count them twice. Without fill the daily file comes first, and the flow file
// follows after "; " if it has days. With fill the flow file stands alone.
std::string station_line(const Station& station, const std::vector<std::string>& sources, bool fill,
                         ImportTally& tally) {
  ++tally.stations;
  std::string line = identifier(station);
  if (!station.name.empty()) line += " " + station.name;
  line += ": ";
  if (!has_flows(station)) {
    ++tally.without_flows;
    line += "no flow value in any source: nothing written";
  } else {
    if (!fill) put_file(line, station, station.daily, sources, tally);
    if (station.flow.span.days > 0) {
      if (!fill) line += "; ";
      put_file(line, station, station.flow, sources, tally);
    }
  }
  line += rec::kLineEnd;
  return line;
}

// Names the station by its first table row, so rows must not be empty; the same holds for
// station_warnings.
std::string station_where(const Station& station, const std::string& table) {
  return where(station, station.rows.front(), table);
}

// Mixes two units: stations and without_flows count stations, written and kept count files. One
// station can add two files, so "2 stations of lake_rules.csv: 3 files written, 1 kept, 0 without
// flows" is in order.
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
  // Each guess must also leave a possible latitude: y here, x for the exchange. A row with x =
  // 55.0 and y = -101.2 fails this test on y, passes the next on x, and swapped is 0 km for a
  // station at -101.2, 55.0.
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

// A later source none of whose days a file takes: who gives them.
std::string later_flows(const Station& station, const std::string& table, const std::vector<std::string>& sources,
                        const SourceShare& later) {
  std::string w = where(station, station.rows.front(), table) + ": " +
                  sources[static_cast<std::size_t>(later.source)] + " also holds flows of it (";
  put_date(w, later.flows.first, '-');
  w += " to ";
  put_date(w, later.flows.last, '-');
  w += "), not used: each of those days comes from ";
  for (std::size_t k = 0; k < later.given_by.size(); ++k) {
    if (k > 0) w += k + 1 == later.given_by.size() ? " and " : ", ";
    const int giver = later.given_by[k];
    // A negative giver stands for the daily file that was there before the import; it has no entry
    // in sources and must not be used as an index.
    w += giver < 0 ? station.daily.name + ", which was there" : sources[static_cast<std::size_t>(giver)];
  }
  return w;
}

}  // namespace

namespace {

// "12 days in 3 months, left out: 2012-02 day 29 (NO_DAYS 28), 2013-03 days 21-24, 26-31 (NO_DAYS
// 20), ...": the first kMonthsNamed months named, the others counted.
std::string past_no_days_text(const std::vector<PastNoDays>& months) {
  constexpr std::size_t kMonthsNamed = 12;
  std::int64_t days = 0;
  // days is a bit mask with day 1 in bit 0, so popcount gives the number of days. The sum runs
  // over all months, also those beyond the twelve that are named.
  for (const PastNoDays& m : months) days += std::popcount(m.days);
  std::string text;
  rec::put_int_plain(text, days);
  text += days == 1 ? " day in " : " days in ";
  rec::put_int_plain(text, static_cast<std::int64_t>(months.size()));
  text += months.size() == 1 ? " month, left out: " : " months, left out: ";
  for (std::size_t k = 0; k < months.size() && k < kMonthsNamed; ++k) {
    const PastNoDays& m = months[k];
    if (k > 0) text += ", ";
    rec::put_int_plain(text, m.year, 4);
    text += '-';
    rec::put_int_plain(text, m.month, 2);
    text += std::popcount(m.days) == 1 ? " day " : " days ";
    // Days in a row as "21-31".
    bool first = true;
    for (int d = 1; d <= 31; ++d) {
      if ((m.days >> (d - 1) & 1u) == 0) continue;
      int last = d;
      while (last < 31 && (m.days >> last & 1u) != 0) ++last;
      if (!first) text += ", ";
      first = false;
      rec::put_int_plain(text, d);
      if (last > d) {
        text += '-';
        rec::put_int_plain(text, last);
      }
      // Goes to the end of the run; the loop's ++d then steps to the day after it, so no day is
      // named twice.
      d = last;
    }
    text += " (NO_DAYS ";
    rec::put_int_plain(text, m.no_days);
    text += ')';
  }
  // With 14 months, twelve are named and the text ends in "and 2 more".
  if (months.size() > kMonthsNamed) {
    text += " and ";
    rec::put_int_plain(text, static_cast<std::int64_t>(months.size() - kMonthsNamed));
    text += " more";
  }
  return text;
}

}  // namespace

// The order of the checks is the order of the warnings, and one station can get several. Those
// about data come first and need no location; the distance checks come last because they need
// HYDAT's.
std::vector<std::string> station_warnings(const Station& station, const std::string& table,
                                          const std::vector<std::string>& sources, bool fill, bool hydat_given) {
  std::vector<std::string> warnings;
  const std::string at = where(station, station.rows.front(), table);
  const bool flows = has_flows(station);
  // Raised for a single station only when a HYDAT was given; missing_stations_warning words the
  // same lack for downloads, with many stations in one warning.
  if (!flows && !has_levels(station) && hydat_given)
    warnings.push_back(at +
                       " has neither flow nor level values in the sources given (a wrong identifier, or a station "
                       "they do not cover)");
  bool gauge = false;  // levels of it in a source that is no level download of a flow station
  for (const SourceShare& share : station.sources) {
    if (share.level_download)
      warnings.push_back(at + ": " + sources[static_cast<std::size_t>(share.source)] +
                         " holds water levels of it, no flows: a level download of a flow station; download its "
                         "daily discharge instead");
    else if (share.levels)
      gauge = true;
  }
  // A level download of a flow station has its own warning above and leaves gauge false, so such a
  // station is not called a level gauge on its account.
  if (!flows && gauge)
    warnings.push_back(at +
                       " has water levels but no flows in the sources given: a level gauge, which gives its lake "
                       "no release values");
  // The run finds a lake's lines by its identifier with letter case counting: one file serves
  // the rows that spell it as the first one does.
  const std::string& file_name = fill ? station.flow.name : station.daily.name;
  for (const TableRow& row : station.rows)
    if (row.id.view() != station.id.view())
      warnings.push_back(std::string(row.id.trimmed()) + " (" + table + ", line " + std::to_string(row.line) + ") is " +
                         identifier(station) + " of line " + std::to_string(station.rows.front().line) +
                         " in other letter case: its lake finds no line of " + file_name +
                         ", whose lines start with " + identifier(station) + "; spell both alike");
  // The station's first source is passed over, as is a source that gave even one day; what is left
  // had flows to offer and none was taken.
  for (const SourceShare& share : station.sources)
    if (share.flows.days > 0 && share.source != station.first && share.used == 0)
      warnings.push_back(later_flows(station, table, sources, share));
  if (station.kept_out.days > 0) {
    std::string w = at + ": ";
    rec::put_int_plain(w, station.kept_out.days);
    w += station.kept_out.days == 1 ? " day" : " days";
    w += " with a value of the sources given, ";
    put_date(w, station.kept_out.first, '-');
    w += " to ";
    put_date(w, station.kept_out.last, '-');
    // --replace alone would be refused where the sources given lack the days of the files there.
    w += ", are in none of its files and not imported: " + station.flow.name +
         ", which was there, is kept; to make it anew, give the call again with --replace and every source of the "
         "station's files (Tarnex_import.csv names them)";
    warnings.push_back(std::move(w));
  }
  for (const SourceShare& share : station.sources)
    if (!share.past_no_days.empty())
      warnings.push_back(at + ": " + sources[static_cast<std::size_t>(share.source)] +
                         " holds flow values on days past their month's NO_DAYS, " +
                         past_no_days_text(share.past_no_days));
  if (!station.no_location.empty())
    warnings.push_back(at + ": HYDAT has no location of the station (STATIONS holds " + station.no_location +
                       "): the table's location is not checked");
  // Without HYDAT's location there is nothing to measure against; the warnings gathered so far
  // still go back.
  if (!station.located) return warnings;
  // Each row is checked by itself, since rows of one station carry their own coordinates and only
  // one of them may be off.
  for (const TableRow& row : station.rows) {
    // Comes before the distance, because the sines and cosines would turn an impossible latitude
    // into an ordinary-looking number of kilometres. The continue keeps the row from getting a
    // second warning.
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
    // Only here is a wrong identifier offered as the cause, and only if neither the sign nor the
    // exchange explains the distance.
    put_hint(w, station, row, "; the usual cause is a wrong identifier");
    warnings.push_back(std::move(w));
  }
  return warnings;
}

// Gives an empty string when no station is missing, which the caller must take as no warning. At
// most kMissingNamed stations are named and the rest counted, as with the months above.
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

// Great-circle distance on a sphere by the haversine formula, from degrees. One degree of latitude
// comes to about 111.2 km. Longitudes either side of 180 need no special care: a difference of 359
// degrees has the same squared half-sine as one of 1 degree.
double distance_km(double longitude1, double latitude1, double longitude2, double latitude2) {
  constexpr double kEarthRadius = 6371.0;
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  const double dlat = (latitude2 - latitude1) * kRadians, dlon = (longitude2 - longitude1) * kRadians;
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(latitude1 * kRadians) *
                                                                 std::cos(latitude2 * kRadians) * std::sin(dlon / 2) *
                                                                 std::sin(dlon / 2);
  // For points on opposite sides of the earth rounding can lift a just above 1, where asin gives
  // NaN; fmin holds it at 1, half the circumference.
  return 2 * kEarthRadius * std::asin(std::sqrt(std::fmin(1.0, a)));
}
