// A whole run over a real daily-flow export (CRLF lines, a header with a leading space, a trailer
// with a quoted NOTICE line holding commas), kept under tests/data/wsc and copied into the set-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

// Strips the CR left by getline, so a CRLF export and a file with the host's line ends give the
// same lines. A final line end adds no empty entry, which keeps the exact line counts below valid.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Counts from 1, with month 1 to 12 as the precondition of the table lookup. Division by four is a
// sufficient leap rule for 1990 to 1992: 1 March 1992 gives 59 + 1 + 1 = 61.
int day_of_year(int year, int month, int day) {
  static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return before[month - 1] + day + (month > 2 && year % 4 == 0 ? 1 : 0);
}

// Derives the expected rows from the export itself, then compares them with the yearly files and
// the log.
TEST(RealExport, RowsCarryTheExportsDailyValues) {
  const fs::path export_file = e2e::source_dir() / "tests" / "data" / "wsc" / "04JD005_Daily_Flow_ts.csv";
  ASSERT_TRUE(fs::exists(export_file)) << export_file;
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  fs::create_directories(wsc);
  fs::create_directories(dir.path / "level");
  // Only the first lake gets a station file, so the second one's column must hold -1.000 on every
  // day.
  e2e::write_file(wsc / "lake_rules.csv",
                  "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n"
                  "-91.5583,50.3061,1,04JD005,10.5,1.5,0,0,0,371.2,368.0,6.5\n"
                  "-91.9000,50.1000,2,04JD999,1,1,0,0,0,300,298,2\n");
  fs::copy_file(export_file, wsc / "04JD005_Daily_Flow_ts.csv");

  const e2e::Result r = e2e::run_tarnex(wsc, "n\n1990\n1992\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  // The export's own values for the years, by year and day of the year.
  std::map<int, std::map<int, std::string>> want;
  int records = 0;
  for (const std::string& line : lines_of(e2e::read_file(export_file))) {
    // Header and trailer lines do not start with the identifier, so the quoted commas never reach
    // the plain split below.
    if (line.rfind("04JD005,", 0) != 0) continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, ',');) f.push_back(field);
    ASSERT_GE(f.size(), 4u) << line;
    const int year = std::atoi(f[2].substr(0, 4).c_str());
    if (year < 1990 || year > 1992) continue;
    ++records;
    char field[32];
    // Read in single precision and printed 12 wide, as a column of the release file: 3.37 becomes
    // seven blanks and 3.370.
    std::snprintf(field, sizeof field, "%12.3f", static_cast<double>(std::strtof(f[3].c_str(), nullptr)));
    want[year][day_of_year(year, std::atoi(f[2].substr(5, 2).c_str()), std::atoi(f[2].substr(8, 2).c_str()))] =
        field;
  }
  // The three years must be complete, because want[year][d] below would silently insert an empty
  // string for a missing day.
  ASSERT_EQ(records, 365 + 365 + 366);

  for (int year : {1990, 1991, 1992}) {
    SCOPED_TRACE(year);
    const auto tb0 = lines_of(e2e::read_file(dir.path / "resrl" / (std::to_string(year) + "0101_rel.tb0")));
    const int days = year % 4 == 0 ? 366 : 365;
    ASSERT_EQ(tb0.size(), 36u + days);
    EXPECT_EQ(tb0[26], "   :ColumnName           04JD005     04JD999");
    // The header fills indexes 0 to 35, so day 1 is at index 36.
    for (int d = 1; d <= days; ++d)
      ASSERT_EQ(tb0[35 + d], std::string(20, ' ') + want[year][d] + "      -1.000") << "day " << d;
    const auto pt2 = lines_of(e2e::read_file(dir.path / "level" / (std::to_string(year) + "0101_ill.pt2")));
    // 29 header lines and one point for each of the two lakes; index 29 is the first lake.
    ASSERT_EQ(pt2.size(), 31u);
    EXPECT_EQ(pt2[29], "  -91.5583   50.3061 \"04JD005\"      371.200     368.000       6.500");
  }
  // One log line per stored value: year index, year, day, lake, value.
  const auto log = lines_of(e2e::read_file(wsc / "Tarnex_info.txt"));
  // 366 and not 732: the lake without a station file adds no line here.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind(" 3 1992 ", 0) == 0; }),
            366);
  EXPECT_NE(std::find(log.begin(), log.end(), " 1 1990 1 1 3.37"), log.end());
}

}  // namespace
