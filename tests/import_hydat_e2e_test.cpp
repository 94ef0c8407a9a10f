// tarnex import over HYDAT: the real tinyhydat subset into a set-up, then the run over the files it
// made, every release value against the database; --fill with a real web-service download; and
// small databases made here for what the subset lacks (an index, values past NO_DAYS, leap
// Februaries, a station in two sources).
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = e2e::source_dir() / "tests" / "data";
// The web service's parameter of flows, as it writes it (UTF-8).
const std::string kDischarge = "discharge/d\u00e9bit";

std::vector<std::string> lines_without_ends(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string& line : e2e::split_lines(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string date_text(int date, char separator) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", date / 10000, separator, date / 100 % 100, separator,
                date % 100);
  return text;
}

// The shortest decimal that reads back as v (none of these values needs an exponent).
std::string shortest(float v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// A value as the release file shows it.
std::string f12_3(float v) {
  char field[32];
  std::snprintf(field, sizeof field, "%12.3f", static_cast<double>(v));
  return field;
}

int day_of_year(int date) {
  static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int year = date / 10000, month = date / 100 % 100;
  return before[month - 1] + date % 100 + (month > 2 && year % 4 == 0 ? 1 : 0);
}

// A file's days with a value by symbol as the console counts them: " (508 estimated, 421 partial
// day, 768 ice)", the kinds it has; empty without a symbol.
std::string symbol_counts(const std::map<int, e2e::HydatDay>& days) {
  std::map<std::string, int> count;
  for (const auto& [date, day] : days)
    if (!day.symbol.empty()) ++count[day.symbol == "E" || day.symbol == "A" || day.symbol == "B" || day.symbol == "D"
                                         ? day.symbol
                                         : "other"];
  std::string text;
  for (const auto& [symbol, name] : std::vector<std::pair<std::string, std::string>>{
           {"E", "estimated"}, {"A", "partial day"}, {"B", "ice"}, {"D", "dry"}, {"other", "with another symbol"}})
    if (count[symbol] > 0) text += (text.empty() ? " (" : ", ") + std::to_string(count[symbol]) + " " + name;
  return text.empty() ? text : text + ")";
}

// Runs tarnex on the set-up for the years and checks every row of each year's release file: the
// value of each column's station for that day, -1.000 where it has none.
void expect_release_rows(const e2e::StationData& s, int first, int last,
                         const std::vector<std::map<int, e2e::HydatDay>>& columns) {
  const e2e::Result r = e2e::run_tarnex(s.wsc, "n\n" + std::to_string(first) + "\n" + std::to_string(last) + "\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  for (int year = first; year <= last; ++year) {
    SCOPED_TRACE(year);
    std::map<int, std::string> rows;  // by day of the year
    const int days = year % 4 == 0 ? 366 : 365;
    for (int d = 1; d <= days; ++d) rows[d] = std::string(20, ' ');
    for (const auto& column : columns) {
      std::map<int, std::string> value;
      for (auto it = column.lower_bound(year * 10000); it != column.end() && it->first / 10000 == year; ++it)
        value[day_of_year(it->first)] = f12_3(it->second.value);
      for (int d = 1; d <= days; ++d) rows[d] += value.count(d) != 0 ? value[d] : "      -1.000";
    }
    const auto tb0 = lines_without_ends(e2e::read_file(s.dir.path / "resrl" / (std::to_string(year) + "0101_rel.tb0")));
    ASSERT_EQ(tb0.size(), 36u + static_cast<std::size_t>(days));
    for (int d = 1; d <= days; ++d) ASSERT_EQ(tb0[35 + static_cast<std::size_t>(d)], rows[d]) << "day " << d;
  }
}

TEST(ImportHydat, TinyHydatThenTheRunReleasesItsValues) {
  // The four stations at HYDAT's locations, one that is nowhere, and a second row of 05AA008
  // placed 156 km north of it.
  e2e::StationData s(
      "-114.4106,49.5973,1,05AA008,1,1,0,0,0,1300,1290,3\n"
      "-121.4542,49.3860,2,08MF005,1,1,0,0,0,40,30,9\n"
      "-108.7408,49.5800,3,05HD008,1,1,0,0,0,900,895,2\n"
      "-118.0817,49.8721,4,08NE102,1,1,0,0,0,430,420,40\n"
      "-100.0000,55.0000,5,05ZZ999,1,1,0,0,0,300,290,5\n"
      "-114.4106,51.0000,6,05AA008,1,1,0,0,0,1300,1290,3\n");
  const fs::path hydat = kData / "hydat" / "tinyhydat.sqlite3";
  fs::copy_file(hydat, s.wsc / "tinyhydat.sqlite3");

  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "tinyhydat.sqlite3"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  // The console: each station's first and last day and days with a value, from the database.
  const std::map<std::string, std::string> names = {{"05AA008", "CROWSNEST RIVER AT FRANK"},
                                                    {"08MF005", "FRASER RIVER AT HOPE"},
                                                    {"05HD008", "AXTON WEST DITCH NEAR SOUTH FORK"}};
  std::map<std::string, std::map<int, e2e::HydatDay>> flows;
  std::string want = "tinyhydat.sqlite3: HYDAT, version 1.0 of 2022-07-21 08:22:43.999\n";
  for (const char* id : {"05AA008", "08MF005", "05HD008"}) {
    flows[id] = e2e::hydat_flows(hydat, id);
    ASSERT_FALSE(flows[id].empty()) << id;
    want += std::string(id) + " " + names.at(id) + ": " + date_text(flows[id].begin()->first, '-') + " to " +
            date_text(flows[id].rbegin()->first, '-') + ", " + std::to_string(flows[id].size()) +
            " days with a value" + symbol_counts(flows[id]) + ", from tinyhydat.sqlite3: written " + id +
            "_Daily_Flow_ts.csv\n";
  }
  want +=
      "08NE102 ARROW RESERVOIR AT FAUQUIER: no flow value in any source: nothing written\n"
      "05ZZ999: no flow value in any source: nothing written\n"
      "5 stations of lake_rules.csv: 3 files written, 0 kept, 2 without flows\n";
  EXPECT_EQ(e2e::lf_text(r.out), want);
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: warning: 05AA008 (lake_rules.csv, line 7): the table puts it at longitude -114.4106, "
            "latitude 51.0000, 156.0 km from HYDAT's location of the station, longitude -114.4106, latitude "
            "49.5973; the usual cause is a wrong identifier\n"
            "tarnex: import: warning: 08NE102 (lake_rules.csv, line 5) has water levels but no flows in the sources "
            "given: a level gauge, which gives its lake no release values\n"
            "tarnex: import: warning: 05ZZ999 (lake_rules.csv, line 6) has neither flow nor level values in the "
            "sources given (a wrong identifier, or a station they do not cover)\n");

  // A station file byte for byte: the daily export's header and one CR LF line per day with a
  // value, the value as its shortest decimal, the symbol as HYDAT holds it.
  std::string file = " ID,PARAM,Date,Flow,SYM\r\n";
  for (const auto& [date, day] : flows["05HD008"])
    file += "05HD008,1," + date_text(date, '/') + "," + shortest(day.value) + "," + day.symbol + "\r\n";
  EXPECT_EQ(e2e::read_file(s.wsc / "05HD008_Daily_Flow_ts.csv"), file);
  EXPECT_EQ(e2e::names_in(s.wsc),
            (std::set<std::string>{"lake_rules.csv", "tinyhydat.sqlite3", "05AA008_Daily_Flow_ts.csv",
                                   "08MF005_Daily_Flow_ts.csv", "05HD008_Daily_Flow_ts.csv", "Tarnex_import.csv"}));

  // The run over the files made: every release value is HYDAT's, -1.000 where HYDAT has none.
  const std::vector<std::map<int, e2e::HydatDay>> columns = {
      flows["05AA008"], flows["08MF005"], flows["05HD008"], {}, {}, flows["05AA008"]};
  expect_release_rows(s, 1995, 2000, columns);
  expect_release_rows(s, 1912, 1913, columns);

  // Recent provisional data beside the archive's: the web-service download of 2023 as the
  // Flow_ file (its water levels are no flows), which the run then takes for 2023.
  for (const char* download : {"08MF005_flow_2023.csv", "08MF005_level_2023.csv"})
    fs::copy_file(kData / "wateroffice" / download, s.wsc / download);
  const e2e::Result fill =
      e2e::run_tarnex(s.wsc, "", {"import", "--fill", "08MF005_level_2023.csv", "08MF005_flow_2023.csv"});
  ASSERT_EQ(fill.exit_code, 0) << fill.out << fill.err;
  EXPECT_NE(e2e::lf_text(fill.out).find("08MF005: 2023-01-01 to 2023-12-31, 365 days with a value (4 estimated), from "
                                        "08MF005_flow_2023.csv: written Flow_08MF005.csv\n"),
            std::string::npos)
      << fill.out;
  std::map<int, e2e::HydatDay> downloaded;
  for (const std::string& line : lines_without_ends(e2e::read_file(kData / "wateroffice" / "08MF005_flow_2023.csv"))) {
    if (line.rfind("08MF005,", 0) != 0) continue;
    const std::string date = line.substr(8, 10);
    const std::size_t value = line.find(',', line.find("discharge")) + 1;
    downloaded[std::stoi(date.substr(0, 4)) * 10000 + std::stoi(date.substr(5, 2)) * 100 +
               std::stoi(date.substr(8, 2))] = {std::stof(line.substr(value, line.find(',', value) - value)), ""};
  }
  ASSERT_EQ(downloaded.size(), 365u);
  expect_release_rows(s, 2023, 2023, {{}, downloaded, {}, {}, {}, {}});
}

// A database of HYDAT's shape with an index on STATION_NUMBER, its rows in no order: day d of a
// row only up to NO_DAYS (29 February of 2000, not of 1900 or 2001), NULL days without a value,
// values held as 64-bit widenings of 32-bit ones, a station of no table row. The identifier is
// matched with letter case aside and written as the table spells it.
std::string small_archive() {
  return e2e::dly_flows_table() +
         "CREATE INDEX flows_station ON DLY_FLOWS (STATION_NUMBER);\n"
         "CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, LATITUDE REAL, LONGITUDE REAL);\n"
         "INSERT INTO STATIONS VALUES ('01AB001', 'FIRST RIVER', 50.0, -97.0), ('02CD002', 'SECOND RIVER', 51.0, "
         "-98.0);\n"
         "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1, FLOW_SYMBOL1, FLOW2, FLOW28, FLOW29, "
         "FLOW_SYMBOL29) VALUES\n"
         " ('01AB001', 2001, 2, 28, 3.7899999618530273, 'B', NULL, 721.0, 5.0, NULL),\n"
         " ('09ZZ009', 2000, 1, 31, 1.0, NULL, 2.0, NULL, NULL, NULL),\n"
         " ('01AB001', 2000, 2, 29, 0.0, NULL, NULL, NULL, 12.5, 'E'),\n"
         " ('02CD002', 2000, 2, 29, 7.0, NULL, NULL, NULL, NULL, NULL),\n"
         " ('01AB001', 1900, 2, 28, NULL, NULL, NULL, 1.0, 2.0, NULL);\n"
         "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW31) VALUES ('01AB001', 1999, 12, 31, "
         "0.0010000000474974513);\n";
}

TEST(ImportHydat, IndexedDatabaseNoDaysAndLeapFebruaries) {
  e2e::StationData s("-97,50,1,01ab001,1,1,0,0,0,1,1,1\n");
  e2e::run_sql(s.wsc / "archive.db", small_archive());
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(e2e::lf_text(r.out),
            "archive.db: HYDAT\n"
            "01ab001 FIRST RIVER: 1900-02-28 to 2001-02-28, 6 days with a value (1 estimated, 1 ice), from archive.db: "
            "written "
            "01ab001_Daily_Flow_ts.csv\n"
            "1 station of lake_rules.csv: 1 file written, 0 kept, 0 without flows\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(e2e::read_file(s.wsc / "01ab001_Daily_Flow_ts.csv"),
            " ID,PARAM,Date,Flow,SYM\r\n"
            "01ab001,1,1900/02/28,1,\r\n"
            "01ab001,1,1999/12/31,0.001,\r\n"
            "01ab001,1,2000/02/01,0,\r\n"
            "01ab001,1,2000/02/29,12.5,E\r\n"
            "01ab001,1,2001/02/01,3.79,B\r\n"
            "01ab001,1,2001/02/28,721,\r\n");
}

// An archive that another program holds locked for a moment (a second import reading it on
// Windows, a tool updating it) is waited for, not taken for one that cannot be read.
TEST(ImportHydat, ArchiveLockedForAMomentIsWaitedFor) {
  e2e::StationData s("-97,50,1,01ab001,1,1,0,0,0,1,1,1\n");
  e2e::run_sql(s.wsc / "archive.db", small_archive());
  e2e::WriteLock lock(s.wsc / "archive.db");
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    lock.release();
  });
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  releaser.join();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(s.wsc / "01ab001_Daily_Flow_ts.csv"));
}

// Values on days that a row's month has but its NO_DAYS leaves out stay out, and one warning per
// station names the months and days: 29 February of a leap year, days 21 to 31 of March but a
// NULL, 28 February of a common year. A 31 April is no day of its month, and a station with no
// such day gets no warning.
TEST(ImportHydat, DaysPastNoDaysLeftOutAndNamedOncePerStation) {
  e2e::StationData s("-120,50,1,07HF001,1,1,0,0,0,1,1,1\n-97,50,2,01AB001,1,1,0,0,0,1,1,1\n");
  std::string march = "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS";
  std::string values = "VALUES ('07HF001', 2013, 3, 20";
  for (int d = 1; d <= 31; ++d) {
    march += ", FLOW" + std::to_string(d);
    values += d == 25 ? ", NULL" : ", " + std::to_string(d) + ".5";
  }
  e2e::run_sql(s.wsc / "archive.db",
               e2e::dly_flows_table() + march + ") " + values +
                   ");\n"
                   "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1, FLOW28, FLOW29) VALUES\n"
                   " ('07HF001', 2012, 2, 28, 1.0, 2.0, 4.0),\n"
                   " ('07HF001', 2014, 2, 27, 1.0, 3.0, NULL),\n"
                   " ('01AB001', 2000, 2, 29, 1.0, 2.0, 3.0);\n"
                   "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW30, FLOW31) VALUES\n"
                   " ('07HF001', 2013, 4, 30, 5.0, 9.0);\n");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: warning: 07HF001 (lake_rules.csv, line 2): archive.db holds flow values on days past "
            "their month's NO_DAYS, 12 days in 3 months, left out: 2012-02 day 29 (NO_DAYS 28), 2013-03 days 21-24, "
            "26-31 (NO_DAYS 20), 2014-02 day 28 (NO_DAYS 27)\n");
  const std::vector<std::string> lines = lines_without_ends(e2e::read_file(s.wsc / "07HF001_Daily_Flow_ts.csv"));
  ASSERT_EQ(lines.size(), 1u + 2 + 20 + 1 + 1);
  EXPECT_EQ(lines[2], "07HF001,1,2012/02/28,2,");
  EXPECT_EQ(lines[22], "07HF001,1,2013/03/20,20.5,");
  EXPECT_EQ(lines[23], "07HF001,1,2013/04/30,5,");
  EXPECT_EQ(lines[24], "07HF001,1,2014/02/01,1,");
}

// One call takes every source: HYDAT first, whatever the order given, makes the daily file;
// the days it lacks go to the Flow_ file from the first later source that holds them, and a
// later source that adds no day is named. With --fill every source's days go to the Flow_
// file, merged in date order.
TEST(ImportHydat, EverySourceInOneCall) {
  // The archive holds 01AB001 on six days, 2001-02-28 the last.
  const auto web = [](const std::vector<std::string>& days) {
    std::string csv = "\xEF\xBB\xBF ID,Date,Parameter/Param\xC3\xA8tre,Value/Valeur,Symbol/Symbole\r\n";
    for (const std::string& day : days) csv += "01AB001," + day.substr(0, 10) + "," + kDischarge + "," + day.substr(11) + ",\r\n";
    return csv;
  };
  const std::map<std::string, std::string> downloads = {
      {"overlaps.csv", web({"2001-02-28 9", "2001-03-01 10"})},
      {"later.csv", web({"2001-03-01 20", "2023-01-01 30"})},
      {"nothing.csv", web({"2000-02-01 5"})},
  };
  const std::string archive = "1900-02-28 to 2001-02-28, 6 days with a value (1 estimated, 1 ice), from archive.db: "
                              "written 01AB001_Daily_Flow_ts.csv";
  const std::string flow_header = "ID,Date,Flow,SYM\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the station's console line after "01AB001 FIRST RIVER: "
    std::string flow;  // Flow_01AB001.csv, empty when none is written
    std::string err;
  } cases[] = {
      {{"overlaps.csv", "archive.db"},
       archive + "; 2001-03-01 to 2001-03-01, 1 day with a value, from overlaps.csv: written Flow_01AB001.csv",
       flow_header + "01AB001,2001-03-01,10,\r\n",
       ""},
      {{"archive.db", "later.csv"},
       archive + "; 2001-03-01 to 2023-01-01, 2 days with a value, from later.csv: written Flow_01AB001.csv",
       flow_header + "01AB001,2001-03-01,20,\r\n01AB001,2023-01-01,30,\r\n",
       ""},
      {{"archive.db", "nothing.csv"},
       archive,
       "",
       "tarnex: import: warning: 01AB001 (lake_rules.csv, line 2): nothing.csv also holds flows of it (2000-02-01 "
       "to 2000-02-01), not used: each of those days comes from archive.db\n"},
      // Of two later sources the earlier wins a day: overlaps.csv adds none.
      {{"later.csv", "overlaps.csv", "archive.db"},
       archive + "; 2001-03-01 to 2023-01-01, 2 days with a value, from later.csv: written Flow_01AB001.csv",
       flow_header + "01AB001,2001-03-01,20,\r\n01AB001,2023-01-01,30,\r\n",
       "tarnex: import: warning: 01AB001 (lake_rules.csv, line 2): overlaps.csv also holds flows of it (2001-02-28 "
       "to 2001-03-01), not used: each of those days comes from archive.db and later.csv\n"},
      // Two archives: their rows of the station read side by side, the later one's day to the Flow_ file.
      {{"archive.db", "newer.db"},
       archive + "; 2002-01-01 to 2002-01-01, 1 day with a value, from newer.db: written Flow_01AB001.csv",
       flow_header + "01AB001,2002-01-01,50,\r\n",
       ""},
      {{"--fill", "overlaps.csv", "archive.db"},
       "1900-02-28 to 2001-03-01, 7 days with a value (1 estimated, 1 ice), from archive.db (6) and overlaps.csv "
       "(1): written Flow_01AB001.csv",
       flow_header +
           "01AB001,1900-02-28,1,\r\n01AB001,1999-12-31,0.001,\r\n01AB001,2000-02-01,0,\r\n"
           "01AB001,2000-02-29,12.5,E\r\n01AB001,2001-02-01,3.79,B\r\n01AB001,2001-02-28,721,\r\n"
           "01AB001,2001-03-01,10,\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    e2e::StationData s("-97,50,1,01AB001,1,1,0,0,0,1,1,1\n");
    e2e::run_sql(s.wsc / "archive.db", small_archive());
    e2e::run_sql(s.wsc / "newer.db", small_archive() +
                                         "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1) VALUES "
                                         "('01AB001', 2002, 1, 31, 50.0);\n");
    for (const auto& [name, text] : downloads) e2e::write_file(s.wsc / name, text);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const bool fill = c.args[0] == "--fill";
    const int files = fill || c.flow.empty() ? 1 : 2;
    const std::string archives = c.args[1] == "newer.db" ? "archive.db: HYDAT\nnewer.db: HYDAT\n" : "archive.db: HYDAT\n";
    EXPECT_EQ(e2e::lf_text(r.out), archives + "01AB001 FIRST RIVER: " + c.line + "\n1 station of lake_rules.csv: " +
                                       std::to_string(files) + (files == 1 ? " file" : " files") +
                                       " written, 0 kept, 0 without flows\n");
    EXPECT_EQ(e2e::lf_text(r.err), c.err);
    EXPECT_EQ(fs::exists(s.wsc / "01AB001_Daily_Flow_ts.csv"), !fill);
    if (c.flow.empty())
      EXPECT_FALSE(fs::exists(s.wsc / "Flow_01AB001.csv"));
    else
      EXPECT_EQ(e2e::read_file(s.wsc / "Flow_01AB001.csv"), c.flow);
  }
}

// A table point far from HYDAT's location of its station: with the longitude's sign flipped,
// or latitude and longitude swapped, it lies on the station, and the warning says so; a
// latitude beyond 90 degrees is named as none of the earth.
TEST(ImportHydat, LocationWarningNamesTheLikelyFault) {
  const std::string east =
      e2e::dly_flows_table() +
      "CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, LATITUDE REAL, LONGITUDE REAL);\n"
      "INSERT INTO STATIONS VALUES ('08MF005', 'EAST RIVER', 43.6846, -79.3609);\n"
      "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1) VALUES ('08MF005', 2000, 1, 31, 1.0);\n";
  const std::string where = "tarnex: import: warning: 08MF005 (lake_rules.csv, line 2): ";
  struct Case {
    std::string point;  // the table's longitude and latitude
    bool east;          // HYDAT is a station at -79.3609, 43.6846, not tinyhydat's at -121.4542, 49.3860
    std::string warning;
  } cases[] = {
      {"121.4542,49.3860", false,
       "the table puts it at longitude 121.4542, latitude 49.3860, 7501.6 km from HYDAT's location of the station, "
       "longitude -121.4542, latitude 49.3860; with the longitude's sign flipped it lies 0.0 km from it: a minus sign "
       "lost or added"},
      {"43.6846,-79.3609", true,
       "the table puts it at longitude 43.6846, latitude -79.3609, 15426.2 km from HYDAT's location of the station, "
       "longitude -79.3609, latitude 43.6846; with latitude and longitude swapped it lies 0.0 km from it: the two "
       "columns exchanged"},
      {"49.3860,-121.4542", false,
       "the table's latitude -121.4542 is beyond 90 degrees, no latitude of the earth; HYDAT's location of the station "
       "is longitude -121.4542, latitude 49.3860; with latitude and longitude swapped it lies 0.0 km from it: the two "
       "columns exchanged"},
      {"-121.4542,121", false,
       "the table's latitude 121.0000 is beyond 90 degrees, no latitude of the earth; HYDAT's location of the station "
       "is longitude -121.4542, latitude 49.3860"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    e2e::StationData s(c.point + ",1,08MF005,1,1,0,0,0,1,1,1\n");
    if (c.east)
      e2e::run_sql(s.wsc / "hydat.sqlite3", east);
    else
      fs::copy_file(kData / "hydat" / "tinyhydat.sqlite3", s.wsc / "hydat.sqlite3");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "hydat.sqlite3"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(e2e::lf_text(r.err), where + c.warning + "\n");
  }
}

// What STATIONS holds reaches the console as no text of its own: a location that is no number
// is no location (said once, not taken for 0, 0), and each control character of a name (an
// escape sequence, a line end, a C1 control) is shown as a blank.
TEST(ImportHydat, StationsRowsAsNoText) {
  // 02CD002 has two rows: its missing location is said once.
  e2e::StationData s("-97,50,1,01AB001,1,1,0,0,0,1,1,1\n-98,51,2,02CD002,1,1,0,0,0,1,1,1\n"
                     "-98,51,3,02CD002,1,1,0,0,0,1,1,1\n");
  e2e::run_sql(s.wsc / "archive.db",
               e2e::dly_flows_table() +
                   "CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, LATITUDE REAL, LONGITUDE REAL);\n"
                   "INSERT INTO STATIONS VALUES ('01AB001', 'FIRST' || char(27) || '[31m RIVER' || char(13, 10) || "
                   "'AT' || char(155) || 'X', 'n/a', -97.0), ('02CD002', 'SECOND RIVER', NULL, NULL);\n"
                   "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1) VALUES ('01AB001', 2000, 1, "
                   "31, 1.0), ('02CD002', 2000, 1, 31, 2.0);\n");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(e2e::lf_text(r.out),
            "archive.db: HYDAT\n"
            "01AB001 FIRST [31m RIVER  AT X: 2000-01-01 to 2000-01-01, 1 day with a value, from archive.db: written "
            "01AB001_Daily_Flow_ts.csv\n"
            "02CD002 SECOND RIVER: 2000-01-01 to 2000-01-01, 1 day with a value, from archive.db: written "
            "02CD002_Daily_Flow_ts.csv\n"
            "2 stations of lake_rules.csv: 2 files written, 0 kept, 0 without flows\n");
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: warning: 01AB001 (lake_rules.csv, line 2): HYDAT has no location of the station "
            "(STATIONS holds LATITUDE \"n/a\"): the table's location is not checked\n"
            "tarnex: import: warning: 02CD002 (lake_rules.csv, line 3): HYDAT has no location of the station "
            "(STATIONS holds LATITUDE NULL, LONGITUDE NULL): the table's location is not checked\n");
}

// A database that holds a value that is no number stops the import before any file is in place.
TEST(ImportHydat, UnreadableValueStopsBeforeAnyFile) {
  e2e::StationData s("-97,50,1,01AB001,1,1,0,0,0,1,1,1\n-98,51,2,02CD002,1,1,0,0,0,1,1,1\n");
  e2e::run_sql(s.wsc / "archive.db", small_archive() +
                                         "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, "
                                         "FLOW3) VALUES ('02CD002', 2000, 3, 31, 'n/a');\n");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: archive.db: DLY_FLOWS, 02CD002 2000-03: FLOW3 \"n/a\" is not a number\n");
  EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "archive.db"}));
}

}  // namespace
