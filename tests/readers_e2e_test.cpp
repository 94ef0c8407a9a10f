// The station files read ahead on other threads: every run on generated set-ups is compared
// with the one-processor run of the same set-up (TARNEX_THREADS=1): every file it leaves,
// standard output and error, and the exit status. The cases hold the record state that one
// lake's file passes to the next, and stops in the middle of a pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/platform.h"

namespace fs = std::filesystem;

namespace {

std::string lake_id(int lake) {
  char id[8];
  std::snprintf(id, sizeof id, "05AB%03d", lake);
  return id;
}

std::string date(int y, int m, int d, char sep) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", y, sep, m, sep, d);
  return text;
}

int days_in(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
}

// A set-up of lakes with a daily export and a flow file each, every day of the years, with
// the odd gap, empty or negative value, other station's record and missing file; the lakes'
// identifiers in ids.
struct Plan {
  std::vector<std::string> ids;
  std::map<std::string, std::string> files;  // name in WSC_data -> content
  std::string answers;
};

Plan make_set_up(int lakes, int first, int last) {
  Plan s;
  s.answers = "n\n" + std::to_string(first) + "\n" + std::to_string(last) + "\n1\n";
  std::string rules = "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n";
  for (int lake = 1; lake <= lakes; ++lake) {
    const std::string id = lake_id(lake);
    s.ids.push_back(id);
    rules += "-9" + std::to_string(lake % 10) + ".5,50.25," + std::to_string(lake) + "," + id +
             ",12.5,1.5,0,0,0,358.2,355,8.5\n";
    std::string daily = " ID,PARAM,Date,Flow,SYM\r\n", flow = "ID,Date,Flow\n";
    int n = 0;
    for (int y = first - 1; y <= last; ++y)  // a year before the range: passed over
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= days_in(y, m); ++d, ++n) {
          const std::string value = std::to_string(lake) + "." + std::to_string(n % 1000);
          if (n % (7 + lake) == 0) continue;  // a day the export leaves out
          if (lake % 3 == 0 && n % 5 == 0) daily += "05XY999,1," + date(y, m, d, '/') + ",99.5,B\r\n";
          std::string shown = n % 11 == 0 ? "" : (n % 13 == 0 ? "-" + value : value);
          daily += id + ",1," + date(y, m, d, '/') + "," + shown + ",B\r\n";
          if (n % 3 == 0) flow += id + "," + date(y, m, d, '-') + "," + std::to_string(lake) + ".25\n";
        }
    if (lake % 7 != 0) s.files[id + "_Daily_Flow_ts.csv"] = daily;
    if (lake % 5 != 0) s.files["Flow_" + id + ".csv"] = flow;
  }
  s.files["lake_rules.csv"] = rules;
  return s;
}

// A record put first in the file, after its header.
void first_record(Plan& s, const std::string& name, const std::string& record) {
  std::string& text = s.files.at(name);
  text.insert(text.find('\n') + 1, record);
}

struct Outcome {
  e2e::Result result;
  std::map<std::string, std::string> files;  // everything under the set-up, relative name
};

Outcome run(const Plan& s, const char* threads) {
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  fs::create_directories(wsc);
  fs::create_directories(dir.path / "level");
  for (const auto& [name, content] : s.files) e2e::write_file(wsc / name, content);
  Outcome o;
  {
    e2e::ScopedEnv env("TARNEX_THREADS", threads);
    o.result = e2e::run_tarnex(wsc, s.answers);
  }
  for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
    if (e.is_directory()) continue;
    const std::string rel = fs::relative(e.path(), dir.path).generic_string();
    std::string content = e2e::read_file(e.path());
    // Line 9 of a yearly file carries the clock.
    if (rel.ends_with(".tb0") || rel.ends_with(".pt2")) {
      std::size_t at = 0;
      for (int line = 1; line < 9 && at != std::string::npos; ++line) at = content.find('\n', at) + 1;
      const std::size_t end = content.find('\n', at);
      if (at != std::string::npos && end != std::string::npos) content.erase(at, end - at);
    }
    o.files[rel] = content;
  }
  return o;
}

// Runs the set-up on one processor and then with readers, and requires the same of both.
// Returns the one-processor run for the case's own checks.
Outcome expect_same_with_readers(const Plan& s) {
  Outcome one = run(s, "1");
  for (const char* threads : {"2", "5"}) {
    Outcome many = run(s, threads);
    EXPECT_EQ(many.result.exit_code, one.result.exit_code) << threads;
    EXPECT_EQ(many.result.out, one.result.out) << threads;
    EXPECT_EQ(many.result.err, one.result.err) << threads;
    EXPECT_EQ(many.files.size(), one.files.size()) << threads;
    for (const auto& [rel, content] : one.files) {
      auto it = many.files.find(rel);
      if (it == many.files.end()) {
        ADD_FAILURE() << rel << " missing with " << threads << " threads";
        continue;
      }
      EXPECT_TRUE(it->second == content) << rel << " differs with " << threads << " threads";
    }
  }
  return one;
}

const std::string kLog = "resrl/WSC_data/Tarnex_info.txt";

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// More lakes than the readers hold at once; gaps, empty and negative values, other
// stations' records, missing files, a sub-basin list naming lakes out of order.
TEST(StationReaders, ManyLakesAsOnOneProcessor) {
  Plan s = make_set_up(31, 2003, 2005);
  s.files["sub_basin_lakes.txt"] = "31\n2\n17\n2\n9\n";
  first_record(s, "05AB004_Daily_Flow_ts.csv", "05AB004,1,2004/13/10,4.5,B\r\n");  // a date that cannot be placed
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  EXPECT_EQ(count(one.files.at(kLog), "Closed unit="), 25u);  // 31 lakes, 6 without a flow file
  EXPECT_EQ(count(one.files.at(kLog), "Date out of range"), 1u);
  EXPECT_EQ(one.files.count("resrl/20050101_rel.tb0"), 1u);
}

// Lake 4's identifier is '' (two quotes): its export's record sets REC_ID blank, and from
// there every record loop ends at once, in the rest of the first pass and all of the second.
TEST(StationReaders, BlankRecordIdentifierEndsEveryLaterFile) {
  Plan s = make_set_up(12, 2004, 2004);
  s.files["lake_rules.csv"].replace(s.files["lake_rules.csv"].find("05AB004"), 7, "\"''\"");
  s.files["''     _Daily_Flow_ts.csv"] = "header\n''     ,1,2004/01/02,2.5\n''     ,1,2004/01/03,3.5\n";
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  const std::string& log = one.files.at(kLog);
  EXPECT_NE(log.find(" 1 2004 2 4 2.5"), std::string::npos);
  EXPECT_EQ(log.find(" 1 2004 3 4 3.5"), std::string::npos);
  EXPECT_EQ(log.find(" 2004 1 5 "), std::string::npos);  // nothing stored for lake 5 on
  EXPECT_EQ(count(log, "Closed unit="), 9u);  // the flow files are still opened (lakes 4, 5 and 10 have none)
}

// Fields a record leaves unset keep what the previous lake's file left: an export's record
// with an empty year, one with an empty month and day, a flow record with a date written with slashes, and a flow
// record that cannot be read, each the first record of its file.
TEST(StationReaders, DateCarriedFromThePreviousLake) {
  Plan s = make_set_up(9, 2004, 2005);
  s.files["05AB002_Daily_Flow_ts.csv"] += "05AB002,1,2004/06/30,1.5,B\r\n";
  first_record(s, "05AB003_Daily_Flow_ts.csv", "05AB003,1,/03/04,33.5,B\r\n");
  s.files["05AB005_Daily_Flow_ts.csv"] += "05AB005,1,2005/06/30,1.5,B\r\n";
  first_record(s, "05AB006_Daily_Flow_ts.csv", "05AB006,1,2005//,777.5,B\r\n");
  first_record(s, "Flow_05AB007.csv", "05AB007,2004/03/15,5.5\n");
  first_record(s, "Flow_05AB008.csv", "05AB008,20x4-01-01,3.0\n");
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  const std::string& log = one.files.at(kLog);
  EXPECT_NE(log.find(" 1 2004 64 3 33.5"), std::string::npos);    // lake 2's last year
  EXPECT_NE(log.find(" 2 2005 181 6 777.5"), std::string::npos);  // lake 5's last date, 30 June
  EXPECT_EQ(count(log, "Error:  05AB008"), 1u);
}

// Readers keep an export's values of the day slots apart from those of later slots (a day past
// its month's end, 40 December, lands beyond every year's days): a lake whose export gives
// values only there, one whose last record of a day replaces the first, and an export whose
// only value of 0 or more lies past the day slots, so that whether the run found data at all
// rests on it.
TEST(StationReaders, DaysPastTheirMonthAsOnOneProcessor) {
  Plan s = make_set_up(4, 2004, 2004);
  const std::string header = " ID,PARAM,Date,Flow,SYM\r\n";
  s.files["05AB001_Daily_Flow_ts.csv"] = header + "05AB001,1,2004/12/40,4.5,B\r\n05AB001,1,2004/03/15,,B\r\n";
  s.files["05AB002_Daily_Flow_ts.csv"] += "05AB002,1,2004/06/30,2.5,B\r\n05AB002,1,2004/12/31,8.5,B\r\n";
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  EXPECT_NE(one.files.at(kLog).find(" 1 2004 375 1 4.5"), std::string::npos);

  Plan only_past;
  only_past = make_set_up(2, 2004, 2004);
  only_past.files.erase("Flow_05AB001.csv");
  only_past.files.erase("Flow_05AB002.csv");
  only_past.files["05AB001_Daily_Flow_ts.csv"] = header + "05AB001,1,2004/12/40,4.5,B\r\n";
  only_past.files["05AB002_Daily_Flow_ts.csv"] = header + "05AB002,1,2004/03/15,-2.5,B\r\n";
  const Outcome past = expect_same_with_readers(only_past);
  EXPECT_EQ(past.result.exit_code, 0) << past.result.err;
  const std::string& rel = past.files.at("resrl/20040101_rel.tb0");
  EXPECT_NE(rel.find("      -1.000      -1.000"), std::string::npos);  // rows of days without a value
}

// Water levels after the flows, with a flow record after them whose second field is empty (no
// level, though the level before left its 2 in the carried text) as the first record of the
// next lake's export too; files in layouts the run does not read, each with its hint, one of
// them the only file of its lake, which its warning then names.
TEST(StationReaders, WaterLevelsAndLayoutHintsAsOnOneProcessor) {
  Plan s = make_set_up(12, 2004, 2005);
  for (const char* lake : {"05AB002", "05AB005", "05AB011"}) {
    std::string& daily = s.files.at(std::string(lake) + "_Daily_Flow_ts.csv");
    for (int d = 1; d <= 28; ++d) daily += std::string(lake) + ",2," + date(2004, 2, d, '/') + ",358." + std::to_string(d) + ",\r\n";
    daily += std::string(lake) + ",2,2004/03/01,,\r\n" + lake + ",,2005/03/01,7.5,B\r\n";
  }
  first_record(s, "05AB006_Daily_Flow_ts.csv", "05AB006,,2004/01/01,6.5,B\r\n");  // after lake 5's last record
  const std::string months = " ID,PARAM,TYPE,YEAR,DD,Jan,SYM,Feb,SYM,Mar,SYM,Apr,SYM,May,SYM,Jun,SYM,Jul,SYM,Aug,SYM,"
                             "Sep,SYM,Oct,SYM,Nov,SYM,Dec,SYM\r\n";
  s.files["05AB003_Daily_Flow_ts.csv"] = months + "05AB003,1,0,2004,1,1.5,B,2.5,B\r\n";
  s.files.erase("Flow_05AB003.csv");
  std::string utf16 = "\xFF\xFE";
  for (char c : s.files.at("Flow_05AB008.csv")) utf16 += std::string{c, '\0'};
  s.files["Flow_05AB008.csv"] = utf16;
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  const std::string& err = one.result.err;
  EXPECT_EQ(count(err, "29 water-level records (PARAM 2) passed over"), 3u) << err;
  EXPECT_EQ(count(err, "holds a month-column download"), 2u) << err;  // the hint and lake 3's warning
  EXPECT_NE(err.find("Flow_05AB008.csv holds UTF-16 text, which the run does not read; save it as CSV UTF-8"),
            std::string::npos)
      << err;
  const std::string& log = one.files.at(kLog);
  EXPECT_NE(log.find(" 2 2005 60 5 7.5"), std::string::npos);
  EXPECT_NE(log.find(" 1 2004 1 6 6.5"), std::string::npos);
}

// A record of lake 9's export that cannot be read ends the run there, after everything the
// lakes before it write; lakes after it are never reported.
TEST(StationReaders, StopInLakeNineAfterLakesOneToEight) {
  Plan s = make_set_up(14, 2004, 2005);
  std::string& lake9 = s.files.at("05AB009_Daily_Flow_ts.csv");
  lake9.insert(lake9.find("05AB009,1,2004/03/"), "05AB009,1,2004/03/03x,1.5,B\r\n");
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 2);
  EXPECT_NE(one.result.err.find("05AB009_Daily_Flow_ts.csv, line"), std::string::npos) << one.result.err;
  const std::string& log = one.files.at(kLog);
  EXPECT_NE(log.find("filename=05AB009_Daily"), std::string::npos);
  EXPECT_EQ(log.find("filename=05AB010_Daily"), std::string::npos);
  EXPECT_EQ(one.files.count("resrl/20040101_rel.tb0"), 0u);
}

// Years taken in blocks for the rows formatted ahead: more years than two blocks hold, a list
// that names lakes out of order and twice, a last block cut short.
TEST(StationReaders, SeventeenYearsWithASelection) {
  Plan s = make_set_up(6, 1990, 2006);
  s.files["sub_basin_lakes.txt"] = "3\n1\n3\n6\n";
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  EXPECT_EQ(one.files.count("resrl/20060101_rel.tb0"), 1u);
  EXPECT_EQ(one.files.count("resrl/WSC_data/Tarnex_gaps.csv"), 1u);
}

// A file too large to be read ahead whole is read by the run as it scans it.
TEST(StationReaders, LargeFileReadByTheRun) {
  Plan s = make_set_up(5, 2004, 2004);
  std::string others;
  for (int k = 0; k < 160000; ++k) others += "05XY999,1," + date(2004, 1 + k % 12, 1 + k % 28, '/') + ",1.5,B\r\n";
  std::string& lake2 = s.files.at("05AB002_Daily_Flow_ts.csv");
  lake2.insert(lake2.find('\n') + 1, others);
  ASSERT_GT(lake2.size(), std::size_t{4} << 20);
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  EXPECT_NE(one.files.at(kLog).find(" 1 2004 366 2 "), std::string::npos);
}

// Natural flows: no export is read, the flow files are, and the release files carry no rows.
TEST(StationReaders, NaturalFlowsAsOnOneProcessor) {
  Plan s = make_set_up(10, 2004, 2005);
  s.answers[0] = 'y';
  const Outcome one = expect_same_with_readers(s);
  EXPECT_EQ(one.result.exit_code, 0) << one.result.err;
  EXPECT_EQ(count(one.files.at(kLog), "Closed unit="), 8u);
}

}  // namespace
