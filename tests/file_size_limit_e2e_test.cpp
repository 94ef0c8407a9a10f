// A limit on the size of a file (ulimit -f) reached in the middle of a write: the run and the
// import end as on a full disk, with status 2 and one line naming the file, no temporary file
// left and every file of an earlier run or import as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

// Every file under dir with its content, by its path relative to dir.
std::map<std::string, std::string> files_with_content(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = e2e::read_file(e.path());
  return files;
}

// Names every file that is new, gone or changed.
void expect_same_files(const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after) {
  for (const auto& [name, content] : after) {
    const auto was = before.find(name);
    if (was == before.end())
      ADD_FAILURE() << "new: " << name;
    else if (was->second != content)
      ADD_FAILURE() << "changed: " << name;
  }
  for (const auto& [name, content] : before)
    if (after.count(name) == 0) ADD_FAILURE() << "gone: " << name;
}

e2e::Result run_limited(const fs::path& cwd, const std::string& input, const std::vector<std::string>& args,
                        long long max_file_bytes) {
  return e2e::run_program_with_file_limit(TARNEX_BINARY, args, cwd, input, max_file_bytes);
}

// 100 lakes with a value on one day each: a release file of about 450 kB a year, well past the
// limit below, while the log, the level files and the console stay far under it.
std::string wide_rules(int elevation) {
  std::string rows;
  for (int i = 1; i <= 100; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "-97,50,%d,05B%04d,1,1,0,0,0,%d,1,1\n", i, i, elevation);
    rows += row;
  }
  return rows;
}

TEST(FileSizeLimit, RunEndsAsOnAFullDiskAndKeepsTheEarlierFiles) {
  if (!e2e::has_file_size_limit()) GTEST_SKIP() << "no limit on a file's size on this host";
  e2e::StationData s(wide_rules(300));
  for (int i = 1; i <= 100; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "05B%04d", i);
    e2e::write_file(s.wsc / (std::string(id) + "_Daily_Flow_ts.csv"),
                    " ID,PARAM,Date,Flow,SYM\r\n" + std::string(id) + ",1,2004/03/01,12.5,\r\n");
  }
  const std::string answers = "n\n2004\n2005\n1\n";
  const e2e::Result first = e2e::run_tarnex(s.wsc, answers);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_GT(fs::file_size(s.dir.path / "resrl" / "20040101_rel.tb0"), 3u * 128 * 1024);
  // Other elevations, so that a level file put in place by the limited run would show.
  e2e::write_file(s.wsc / "lake_rules.csv", "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n" + wide_rules(301));
  std::map<std::string, std::string> before = files_with_content(s.dir.path);

  const e2e::Result r = run_limited(s.wsc, answers, {}, 128 * 1024);
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.err, e2e::host_text("tarnex: cannot write ..\\..\\resrl\\20040101_rel.tb0: " +
                                  std::string(std::strerror(EFBIG)) + "\n"));
  std::map<std::string, std::string> after = files_with_content(s.dir.path);
  // The log is rewritten by every run; everything else, temporary files included, is as before.
  ASSERT_EQ(after.count("resrl/WSC_data/Tarnex_info.txt"), 1u);
  before.erase("resrl/WSC_data/Tarnex_info.txt");
  after.erase("resrl/WSC_data/Tarnex_info.txt");
  expect_same_files(before, after);
}

// Two stations of one database: the first one's file is complete and waits to be put in place
// when the second one's passes the limit; neither is placed, both earlier files stay.
TEST(FileSizeLimit, ImportEndsAsOnAFullDiskAndKeepsTheEarlierFiles) {
  if (!e2e::has_file_size_limit()) GTEST_SKIP() << "no limit on a file's size on this host";
  e2e::StationData s("-97,50,1,01AA001,1,1,0,0,0,1,1,1\n-98,51,2,02BB002,1,1,0,0,0,1,1,1\n");
  // 01AA001 with one year of days, 02BB002 with 30 (about 300 kB of lines).
  std::string sql = e2e::dly_flows_table() + "BEGIN;\n";
  for (int year = 1971; year <= 2000; ++year)
    for (int month = 1; month <= 12; ++month)
      for (const char* station : {"01AA001", "02BB002"}) {
        if (std::string(station) == "01AA001" && year != 2000) continue;
        sql += "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS";
        for (int d = 1; d <= 28; ++d) sql += ", FLOW" + std::to_string(d);
        sql += ") VALUES ('" + std::string(station) + "', " + std::to_string(year) + ", " + std::to_string(month) +
               ", 28";
        for (int d = 1; d <= 28; ++d) sql += ", " + std::to_string(month * 100 + d) + ".25";
        sql += ");\n";
      }
  e2e::run_sql(s.wsc / "archive.db", sql + "COMMIT;\n");
  const e2e::Result first = e2e::run_tarnex(s.wsc, "", {"import", "archive.db"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_GT(fs::file_size(s.wsc / "02BB002_Daily_Flow_ts.csv"), 2u * 64 * 1024);
  // Other values, so that a file put in place by the limited import would show.
  e2e::run_sql(s.wsc / "archive.db", "UPDATE DLY_FLOWS SET FLOW1 = FLOW1 + 1;\n");
  const std::map<std::string, std::string> before = files_with_content(s.dir.path);

  const e2e::Result r = run_limited(s.wsc, "", {"import", "--replace", "archive.db"}, 64 * 1024);
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.err, e2e::host_text("tarnex: import: cannot write 02BB002_Daily_Flow_ts.csv: " +
                                  std::string(std::strerror(EFBIG)) + "\n"));
  expect_same_files(before, files_with_content(s.dir.path));
}

}  // namespace
