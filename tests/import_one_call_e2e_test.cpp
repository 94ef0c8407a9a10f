// A new user's set-up of 08MF005, made with tarnex stations --add and tarnex import from the
// example's archive, given the real 2023 web download of the station: what the run and the
// import say to do is done as they print it, and no day of the archive is lost; the archive and
// the download in one call; the identifier in other letter case; a level download given for a
// flow station.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = e2e::source_dir() / "tests" / "data";
const std::string kRow = "-121.4542,49.3860,1,08MF005,35.0,1.6,0.0,0.0,0.0,40.0,35.0,8.0,FRASER RIVER AT HOPE\n";

// A set-up with the archive and the two 2023 downloads of 08MF005 (flows and levels) in its
// station-data folder, and a rules table of the row given (none: no table).
struct Trial {
  explicit Trial(const std::string& row) : s(row) {
    if (row.empty()) fs::remove(s.wsc / "lake_rules.csv");
    fs::copy_file(kData / "hydat" / "tinyhydat.sqlite3", s.wsc / "tinyhydat.sqlite3");
    for (const char* download : {"08MF005_flow_2023.csv", "08MF005_level_2023.csv"})
      fs::copy_file(kData / "wateroffice" / download, s.wsc / download);
  }
  e2e::Result tarnex(const std::vector<std::string>& args) const { return e2e::run_tarnex(s.wsc, "", args); }
  std::string file(const std::string& name) const { return e2e::read_file(s.wsc / name); }
  e2e::StationData s;
};

// A command as a message prints it, "tarnex ARG...", run in cwd (by default the set-up's
// station-data folder): a name in double quotes is one argument.
e2e::Result run_as_printed(const fs::path& cwd, const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : command + " ") {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  EXPECT_FALSE(words.empty() || words[0] != "tarnex") << command;
  if (words.empty()) return {};
  return e2e::run_tarnex(cwd, "", std::vector<std::string>(words.begin() + 1, words.end()));
}
e2e::Result run_as_printed(const Trial& setup, const std::string& command) {
  return run_as_printed(setup.s.wsc, command);
}

// The command a message on standard error suggests: what follows marker, to the end of its line.
std::string command_after(const std::string& err, const std::string& marker) {
  const std::string text = e2e::lf_text(err);
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return "(no '" + marker + "' in: " + text + ")";
  const std::size_t from = at + marker.size();
  return text.substr(from, text.find('\n', from) - from);
}

// The days of the year whose release value of the lake (the only column) is not -1.000.
int days_with_value(const Trial& setup, int year) {
  const std::string y = std::to_string(year);
  const e2e::Result r = setup.tarnex({"--natural-flows", "n", "--years", y, "--rules", "1", "--quiet"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> rows = e2e::split_lines(e2e::read_file(setup.s.dir.path / "resrl" / (y + "0101_rel.tb0")));
  EXPECT_EQ(rows.size(), 36u + (year % 4 == 0 ? 366u : 365u));
  int days = 0;
  for (std::size_t k = 36; k < rows.size(); ++k) days += rows[k] != std::string(20, ' ') + "      -1.000" ? 1 : 0;
  return days;
}

// The archive's days of 08MF005 in the year.
int archive_days(int year) {
  int days = 0;
  for (const auto& [date, day] : e2e::hydat_flows(kData / "hydat" / "tinyhydat.sqlite3", "08MF005"))
    days += date / 10000 == year ? 1 : 0;
  return days;
}

std::size_t lines_of(const std::string& text) { return e2e::split_lines(text, "\r\n").size(); }

// The download saved as the Flow_ file: the run's hint, typed as printed, converts it into
// itself and leaves the archive's daily file as it was. --replace with the download alone
// would lose the archive's days: refused, the file unchanged; given the archive too, as the
// refusal says, it goes ahead.
TEST(ImportOneCall, TheHintsKeepTheArchive) {
  Trial setup("");
  ASSERT_EQ(setup.tarnex({"stations", "tinyhydat.sqlite3", "--add", "08MF005"}).exit_code, 0);
  e2e::write_file(setup.s.wsc / "lake_rules.csv",
                  "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH\n" + kRow);
  ASSERT_EQ(setup.tarnex({"import", "tinyhydat.sqlite3"}).exit_code, 0);
  const std::string archive = setup.file("08MF005_Daily_Flow_ts.csv");
  ASSERT_EQ(lines_of(archive), 32449u);  // the header and 32,448 days, 1912 to 2000
  const int days_2000 = archive_days(2000);
  ASSERT_GT(days_2000, 300);

  fs::copy_file(setup.s.wsc / "08MF005_flow_2023.csv", setup.s.wsc / "Flow_08MF005.csv");
  const e2e::Result run = setup.tarnex({"--natural-flows", "n", "--years", "2023", "--rules", "1", "--quiet"});
  const std::string hint = command_after(run.err, "which the run does not read; convert it with ");
  EXPECT_EQ(hint, "tarnex import --fill --replace Flow_08MF005.csv");
  const e2e::Result converted = run_as_printed(setup, hint);
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(setup.file("08MF005_Daily_Flow_ts.csv"), archive);
  EXPECT_EQ(lines_of(setup.file("Flow_08MF005.csv")), 366u);
  EXPECT_EQ(days_with_value(setup, 2023), 365);
  EXPECT_EQ(days_with_value(setup, 2000), days_2000);

  const e2e::Result alone = setup.tarnex({"import", "--replace", "08MF005_flow_2023.csv"});
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(alone.err),
            "tarnex: import: 08MF005 (lake_rules.csv, line 2): --replace would lose 32448 days with a value of "
            "08MF005_Daily_Flow_ts.csv, 1912-03-01 to 2000-12-31, which the station's new files would not hold: the station's "
            "files are left as they were; give the source that holds those days too, or move the file away first\n");
  EXPECT_EQ(setup.file("08MF005_Daily_Flow_ts.csv"), archive);

  const e2e::Result both = setup.tarnex({"import", "--replace", "08MF005_flow_2023.csv", "tinyhydat.sqlite3"});
  EXPECT_EQ(both.exit_code, 0) << both.err;
  EXPECT_EQ(both.err, "");
  EXPECT_EQ(setup.file("08MF005_Daily_Flow_ts.csv"), archive);
  EXPECT_EQ(days_with_value(setup, 2023), 365);
}

// The archive and the download in one call: the daily file from the archive, the download's
// days to the Flow_ file; the run of 2000 and of 2023 gets their values. Again, the files are
// kept and nothing is lost or named; with an old Flow_ file kept, the download's days it lacks
// are named, and --replace, as the warning says, takes them in.
TEST(ImportOneCall, ArchiveAndDownloadTogether) {
  Trial setup(kRow);
  const e2e::Result r = setup.tarnex({"import", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(e2e::lf_text(r.out),
            "tinyhydat.sqlite3: HYDAT, version 1.0 of 2022-07-21 08:22:43.999\n"
            "08MF005 FRASER RIVER AT HOPE: 1912-03-01 to 2000-12-31, 32448 days with a value (508 estimated, 421 "
            "partial day, 768 ice), from tinyhydat.sqlite3: written 08MF005_Daily_Flow_ts.csv; 2023-01-01 to "
            "2023-12-31, 365 days with a value (4 estimated), from 08MF005_flow_2023.csv: written Flow_08MF005.csv\n"
            "1 station of lake_rules.csv: 2 files written, 0 kept, 0 without flows\n");
  EXPECT_EQ(days_with_value(setup, 2000), archive_days(2000));
  EXPECT_EQ(days_with_value(setup, 2023), 365);

  const e2e::Result again = setup.tarnex({"import", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.err, "");

  // A Flow_ file of January alone, kept: the other 334 days are named, not imported.
  const std::string flow = setup.file("Flow_08MF005.csv");
  e2e::write_file(setup.s.wsc / "Flow_08MF005.csv", flow.substr(0, flow.find("08MF005,2023-02-01")));
  const e2e::Result kept = setup.tarnex({"import", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"});
  EXPECT_EQ(kept.exit_code, 0);
  EXPECT_EQ(e2e::lf_text(kept.err),
            "tarnex: import: warning: 08MF005 (lake_rules.csv, line 2): 334 days with a value of the sources given, "
            "2023-02-01 to 2023-12-31, are in none of its files and not imported: Flow_08MF005.csv, which was there, "
            "is kept; to make it anew, give the call again with --replace and every source of the station's files "
            "(Tarnex_import.csv names them)\n");
  EXPECT_EQ(days_with_value(setup, 2023), 31);
  const e2e::Result replaced = setup.tarnex({"import", "--replace", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"});
  EXPECT_EQ(replaced.exit_code, 0) << replaced.err;
  EXPECT_EQ(setup.file("Flow_08MF005.csv"), flow);
}

// The table spells the identifier in lower case, the files there in upper case: --replace
// writes the files there, under their names, and no second file of the station.
TEST(ImportOneCall, IdentifierInOtherLetterCase) {
  Trial setup(kRow);
  ASSERT_EQ(setup.tarnex({"import", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"}).exit_code, 0);
  const std::set<std::string> names = e2e::names_in(setup.s.wsc);
  e2e::write_file(setup.s.wsc / "lake_rules.csv",
                  "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH\n"
                  "-121.4542,49.3860,1,08mf005,35.0,1.6,0.0,0.0,0.0,40.0,35.0,8.0\n");
  const e2e::Result r = setup.tarnex({"import", "--replace", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(e2e::names_in(setup.s.wsc), names);
  // Its lines spell the identifier as the table does, which the run matches with letter case.
  EXPECT_NE(setup.file("08MF005_Daily_Flow_ts.csv").find("\r\n08mf005,1,1912/03/01,"), std::string::npos);
  EXPECT_EQ(days_with_value(setup, 2023), 365);
}

// A level download given for a station whose daily file holds flows is named as the wrong
// download; a station with levels alone stays a level gauge.
TEST(ImportOneCall, LevelDownloadOfAFlowStation) {
  Trial setup(kRow + "-118.0817,49.8721,2,08NE102,1,1,0,0,0,430,420,40\n");
  ASSERT_EQ(setup.tarnex({"import", "tinyhydat.sqlite3"}).exit_code, 0);
  const e2e::Result r = setup.tarnex({"import", "--fill", "08MF005_level_2023.csv"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: warning: 08MF005 (lake_rules.csv, line 2): 08MF005_level_2023.csv holds water levels of "
            "it, no flows: a level download of a flow station; download its daily discharge instead\n"
            "tarnex: import: warning: 1 station of lake_rules.csv has neither flow nor level values in the downloads "
            "given (stations not downloaded, or wrong identifiers): 08NE102 (line 3)\n");
  EXPECT_FALSE(fs::exists(setup.s.wsc / "Flow_08MF005.csv"));
  const e2e::Result gauge = setup.tarnex({"import", "tinyhydat.sqlite3"});
  EXPECT_NE(e2e::lf_text(gauge.err).find("08NE102 (lake_rules.csv, line 3) has water levels but no flows in the "
                                         "sources given: a level gauge"),
            std::string::npos)
      << gauge.err;
}

// The run's hint for a download saved as the daily file, and the choice of table it names,
// typed as printed.
TEST(ImportOneCall, EveryRunHintAsPrinted) {
  Trial setup(kRow);
  fs::copy_file(setup.s.wsc / "08MF005_flow_2023.csv", setup.s.wsc / "08MF005_Daily_Flow_ts.csv");
  const e2e::Result run = setup.tarnex({"--natural-flows", "n", "--years", "2023", "--rules", "1", "--quiet"});
  EXPECT_EQ(run.exit_code, 2);
  const std::string hint = command_after(run.err, "which the run does not read; convert it with ");
  EXPECT_EQ(hint, "tarnex import --replace 08MF005_Daily_Flow_ts.csv");
  // The stop says the same.
  EXPECT_EQ(command_after(run.err, "which the run does not read: convert it with "), hint);
  EXPECT_EQ(run_as_printed(setup, hint).exit_code, 0);
  EXPECT_EQ(days_with_value(setup, 2023), 365);

  // Run from the set-up's top with -C, the hint names the folder too: typed there, it works.
  Trial elsewhere(kRow);
  fs::copy_file(elsewhere.s.wsc / "08MF005_flow_2023.csv", elsewhere.s.wsc / "Flow_08MF005.csv");
  const e2e::Result from_top =
      e2e::run_tarnex(elsewhere.s.dir.path, "", {"-C", "resrl/WSC_data", "--years", "2023", "--natural-flows", "n",
                                                 "--rules", "1", "--quiet"});
  const std::string top_hint = command_after(from_top.err, "which the run does not read; convert it with ");
  EXPECT_EQ(top_hint, "tarnex -C resrl/WSC_data import --fill --replace Flow_08MF005.csv");
  EXPECT_EQ(run_as_printed(elsewhere.s.dir.path, top_hint).exit_code, 0);
  EXPECT_EQ(days_with_value(elsewhere, 2023), 365);

  // The second set-up's table: the hint names it, as the import would read the first without.
  Trial second(kRow);
  fs::rename(second.s.wsc / "lake_rules.csv", second.s.wsc / "lake_rules_vantu.csv");
  fs::copy_file(second.s.wsc / "08MF005_flow_2023.csv", second.s.wsc / "08MF005_Daily_Flow_ts.csv");
  const e2e::Result vantu = second.tarnex({"--natural-flows", "n", "--years", "2023", "--rules", "2", "--quiet"});
  const std::string vantu_hint = command_after(vantu.err, "which the run does not read; convert it with ");
  EXPECT_EQ(vantu_hint, "tarnex import --rules 2 --replace 08MF005_Daily_Flow_ts.csv");
  EXPECT_EQ(run_as_printed(second, vantu_hint).exit_code, 0);
  EXPECT_TRUE(second.file("08MF005_Daily_Flow_ts.csv").starts_with(" ID,PARAM,Date,Flow,SYM")) << vantu.err;

  // Only lake_rules.csv is there: the hint for choice 2 names --rules 1.
  const e2e::Result other = setup.tarnex({"--natural-flows", "n", "--years", "2023", "--rules", "2", "--quiet"});
  EXPECT_EQ(other.exit_code, 1);
  std::string option = command_after(other.err, "lake_rules.csv is: answer 1 to the last question (");
  option = option.substr(0, option.find(')'));
  EXPECT_EQ(option, "--rules 1");
  EXPECT_EQ(run_as_printed(setup, "tarnex --natural-flows n --years 2023 --quiet " + option).exit_code, 0);
}

}  // namespace
