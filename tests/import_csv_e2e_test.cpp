// tarnex import over the provider's CSV downloads: the historical date-per-line and month-column
// layouts, lines of other stations, banners and trailers passed over, a day given twice; then
// what stops an import (a line that cannot be read, a source of no layout it reads, a bad
// option, a file that cannot be written) and what it keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"
#include "support/platform.h"

namespace fs = std::filesystem;

namespace {

const std::string kUsage = "usage: tarnex import [-C DIR] [--strict] [--rules 1|2] [--fill] [--replace] SOURCE...";
const std::string kMonthHeader =
    "ID,PARAM,TYPE,YEAR,DD,Jan,SYM,Feb,SYM,Mar,SYM,Apr,SYM,May,SYM,Jun,SYM,Jul,SYM,Aug,SYM,Sep,SYM,Oct,SYM,Nov,SYM,"
    "Dec,SYM\r\n";
// The web service's parameter of flows, as it writes it (UTF-8).
const std::string kDischarge = "discharge/d\u00e9bit";
const std::string kWebHeader = "\xEF\xBB\xBF ID,Date,Parameter/Param\xC3\xA8tre,Value/Valeur,Symbol/Symbole\r\n";
// A web-service download of a day of two stations.
const std::string kTwoStations =
    kWebHeader + "08MF005,2023-01-01," + kDischarge + ",721,\r\n05AA008,2023-01-01," + kDischarge + ",2.5,\r\n";

// Flows, then levels with no header between, as a real download holds them; a banner before
// the header; lines of a station of no table row; a day given twice (the later line wins, even
// one without a value); the trailer.
TEST(ImportCsv, DatePerLineWithBothSeriesAndTrailer) {
  // A third row names 08HA011 in other letter case: one file, and a warning, as the run would
  // find none of its lines.
  e2e::StationData s(
      "-120.1,49.1,1,08HA011,1,1,0,0,0,1,1,1\n-120.2,49.2,2,08HA012,1,1,0,0,0,1,1,1\n"
      "-120.1,49.1,3,08ha011,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "08HA011.csv",
                  "\"Daily Discharge (m3/s) (PARAM = 1) and Daily Water Level (m) (PARAM = 2)\"\r\n"
                  "ID,PARAM,Date,Value,SYM\r\n"
                  "08HA011,1,1960/01/02,12.3,B\r\n"
                  "08HA011,1,1960/01/01,11,B\r\n"
                  "08ZZ000,1,1960/01/01,abc,\r\n"
                  "08HA011,1,1960/01/03,8.5,\r\n"
                  "08HA011,1,1960/01/03,9.25,E\r\n"
                  "08HA011,1,1960/01/04,7,\r\n"
                  "08HA011,1,1960/01/04,,\r\n"
                  "08HA011,2,2011/01/01,35.4,\r\n"
                  "08HA012,2,2011/01/01,10.0,\r\n"
                  "\r\n"
                  "DISCLAIMER\r\n"
                  "\"NOTICE: provisional data, subject to revision, see the provider's site\"\r\n");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "08HA011.csv"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(e2e::lf_text(r.out),
            "08HA011: 1960-01-01 to 1960-01-03, 3 days with a value (1 estimated, 2 ice), from 08HA011.csv: written "
            "08HA011_Daily_Flow_ts.csv\n"
            "08HA012: no flow value in any source: nothing written\n"
            "2 stations of lake_rules.csv: 1 file written, 0 kept, 1 without flows\n");
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: warning: 08ha011 (lake_rules.csv, line 4) is 08HA011 of line 2 in other letter case: its "
            "lake finds no line of 08HA011_Daily_Flow_ts.csv, whose lines start with 08HA011; spell both alike\n"
            "tarnex: import: warning: 08HA012 (lake_rules.csv, line 3) has water levels but no flows in the sources "
            "given: a level gauge, which gives its lake no release values\n");
  EXPECT_EQ(e2e::read_file(s.wsc / "08HA011_Daily_Flow_ts.csv"),
            " ID,PARAM,Date,Flow,SYM\r\n"
            "08HA011,1,1960/01/01,11,B\r\n"
            "08HA011,1,1960/01/02,12.3,B\r\n"
            "08HA011,1,1960/01/03,9.25,E\r\n");
}

// One line per year and day of the month, a value and a symbol per month: the days a month
// does not have (29 February 1999, 31 April) are passed over, 29 February 2000 is a day;
// levels (PARAM 2) are no flows. With --fill the days go to the Flow_ file.
TEST(ImportCsv, MonthColumns) {
  e2e::StationData s("-96.9,50.4,1,05OJ010,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "months.csv", "\"Daily Discharge (m3/s)\"\r\n" + kMonthHeader +
                                            "05OJ010,1,0,1999,1,1.5,B,2.5,,3.5\r\n"
                                            "05OJ010,1,0,1999,29,10,,20,,30,,,,,,,,,,,,,,,,,,,\r\n"
                                            "05OJ010,1,0,2000,29,,,29.5,E,,,,,,,,,,,,,,,,,,,,\r\n"
                                            "05OJ010,1,0,1999,31,31,,31,,31,,31,,31,,31,,31,,31,,31,,31,,31,,31,\r\n"
                                            "05OJ010,2,0,1999,2,216.1,,216.2,,,,,,,,,,,,,,,,,,,,,\r\n");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "--fill", "months.csv"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(e2e::read_file(s.wsc / "Flow_05OJ010.csv"),
            "ID,Date,Flow,SYM\r\n"
            "05OJ010,1999-01-01,1.5,B\r\n05OJ010,1999-01-29,10,\r\n05OJ010,1999-01-31,31,\r\n"
            "05OJ010,1999-02-01,2.5,\r\n"
            "05OJ010,1999-03-01,3.5,\r\n05OJ010,1999-03-29,30,\r\n05OJ010,1999-03-31,31,\r\n"
            "05OJ010,1999-05-31,31,\r\n05OJ010,1999-07-31,31,\r\n05OJ010,1999-08-31,31,\r\n"
            "05OJ010,1999-10-31,31,\r\n05OJ010,1999-12-31,31,\r\n"
            "05OJ010,2000-02-29,29.5,E\r\n");
  EXPECT_EQ(e2e::names_in(s.wsc),
            (std::set<std::string>{"lake_rules.csv", "months.csv", "Flow_05OJ010.csv", "Tarnex_import.csv"}));
}

// A line of a table station that cannot be read, or a source of no layout the import reads,
// stops the import with the file, line and text (exit 2) before any file is in place: the
// first source's days, already written under a temporary name, are not put in place either.
TEST(ImportCsv, UnreadableSourceStopsBeforeAnyFile) {
  const std::string good = kWebHeader + "08MF005,2023-01-01," + kDischarge + ",721,\r\n";
  const std::string reads =
      "tarnex import reads a HYDAT database, a web-service download (ID,Date,Parameter,Value,Symbol) and the "
      "historical downloads, a date per line (ID,PARAM,Date,Value,SYM) or month columns (ID,PARAM,TYPE,YEAR,DD,Jan,"
      "SYM,...)";
  struct Case {
    std::string content;
    std::string err;
  } cases[] = {
      {kWebHeader + "08MF005,2023-01-02," + kDischarge + ",abc,\r\n",
       "bad.csv, line 2: \"08MF005,2023-01-02," + kDischarge + ",abc,\": \"abc\" is not a number"},
      {kWebHeader + "08mf005,2023-02-30," + kDischarge + ",1,\r\n",
       "bad.csv, line 2: \"08mf005,2023-02-30," + kDischarge +
           ",1,\": \"2023-02-30\" is not a date of the calendar written yyyy-mm-dd"},
      {kWebHeader + "08MF005,2023-01-02\r\n",
       "bad.csv, line 2: \"08MF005,2023-01-02\": fewer than the 4 fields ID, Date, Parameter, Value"},
      {"ID,PARAM,Date,Value,SYM\n08MF005,1,2023-01-02,5,\n",
       "bad.csv, line 2: \"08MF005,1,2023-01-02,5,\": \"2023-01-02\" is not a date of the calendar written yyyy/mm/dd"},
      {"ID,PARAM,Date,Value,SYM\n08MF005,Q,2023/01/02,5,\n",
       "bad.csv, line 2: \"08MF005,Q,2023/01/02,5,\": PARAM \"Q\" is not a whole number"},
      {"ID,PARAM,Date,Value,SYM\n08MF005,1,2023/01/02,1e39,\n",
       "bad.csv, line 2: \"08MF005,1,2023/01/02,1e39,\": \"1e39\" is beyond the range of a 32-bit real"},
      {kMonthHeader + "08MF005,1,0,2023,32,1,,2,\r\n",
       "bad.csv, line 2: \"08MF005,1,0,2023,32,1,,2,\": DD 32 is not a day of a month"},
      {"Station notes\nnothing here\n",
       "bad.csv: not a layout tarnex import reads: no header of one within its first 10 lines; " + reads},
      {"ID,Date,Flow\n08MF005,2023-01-02,5\n",
       "bad.csv: not a layout tarnex import reads: a Flow_ file (ID,Date,Flow), which the run reads as it is; " +
           reads},
      {std::string("\xFF\xFEI\0D\0,\0", 8),
       "bad.csv: not a layout tarnex import reads: UTF-16 text (save it as UTF-8 first); " + reads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    e2e::StationData s("-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n");
    e2e::write_file(s.wsc / "good.csv", good);
    e2e::write_file(s.wsc / "bad.csv", c.content);
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "good.csv", "bad.csv"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(e2e::lf_text(r.err), "tarnex: import: " + c.err + "\n");
    EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "good.csv", "bad.csv"}));
  }
}

TEST(ImportCsv, UsageAndTableErrors) {
  e2e::StationData s("-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "good.csv", kWebHeader + "08MF005,2023-01-01," + kDischarge + ",721,\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"import"}, "no SOURCE given (a HYDAT database or a CSV download); " + kUsage},
      {{"import", "--rules", "3", "good.csv"},
       "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv), not '3'; " + kUsage},
      {{"import", "good.csv", "--rules"}, "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv); " + kUsage},
      {{"import", "--bogus", "good.csv"}, "unknown option '--bogus'; " + kUsage},
      {{"import", "-", "good.csv", "-"}, "- (standard input) given twice; " + kUsage},
      {{"import", "--rules=2", "good.csv"}, "lake_rules_vantu.csv: cannot be opened: No such file or directory"},
      {{"import", "missing.csv"}, "missing.csv: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(e2e::lf_text(r.err), "tarnex: import: " + c.err + "\n");
  }
  // A table that cannot be read: where and why, as the table's own diagnostics give them.
  e2e::write_file(s.wsc / "lake_rules.csv", "LONG,LAT,STA_NO,ID\n-121.45,49.39,1.5,08MF005,1,1,0,0,0,1,1,1\n");
  const e2e::Result bad_table = e2e::run_tarnex(s.wsc, "", {"import", "good.csv"});
  EXPECT_EQ(bad_table.exit_code, 2);
  EXPECT_EQ(bad_table.err.rfind("tarnex: import: lake_rules.csv, line 2: \"-121.45,49.39,1.5,08MF005", 0), 0u)
      << bad_table.err;
  EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "good.csv"}));
}

// A station file that is there is kept, and the console says so: it holds no day of the
// station, so the download's day goes to the Flow_ file. --replace replaces it under its own
// name, though it spells the identifier in other letter case: no second file of the station.
// A file that cannot be written stops the import before any file is in place.
TEST(ImportCsv, KeptReplacedAndUnwritable) {
  e2e::StationData s("");
  e2e::write_file(s.wsc / "lake_rules_vantu.csv",
                  "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n"
                  "-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n-114.41,49.60,2,05AA008,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "recent.csv", kTwoStations);
  // A file of the name with other letter case is the one the run would read, named as the
  // folder lists it (on Windows too, where the other name would open it).
  const std::string there = "08mf005_daily_flow_ts.csv";
  e2e::write_file(s.wsc / there, "the modeller's own\r\n");
  const e2e::Result kept = e2e::run_tarnex(s.wsc, "", {"import", "--rules", "2", "recent.csv"});
  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_EQ(e2e::lf_text(kept.out),
            "08MF005: 2023-01-01 to 2023-01-01, 1 day with a value, from recent.csv: kept " + there +
                ", which was there (--replace replaces it); 2023-01-01 to 2023-01-01, 1 day with a value, from "
                "recent.csv: written Flow_08MF005.csv\n"
                "05AA008: 2023-01-01 to 2023-01-01, 1 day with a value, from recent.csv: written "
                "05AA008_Daily_Flow_ts.csv\n"
                "2 stations of lake_rules_vantu.csv: 2 files written, 1 kept, 0 without flows\n");
  const std::set<std::string> after_kept = {"lake_rules.csv",           "lake_rules_vantu.csv",
                                            "recent.csv",               "08mf005_daily_flow_ts.csv",
                                            "05AA008_Daily_Flow_ts.csv", "Flow_08MF005.csv",
                                            "Tarnex_import.csv"};
  EXPECT_EQ(e2e::names_in(s.wsc), after_kept);
  EXPECT_EQ(e2e::read_file(s.wsc / "08mf005_daily_flow_ts.csv"), "the modeller's own\r\n");

  // 08MF005 is written first, under its temporary name, and not put in place.
  fs::remove(s.wsc / "05AA008_Daily_Flow_ts.csv");
  fs::create_directory(s.wsc / "05AA008_Daily_Flow_ts.csv");
  const e2e::Result unwritable = e2e::run_tarnex(s.wsc, "", {"import", "--rules", "2", "--replace", "recent.csv"});
  EXPECT_EQ(unwritable.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(unwritable.err), "tarnex: import: cannot write 05AA008_Daily_Flow_ts.csv: Is a directory\n");
  EXPECT_EQ(e2e::names_in(s.wsc), after_kept);
  EXPECT_EQ(e2e::read_file(s.wsc / "08mf005_daily_flow_ts.csv"), "the modeller's own\r\n");

  fs::remove(s.wsc / "05AA008_Daily_Flow_ts.csv");
  const e2e::Result replaced = e2e::run_tarnex(s.wsc, "", {"import", "--replace", "--rules", "2", "recent.csv"});
  ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
  EXPECT_EQ(e2e::read_file(s.wsc / "05AA008_Daily_Flow_ts.csv"),
            " ID,PARAM,Date,Flow,SYM\r\n05AA008,1,2023/01/01,2.5,\r\n");
  EXPECT_EQ(e2e::read_file(s.wsc / there), " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,2023/01/01,721,\r\n");
  EXPECT_EQ(e2e::names_in(s.wsc), after_kept);
}

// --replace replaces a station file only when the new file holds every day with a value that
// the file there holds (in any layout the import reads): else that station's files stay as they
// were, the others are imported, and the import ends with status 2.
TEST(ImportCsv, ReplaceLosesNoDay) {
  const std::string daily = " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,2023/01/01,1,\r\n08MF005,1,2023/01/02,2,\r\n";
  const std::string flow = "ID,Date,Flow\r\n08MF005,2023-01-01,1\r\n08MF005,2023-01-02,2\r\n";
  const auto source = [](const std::vector<std::string>& days) {
    std::string csv = kWebHeader + "05AA008,2023-01-01," + kDischarge + ",2.5,\r\n";
    for (const std::string& day : days) csv += "08MF005," + day + "," + kDischarge + ",7,\r\n";
    return csv;
  };
  struct Case {
    const char* what;
    bool fill;
    std::string there;  // 08MF005_Daily_Flow_ts.csv, or with fill Flow_08MF005.csv
    std::vector<std::string> days;
    std::string refusal;  // the line on standard error, empty when it is replaced
  } cases[] = {
      {"more days", false, daily, {"2023-01-01", "2023-01-02", "2023-01-03"}, ""},
      {"the same days", false, daily, {"2023-01-02", "2023-01-01"}, ""},
      {"fewer days", false, daily, {"2023-01-02"},
       "tarnex: import: 08MF005 (lake_rules.csv, line 2): --replace would lose 1 day with a value of "
       "08MF005_Daily_Flow_ts.csv, 2023-01-01 to 2023-01-01, which the station's new files would not hold: the station's files "
       "are left as they were; give the source that holds those days too, or move the file away first\n"},
      {"a day without a value only", false, daily + "08MF005,1,2023/01/03,,\r\n", {"2023-01-01", "2023-01-02"}, ""},
      // Read as a source is: lines out of order, in other letter case, another station's, a level.
      {"a file not as the import writes it", false,
       " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,2023/01/02,2,\r\n05AA008,1,2023/01/05,3,\r\n08mf005,1,2023/01/01,1,\r\n"
       "08MF005,2,2023/01/03,300,\r\n",
       {"2023-01-02", "2023-01-04"},
       "tarnex: import: 08MF005 (lake_rules.csv, line 2): --replace would lose 1 day with a value of "
       "08MF005_Daily_Flow_ts.csv, 2023-01-01 to 2023-01-01, which the station's new files would not hold: the station's files "
       "are left as they were; give the source that holds those days too, or move the file away first\n"},
      // Its days cannot be told: it is not replaced.
      {"lines of the station in no layout the import reads", false, "Station;Date;Flow\r\n08MF005;2023-01-01;1\r\n",
       {"2023-01-01", "2023-01-02"},
       "tarnex: import: 08MF005 (lake_rules.csv, line 2): --replace cannot tell which days of "
       "08MF005_Daily_Flow_ts.csv the new file would lose (lines of the station in no layout tarnex import reads): "
       "the station's files are left as they were; move the file away first\n"},
      {"a Flow_ file, fewer days", true, flow, {"2023-01-03"},
       "tarnex: import: 08MF005 (lake_rules.csv, line 2): --replace would lose 2 days with a value of "
       "Flow_08MF005.csv, 2023-01-01 to 2023-01-02, which the station's new files would not hold: the station's files are left "
       "as they were; give the source that holds those days too, or move the file away first\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::StationData s("-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n-114.41,49.60,2,05AA008,1,1,0,0,0,1,1,1\n");
    const std::string name = c.fill ? "Flow_08MF005.csv" : "08MF005_Daily_Flow_ts.csv";
    e2e::write_file(s.wsc / name, c.there);
    e2e::write_file(s.wsc / "new.csv", source(c.days));
    std::vector<std::string> args = {"import", "--replace", "new.csv"};
    if (c.fill) args.insert(args.begin() + 1, "--fill");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", args);
    EXPECT_EQ(e2e::lf_text(r.err), c.refusal);
    EXPECT_EQ(r.exit_code, c.refusal.empty() ? 0 : 2);
    // The other station is imported either way.
    EXPECT_TRUE(fs::exists(s.wsc / (c.fill ? "Flow_05AA008.csv" : "05AA008_Daily_Flow_ts.csv")));
    if (c.refusal.empty()) {
      EXPECT_NE(e2e::read_file(s.wsc / name), c.there);
      continue;
    }
    EXPECT_EQ(e2e::read_file(s.wsc / name), c.there);
    EXPECT_NE(e2e::lf_text(r.out).find("from new.csv: left " + name + " as it was\n"), std::string::npos) << r.out;
  }
}

// The run takes a day from either of a station's files, so a day that moves from the one there
// to the other new one is not lost, nor one that the other file there, not written, still holds.
TEST(ImportCsv, ReplaceKeepsADayInTheOtherFile) {
  const std::string daily = " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,2023/01/01,1,\r\n08MF005,1,2023/01/02,2,\r\n";
  const std::string flow = "ID,Date,Flow\r\n08MF005,2023-01-01,1\r\n08MF005,2023-01-02,2\r\n";
  struct Case {
    const char* what;
    std::string daily_there, flow_there;  // empty: not there
    std::vector<std::vector<std::string>> sources;  // the days of 08MF005 in each source, in order
    bool refused;
  } cases[] = {
      {"the Flow_ file's days in the new daily file", "", flow, {{"2023-01-01", "2023-01-02"}, {"2023-01-03"}}, false},
      {"a daily file's day in the new Flow_ file", daily, "", {{"2023-01-02"}, {"2023-01-01"}}, false},
      {"a daily file's day in the Flow_ file there, which stays", daily, flow, {{"2023-01-02"}}, false},
      {"a daily file's day in neither", daily, "", {{"2023-01-02"}, {"2023-01-03"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::StationData s("-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n");
    if (!c.daily_there.empty()) e2e::write_file(s.wsc / "08MF005_Daily_Flow_ts.csv", c.daily_there);
    if (!c.flow_there.empty()) e2e::write_file(s.wsc / "Flow_08MF005.csv", c.flow_there);
    std::vector<std::string> args = {"import", "--replace"};
    for (std::size_t k = 0; k < c.sources.size(); ++k) {
      std::string csv = kWebHeader;
      for (const std::string& day : c.sources[k]) csv += "08MF005," + day + "," + kDischarge + ",7,\r\n";
      args.push_back("source" + std::to_string(k + 1) + ".csv");
      e2e::write_file(s.wsc / args.back(), csv);
    }
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", args);
    EXPECT_EQ(r.exit_code, c.refused ? 2 : 0) << r.err;
    EXPECT_EQ(e2e::lf_text(r.err).find("--replace would lose") != std::string::npos, c.refused) << r.err;
    if (!c.daily_there.empty()) {
      EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv") == c.daily_there, c.refused);
    }
  }
}

// An identifier that would make its station file's name reach outside the folder, name a
// drive, or hold a character Windows refuses is refused with one warning naming its line:
// nothing is written for its lake (the neighbour's file above the folder stays as it was), and
// the table's other lakes are imported.
TEST(ImportCsv, IdentifierNamingNoPlainFileIsRefused) {
  struct Case {
    std::string id;  // as the table writes it, in quotes
    std::string held;
  } cases[] = {
      {"../05AB", "'/'"},
      {"..\\05AB", "'\\'"},
      {"C:05AB", "':'"},
      {"05*AB", "'*'"},
      {"05\x1B[1m", "a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    e2e::StationData s("-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n-1,1,2,'" + c.id +
                       "',1,1,0,0,0,1,1,1\n-114.41,49.60,3,05AA008,1,1,0,0,0,1,1,1\n");
    e2e::write_file(s.wsc / "day.csv", kTwoStations + c.id + ",2023-01-01," + kDischarge + ",5,\r\n");
    e2e::write_file(s.dir.path / "resrl" / "05AB_Daily_Flow_ts.csv", "the neighbour's\r\n");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "day.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string shown = c.id;
    for (char& ch : shown)
      if (ch == '\x1B') ch = ' ';
    EXPECT_EQ(e2e::lf_text(r.err), "tarnex: import: warning: " + shown +
                                       " (lake_rules.csv, line 3): an identifier holding " + c.held +
                                       " names no plain file in this folder (a station file's name holds none of / "
                                       "\\ : * ? < > | \" nor a control character): nothing imported for its lake\n");
    EXPECT_EQ(e2e::lf_text(r.out),
              "08MF005: 2023-01-01 to 2023-01-01, 1 day with a value, from day.csv: written 08MF005_Daily_Flow_ts.csv\n"
              "05AA008: 2023-01-01 to 2023-01-01, 1 day with a value, from day.csv: written 05AA008_Daily_Flow_ts.csv\n"
              "2 stations of lake_rules.csv: 2 files written, 0 kept, 0 without flows\n");
    EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "day.csv", "08MF005_Daily_Flow_ts.csv",
                                                           "05AA008_Daily_Flow_ts.csv", "Tarnex_import.csv"}));
    EXPECT_EQ(e2e::names_in(s.dir.path / "resrl"), (std::set<std::string>{"WSC_data", "05AB_Daily_Flow_ts.csv"}));
    EXPECT_EQ(e2e::read_file(s.dir.path / "resrl" / "05AB_Daily_Flow_ts.csv"), "the neighbour's\r\n");
  }
}

// Downloads hold the stations chosen when downloading: the table's stations with neither flows
// nor levels in any of them are named in one warning, the first ten and a count of the others;
// a level gauge keeps its own warning. (With HYDAT given each has its own: see the HYDAT tests.)
TEST(ImportCsv, StationsNoDownloadHoldsAreNamedInOneWarning) {
  struct Case {
    int lakes;  // the table: 08MF005 (in the download), 05AA008 (its levels only), then lakes - 2 others
    std::string named;
  } cases[] = {
      {5, "3 stations of lake_rules.csv have neither flow nor level values in the downloads given (stations not "
          "downloaded, or wrong identifiers): 05ZZ001 (line 4), 05ZZ002 (line 5), 05ZZ003 (line 6)"},
      {14, "12 stations of lake_rules.csv have neither flow nor level values in the downloads given (stations not "
           "downloaded, or wrong identifiers): 05ZZ001 (line 4), 05ZZ002 (line 5), 05ZZ003 (line 6), 05ZZ004 (line 7), "
           "05ZZ005 (line 8), 05ZZ006 (line 9), 05ZZ007 (line 10), 05ZZ008 (line 11), 05ZZ009 (line 12), 05ZZ010 "
           "(line 13) and 2 more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lakes);
    std::string rows = "-121.45,49.39,1,08MF005,1,1,0,0,0,1,1,1\n-114.41,49.60,2,05AA008,1,1,0,0,0,1,1,1\n";
    for (int k = 1; k <= c.lakes - 2; ++k) {
      const std::string n = (k < 10 ? "00" : "0") + std::to_string(k);
      rows += "-100,50," + std::to_string(k + 2) + ",05ZZ" + n + ",1,1,0,0,0,1,1,1\n";
    }
    e2e::StationData s(rows);
    e2e::write_file(s.wsc / "day.csv", kWebHeader + "08MF005,2023-01-01," + kDischarge +
                                           ",721,\r\n05AA008,2023-01-01,water level/niveau,1310.2,\r\n");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "day.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(e2e::lf_text(r.err),
              "tarnex: import: warning: 05AA008 (lake_rules.csv, line 3) has water levels but no flows in the sources "
              "given: a level gauge, which gives its lake no release values\n"
              "tarnex: import: warning: " +
                  c.named + "\n");
    EXPECT_EQ(e2e::split_lines(r.out).size(), static_cast<std::size_t>(c.lakes + 1));
  }
}

// On Windows a station file open in a spreadsheet cannot be replaced: the import ends with a
// report that names it, the files put in place before it complete, no temporary file left.
TEST(ImportCsv, FileHeldOpenElsewhereIsKept) {
#ifndef _WIN32
  GTEST_SKIP() << "a POSIX host replaces a file that another program holds open";
#else
  e2e::StationData s("-114.41,49.60,1,05AA008,1,1,0,0,0,1,1,1\n-121.45,49.39,2,08MF005,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "recent.csv", kTwoStations);
  e2e::write_file(s.wsc / "08MF005_Daily_Flow_ts.csv", "open in a spreadsheet\r\n");
  e2e::Result r;
  {
    e2e::HeldOpen held(s.wsc / "08MF005_Daily_Flow_ts.csv");
    r = e2e::run_tarnex(s.wsc, "", {"import", "--replace", "recent.csv"});
  }
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(r.out),
            "05AA008: 2023-01-01 to 2023-01-01, 1 day with a value, from recent.csv: written "
            "05AA008_Daily_Flow_ts.csv\n");
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: cannot replace 08MF005_Daily_Flow_ts.csv: it is in use by another "
            "program; the earlier file is kept (close it there and run again)\n");
  EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv"), "open in a spreadsheet\r\n");
  EXPECT_EQ(e2e::read_file(s.wsc / "05AA008_Daily_Flow_ts.csv"),
            " ID,PARAM,Date,Flow,SYM\r\n05AA008,1,2023/01/01,2.5,\r\n");
  EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "recent.csv", "05AA008_Daily_Flow_ts.csv",
                                                         "08MF005_Daily_Flow_ts.csv", "Tarnex_import.csv"}));
  // The file put in place before the failure has its row; the one kept has none.
  const std::vector<std::string> record = e2e::split_lines(e2e::read_file(s.wsc / "Tarnex_import.csv"));
  ASSERT_EQ(record.size(), 2u);
  EXPECT_NE(record[1].find(",05AA008_Daily_Flow_ts.csv,05AA008,recent.csv,"), std::string::npos) << record[1];
#endif
}

// --strict: an import that gave a warning ends with status 3, its files written as without it;
// one without a warning ends with 0. Under -C its warnings name the folder. A cleared row is no
// station.
TEST(ImportCsv, StrictAndTheFolderOfC) {
  const std::string mf005 = "-120.1,49.1,1,08MF005,1,1,0,0,0,1,1,1\n";
  e2e::StationData s(mf005 + ",,,,,,,,,,,,\n-120.2,49.2,2,09XX999,1,1,0,0,0,1,1,1\n");
  e2e::write_file(s.wsc / "day.csv", kTwoStations);
  const e2e::Result plain = e2e::run_tarnex(s.wsc, "", {"import", "day.csv"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string warning = "tarnex: import: warning: ";
  ASSERT_TRUE(e2e::lf_text(plain.err).starts_with(warning)) << plain.err;
  EXPECT_EQ(e2e::split_lines(plain.err).size(), 1u) << plain.err;
  EXPECT_NE(plain.out.find("2 stations of lake_rules.csv"), std::string::npos) << plain.out;
  const std::string written = e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv");

  const e2e::Result strict = e2e::run_tarnex(s.wsc, "", {"import", "--strict", "--replace", "day.csv"});
  EXPECT_EQ(strict.exit_code, 3);
  EXPECT_EQ(strict.err, plain.err);
  EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv"), written);

  const e2e::Result named =
      e2e::run_tarnex(s.dir.path, "", {"-C", "resrl/WSC_data", "--strict", "import", "--replace", "day.csv"});
  EXPECT_EQ(named.exit_code, 3);
  EXPECT_EQ(e2e::lf_text(named.err),
            warning + "in 'resrl/WSC_data': " + e2e::lf_text(plain.err).substr(warning.size()));

  e2e::write_file(s.wsc / "lake_rules.csv", "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n" + mf005);
  const e2e::Result clean = e2e::run_tarnex(s.wsc, "", {"--strict", "import", "--replace", "day.csv"});
  EXPECT_EQ(clean.exit_code, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
}

}  // namespace
