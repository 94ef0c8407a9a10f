// HYDAT's catalogue of stations, as `tarnex stations` searches it: each station's name, place,
// drainage area, the years the catalogue lists for its daily flows and levels, regulation and
// status, from the tables STATIONS, STN_DATA_RANGE and STN_REGULATION alone (never the daily
// tables, so that a search of the whole archive takes a moment).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/import_stations.h"

// The years the catalogue lists for a kind of daily data; none when first is 0.
struct YearSpan {
  int first = 0;
  int last = 0;
};

struct CatalogueStation {
  std::string id;        // STATION_NUMBER as the archive spells it
  std::string key;       // the identifier without blanks around it, in upper case
  std::string name;      // STATION_NAME (UTF-8)
  std::string province;  // PROV_TERR_STATE_LOC: AB, BC, ... or a state's code
  bool located = false;  // LATITUDE and LONGITUDE are given
  float latitude = 0.0f;  // held as the run holds a table's coordinates: 32-bit reals
  float longitude = 0.0f;
  bool has_area = false;
  float area = 0.0f;  // DRAINAGE_AREA_GROSS, km2
  YearSpan flows;     // STN_DATA_RANGE, DATA_TYPE 'Q'
  YearSpan levels;    // STN_DATA_RANGE, DATA_TYPE 'H'
  int regulated = -1;  // STN_REGULATION: 1 regulated, 0 natural, -1 not listed
  std::string status;  // HYD_STATUS: "A" active, "D" discontinued
};

// The catalogue's stations sorted by key, for find_station.
void sort_by_key(std::vector<CatalogueStation>& stations);
// The station of the key among stations sorted by key; nullptr when none.
const CatalogueStation* find_station(const std::vector<CatalogueStation>& stations, std::string_view key);
CatalogueStation* find_station(std::vector<CatalogueStation>& stations, std::string_view key);

// What a search asks for; every part given must hold (identifiers: any of them).
struct StationQuery {
  std::vector<std::string> ids;     // keys; empty: any
  std::vector<std::string> words;   // folded words of --name; empty: any
  std::string province;             // upper case; empty: any
  bool near = false;
  double latitude = 0.0, longitude = 0.0, km = 50.0;
};

// A station found, with its distance from the --near point (0 without one).
struct Found {
  const CatalogueStation* station;
  double km = 0.0;
};

// The stations that match, by identifier, or with --near by distance (then identifier).
std::vector<Found> search_stations(const std::vector<CatalogueStation>& stations, const StationQuery& query);

// The words of a text for matching names: runs of letters and digits, in lower case and without
// accents (é is e, Œ is oe, ß is ss; a combining accent, U+0300 to U+036F, after a letter goes);
// every other character (blank, apostrophe, hyphen,
// punctuation) separates words. A character beyond the letters folded here stays as it is.
std::vector<std::string> name_words(std::string_view text);
