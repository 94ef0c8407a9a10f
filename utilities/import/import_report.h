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

// The station's console line, ending with the host's line end: identifier, HYDAT's name, first
// and last day and days with a value, the source, and what was done with its file.
std::string station_line(const Station& station, const std::vector<std::string>& sources, ImportTally& tally);

// The last console line: the counts.
std::string tally_line(const ImportTally& tally, const std::string& table);

// The station's warnings, without the "tarnex: import: warning: " before them: no flows nor
// levels in any source (only when a source is HYDAT: downloads are summed up by
// missing_stations_warning); levels but no flows (a level gauge); a row of the table (named
// table) that spells the identifier in other letter case than the first; each later source
// that also holds flows of it, not used; the days past a month's NO_DAYS that HYDAT holds values
// on, left out; HYDAT's station without a location; a row with a
// latitude beyond 90 degrees, or more than kFarKilometres from HYDAT's location of the station
// (with a longitude of the other sign or latitude and longitude swapped when that puts it
// within kFarKilometres).
std::vector<std::string> station_warnings(const Station& station, const std::string& table,
                                          const std::vector<std::string>& sources, bool hydat_given);

// The stations of the table with neither flows nor levels in the downloads, in one warning: the
// first kMissingNamed of them and the count of the others. Empty when there is none.
inline constexpr std::size_t kMissingNamed = 10;
std::string missing_stations_warning(const std::vector<const Station*>& missing, const std::string& table);

// The great-circle distance between two points given in degrees, in kilometres.
double distance_km(double longitude1, double latitude1, double longitude2, double latitude2);
