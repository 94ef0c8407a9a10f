/*
 * Checks the command line parser through tables of arguments and the text expected for them. Each
 * case is parsed into fresh options and flattened to one string, either the refusal or the fields
 * that were set, so that one comparison covers the whole result. Refusals are compared word for
 * word, and a message reworded in the parser has to be changed here too.
 */
#include "import/stations_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the arguments give, in one line for comparing.
std::string outcome(const std::vector<std::string_view>& args) {
  StationsOptions o;
  std::string problem;
  if (!parse_stations_options(args, o, problem)) return "refused: " + problem;
  std::string text = "hydat=" + o.hydat;
  for (const std::string& id : o.ids) text += " id=" + id;
  if (o.has_name) text += " name=" + o.name;
  if (!o.province.empty()) text += " province=" + o.province;
  // The numbers are cut to a fixed length, sign included: -33.5 prints as "-33.500000" and its
  // first six characters are "-33.50", while 90 gives "90.000".
  if (o.near) text += " near=" + std::to_string(o.latitude).substr(0, 6) + "," + std::to_string(o.longitude).substr(0, 7);
  // The radius is shown whenever there is a point, even if --km was not given, so the default of
  // 50 is checked as well.
  if (o.near) text += " km=" + std::to_string(o.km).substr(0, 4);
  if (o.csv) text += " csv";
  if (o.add) text += " add rules=" + std::to_string(o.rules);
  return text;
}

// Covers options before and after the archive, values after '=' and as the next argument, a point
// with negative numbers, the limits 90 and 180 themselves, and names starting with '-' after "--".
// Identifiers keep their case while the province is raised to upper case.
TEST(StationsOptions, Accepted) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"h.db"}, "hydat=h.db"},
      {{"--csv", "h.db", "05AA008", "08mf005"}, "hydat=h.db id=05AA008 id=08mf005 csv"},
      {{"h.db", "--name", "rivi\u00e8re rouge", "--province=qc"}, "hydat=h.db name=rivi\u00e8re rouge province=QC"},
      {{"h.db", "--near", "-33.5, -70.25"}, "hydat=h.db near=-33.50,-70.250 km=50.0"},
      {{"h.db", "--km=7.5", "--near=90,180"}, "hydat=h.db near=90.000,180.000 km=7.50"},
      {{"h.db", "--add", "05AA008", "--rules", "2"}, "hydat=h.db id=05AA008 add rules=2"},
      {{"--", "-h.db", "-05AA008"}, "hydat=-h.db id=-05AA008"},
  };
  for (const auto& [args, want] : cases) EXPECT_EQ(outcome(args), want) << want;
}

TEST(StationsOptions, Refused) {
  // The sentence that the --near refusals share; with no value given it stands alone, with nothing
  // quoted after it.
  const std::string near = "--near takes LAT,LON in decimal degrees, latitude first (--near 49.6,-114.4)";
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{}, "no HYDAT given (the archive's SQLite database, Hydat.sqlite3)"},
      {{"h.db", "--nmae", "x"}, "unknown option '--nmae'"},
      {{"h.db", "--csv=yes"}, "unknown option '--csv=yes'"},
      {{"h.db", "--name"}, "--name takes one or more words of a station's name"},
      {{"h.db", "--name", " - "}, "--name takes one or more words of a station's name"},
      {{"h.db", "--name", "a", "--name", "b"}, "--name given twice"},
      {{"h.db", "--province", "Ontario"},
       "--province takes a two-letter code (AB, BC, MB, NB, NL, NS, NT, NU, ON, PE, QC, SK, YT), not 'Ontario'"},
      {{"h.db", "--near", "-114.4,49.6"}, near + ", not '-114.4,49.6': a latitude lies from -90 to 90"},
      {{"h.db", "--near", "49.6,-190"}, near + ", not '49.6,-190': a longitude lies from -180 to 180"},
      {{"h.db", "--near", "49.6"}, near + ", not '49.6'"},
      {{"h.db", "--near", "49,6,-114"}, near + ", not '49,6,-114'"},
      {{"h.db", "--near"}, near},
      {{"h.db", "--near", "49,-97", "--km", "0"}, "--km takes a distance in kilometres above 0, not '0'"},
      {{"h.db", "--near", "49,-97", "--km", "ten"}, "--km takes a distance in kilometres above 0, not 'ten'"},
      {{"h.db", "--km", "10"}, "--km goes with --near, the point it is a distance from"},
      {{"h.db", "--add"}, "--add takes the identifiers of the stations to add"},
      {{"h.db", "--add", "05AA008", "--csv"}, "--add takes identifiers only, not --csv"},
      {{"h.db", "--province", "ON", "--add", "05AA008"}, "--add takes identifiers only, not --province"},
      {{"h.db", "--rules", "2", "05AA008"}, "--rules goes with --add, for the table the rows are added to"},
      {{"h.db", "--add", "x", "--rules", "3"}, "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv), not '3'"},
      {{"h.db", "--add", "--add", "x"}, "--add given twice"},
  };
  // The expected text is also printed on failure, which tells which row of the table failed; the
  // rows after it still run.
  for (const auto& [args, want] : cases) EXPECT_EQ(outcome(args), "refused: " + want) << want;
}

}  // namespace
