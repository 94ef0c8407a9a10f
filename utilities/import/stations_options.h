// The command line of `tarnex stations`: a search of HYDAT's catalogue, or --add.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kStationsUsage =
    "usage: tarnex stations HYDAT [ID...] [--name TEXT] [--province XX] [--near LAT,LON [--km N]] [--csv], or "
    "tarnex [-C DIR] stations HYDAT --add [--rules 1|2] ID...";

struct StationsOptions {
  std::string hydat;             // the archive, as given
  std::vector<std::string> ids;  // the identifiers given, as given
  bool has_name = false;
  std::string name;      // --name TEXT
  std::string province;  // --province, in upper case
  bool near = false;
  float latitude = 0.0f, longitude = 0.0f;  // --near LAT,LON
  std::string near_text;                    // as given
  bool has_km = false;
  float km = 50.0f;  // --km: the radius around the --near point
  std::string km_text;
  bool csv = false;
  bool add = false;  // --add: the identifiers' rows appended to the rules table
  int rules = 1;     // with --add, 1: lake_rules.csv, 2: lake_rules_vantu.csv
  bool has_rules = false;
  std::string directory;  // the folder -C gave, empty without one: messages name it
};

// Reads the arguments that follow "stations" (-C DIR already taken out). False with what is
// wrong in problem: an unknown option, an option given twice or without its value, a value out
// of its form (a latitude beyond 90, a radius not above 0), --km without --near, --rules
// without --add, --add with a search option or without an identifier, no HYDAT. Options may
// stand anywhere; "--" ends them, so that HYDAT or an identifier may start with "-".
bool parse_stations_options(std::span<const std::string_view> args, StationsOptions& options, std::string& problem);

// The search as given, for the line that says nothing matched: the identifiers and options.
std::string search_shown(const StationsOptions& options);
