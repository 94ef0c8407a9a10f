// What the import says of each station: its console line and its warnings.
#pragma once

#include <string>
#include <vector>

#include "import/import_stations.h"

// A table location farther than this from HYDAT's location of the station is warned about.
inline constexpr double kFarKilometres = 25.0;

struct ImportTally {
  int stations = 0;
  int written = 0;
  int kept = 0;
  int without_flows = 0;
};

// The station's console line, ending with the host's line end: identifier, HYDAT's name, and
// for each file the days the sources give it (first and last day, days with a value, from which
// source) and what was done with it (written, kept; nothing when the station was refused).
std::string station_line(const Station& station, const std::vector<std::string>& sources, bool fill,
                         ImportTally& tally);

// The last console line: the counts.
std::string tally_line(const ImportTally& tally, const std::string& table);

// The identifier and the table's line of its first row: "08MF005 (lake_rules.csv, line 2)".
std::string station_where(const Station& station, const std::string& table);

// The station's warnings, without the "tarnex: import: warning: " before them: no flows nor
// levels in any source (only when a source is HYDAT: downloads are summed up by
// missing_stations_warning); a download of its water levels where it has flows; levels but no
// flows (a level gauge); a row of the table (named table) that spells the identifier in other
// letter case than the first; each later source that also holds flows of it and gives no day;
// the days a kept Flow_ file keeps out; HYDAT's station without a location; a row with a
// latitude beyond 90 degrees, or more than kFarKilometres from HYDAT's location of the station
// (with a longitude of the other sign or latitude and longitude swapped when that puts it
// within kFarKilometres).
std::vector<std::string> station_warnings(const Station& station, const std::string& table,
                                          const std::vector<std::string>& sources, bool fill, bool hydat_given);

// The stations of the table with neither flows nor levels in the downloads, in one warning: the
// first kMissingNamed of them and the count of the others. Empty when there is none.
inline constexpr std::size_t kMissingNamed = 10;
std::string missing_stations_warning(const std::vector<const Station*>& missing, const std::string& table);

// The great-circle distance between two points given in degrees, in kilometres.
double distance_km(double longitude1, double latitude1, double longitude2, double latitude2);
