/*
 * Turns the arguments of the command into StationsOptions, or into one sentence saying why they
 * are refused. A single pass over the arguments sorts them into archive, identifiers and options,
 * and stops at the first problem. Rules that tie options to each other are checked after the pass,
 * since options may come in any order. A non-empty problem is what marks a refusal inside the
 * pass, so the helpers and branches need only fill it.
 */
#include "import/stations_options.h"

#include <cmath>

#include "import/catalogue.h"
#include "records/input.h"

namespace {

// Also reads the --km distance. Infinity and NaN are refused here, so the range checks of the
// callers deal with finite numbers only.
bool read_degrees(std::string_view text, float& v) {
  text = without_blanks(text);
  return !text.empty() && rec::parse_real(text, v) == 0 && std::isfinite(v);
}

// --near's LAT,LON: latitude first, as a map gives a place. False with what is wrong.
bool read_point(std::string_view text, StationsOptions& options, std::string& problem) {
  const std::string takes = "--near takes LAT,LON in decimal degrees, latitude first (--near 49.6,-114.4)";
  const std::size_t comma = text.find(',');
  float latitude = 0.0f, longitude = 0.0f;
  // The split is at the first comma, so "49,6,-114" leaves "6,-114" as the longitude, which is no
  // number and is refused. An empty text has no comma and gets the message without the "not" part.
  if (comma == std::string_view::npos || !read_degrees(text.substr(0, comma), latitude) ||
      !read_degrees(text.substr(comma + 1), longitude)) {
    problem = takes + (text.empty() ? "" : ", not '" + std::string(text) + "'");
    return false;
  }
  // A longitude given first shows as a latitude beyond 90 (Canada lies west of 52 W).
  if (std::fabs(latitude) > 90.0f) {
    problem = takes + ", not '" + std::string(text) + "': a latitude lies from -90 to 90";
    return false;
  }
  if (std::fabs(longitude) > 180.0f) {
    problem = takes + ", not '" + std::string(text) + "': a longitude lies from -180 to 180";
    return false;
  }
  // Set only once both numbers have passed, so near being true means that latitude, longitude and
  // near_text all hold the point.
  options.near = true;
  options.latitude = latitude;
  options.longitude = longitude;
  options.near_text = std::string(text);
  return true;
}

// Tests the form only, not whether there is such a province.
bool two_letters(std::string_view s) {
  if (s.size() != 2) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

bool parse_stations_options(std::span<const std::string_view> args, StationsOptions& options, std::string& problem) {
  bool options_end = false;
  bool have_hydat = false;
  std::string search_option;  // the first option of a search, refused next to --add
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    // A lone "-" counts as an archive name or identifier, not as an option, and after "--"
    // everything does.
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!have_hydat) {
        options.hydat = std::string(arg);
        have_hydat = true;
      } else {
        options.ids.emplace_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // The option's name and its value (after '=', or the next argument).
    const std::string name(arg.substr(0, arg.find('=')));
    // For "--km=7.5" the name is "--km", four characters, and the value starts after the '=' at
    // position 5. Without an '=' the name is the whole argument.
    const bool takes_value = name == "--name" || name == "--province" || name == "--near" || name == "--km" ||
                             name == "--rules";
    bool has_value = false;
    std::string_view value;
    if (takes_value) {
      if (arg.size() > name.size()) {
        value = arg.substr(name.size() + 1);
        has_value = true;
      } else if (k + 1 < args.size()) {
        // The next argument is taken whatever it starts with; otherwise "--near -33.5,-70.25"
        // would have its point read as an option.
        value = args[++k];
        has_value = true;
      }
    } else if (arg.size() > name.size() || (name != "--csv" && name != "--add")) {
      // A flag with a value, such as "--csv=yes", ends here too, because the argument is longer
      // than its name.
      problem = "unknown option '" + std::string(arg) + "'";
      return false;
    }
    // Each branch has to read the earlier state before it sets its own flag, or the first use
    // would already count as a repeat.
    bool given_before = false;
    if (name == "--name") {
      given_before = options.has_name;
      options.has_name = true;
      options.name = std::string(value);
      if (name_words(value).empty()) problem = "--name takes one or more words of a station's name";
    } else if (name == "--province") {
      given_before = !options.province.empty();
      if (!two_letters(value)) {
        problem = "--province takes a two-letter code (AB, BC, MB, NB, NL, NS, NT, NU, ON, PE, QC, SK, YT)";
        if (has_value) problem += ", not '" + std::string(value) + "'";
      }
      // Appending is enough: the field is empty at the first use, and a second one is refused
      // below.
      for (char c : value) options.province += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    } else if (name == "--near") {
      given_before = options.near;
      // The result can be ignored, as a failure has filled problem.
      read_point(value, options, problem);
    } else if (name == "--km") {
      given_before = options.has_km;
      options.has_km = true;
      options.km_text = std::string(value);
      if (!read_degrees(value, options.km) || !(options.km > 0.0f)) {
        problem = "--km takes a distance in kilometres above 0";
        if (has_value) problem += ", not '" + std::string(value) + "'";
      }
    } else if (name == "--rules") {
      given_before = options.has_rules;
      options.has_rules = true;
      if (value != "1" && value != "2") {
        problem = "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv)";
        if (!value.empty()) problem += ", not '" + std::string(value) + "'";
      }
      // A value that is neither 1 nor 2 gives 1 here, but problem is set and the command is
      // refused.
      options.rules = value == "2" ? 2 : 1;
    } else if (name == "--csv") {
      given_before = options.csv;
      options.csv = true;
    } else {
      given_before = options.add;
      options.add = true;
    }
    // Comes after the branch, so a repeated option is reported as given twice even when its second
    // value is bad as well.
    if (given_before) problem = name + " given twice";
    if (!problem.empty()) return false;
    if (search_option.empty() && name != "--add" && name != "--rules") search_option = name;
  }
  if (!have_hydat) {
    problem = "no HYDAT given (the archive's SQLite database, Hydat.sqlite3)";
    return false;
  }
  // Waits for the end of the pass because --km may stand before --near. It also comes before the
  // --add check, so "--add --km 10" is told about --near.
  if (options.has_km && !options.near) {
    problem = "--km goes with --near, the point it is a distance from";
    return false;
  }
  if (options.add) {
    if (!search_option.empty()) {
      problem = "--add takes identifiers only, not " + search_option;
      return false;
    }
    if (options.ids.empty()) {
      problem = "--add takes the identifiers of the stations to add";
      return false;
    }
  } else if (options.has_rules) {
    problem = "--rules goes with --add, for the table the rows are added to";
    return false;
  }
  return true;
}

// Identifiers come first, then the options in a fixed order, not the order typed; --csv is left
// out, as it does not narrow the search. Identifier 05AA008 with the name red gives: 05AA008
// --name "red".
std::string search_shown(const StationsOptions& options) {
  std::string shown;
  const auto add = [&](const std::string& part) { shown += (shown.empty() ? "" : " ") + part; };
  for (const std::string& id : options.ids) add(id);
  if (options.has_name) add("--name \"" + options.name + "\"");
  if (!options.province.empty()) add("--province " + options.province);
  if (options.near) add("--near " + options.near_text);
  if (options.has_km) add("--km " + options.km_text);
  return shown;
}
