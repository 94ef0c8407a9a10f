/*
 * Makes the folders and databases the import tests work on and reads results back through SQLite's
 * C interface. The helpers build on each other's files: StationData lays out the folders, run_sql
 * fills a database, and hydat_flows turns its one-row-per-month table into single days. A failing
 * SQLite call is reported through gtest against the running test. WriteLock keeps its connection
 * open, because the lock lasts only as long as its transaction.
 */
#include "support/import.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace e2e {

// dir is declared before wsc, so the temporary directory exists when wsc is built from its path.
StationData::StationData(const std::string& rules) : wsc(dir.path / "resrl" / "WSC_data") {
  std::filesystem::create_directories(wsc);
  std::filesystem::create_directories(dir.path / "level");
  write_file(wsc / "lake_rules.csv", "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n" + rules);
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void run_sql(const std::filesystem::path& db, const std::string& sql) {
  sqlite3* d = nullptr;
  // A failed ASSERT_EQ leaves only this function; the calling test runs on.
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &d), SQLITE_OK) << db;
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
  sqlite3_free(error);
  sqlite3_close(d);
}

WriteLock::WriteLock(const std::filesystem::path& db) {
  EXPECT_EQ(sqlite3_open(db.string().c_str(), &d_), SQLITE_OK) << db;
  char* error = nullptr;
  // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first access.
  EXPECT_EQ(sqlite3_exec(d_, "BEGIN EXCLUSIVE", nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
}

void WriteLock::release() {
  // The destructor calls this again after an explicit release; the null d_ makes that harmless.
  if (d_ == nullptr) return;
  sqlite3_exec(d_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(d_);
  d_ = nullptr;
}

std::string dly_flows_table() {
  std::string sql = "CREATE TABLE DLY_FLOWS (STATION_NUMBER TEXT, YEAR INTEGER, MONTH INTEGER, NO_DAYS INTEGER";
  for (int d = 1; d <= 31; ++d)
    sql += ", FLOW" + std::to_string(d) + " REAL, FLOW_SYMBOL" + std::to_string(d) + " TEXT";
  return sql + ");\n";
}

std::map<int, HydatDay> hydat_flows(const std::filesystem::path& db, const std::string& station) {
  std::map<int, HydatDay> days;
  sqlite3* d = nullptr;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db.string().c_str(), &d, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << db;
  std::string sql = "SELECT YEAR, MONTH, NO_DAYS";
  for (int k = 1; k <= 31; ++k) sql += ", FLOW" + std::to_string(k) + ", FLOW_SYMBOL" + std::to_string(k);
  sql += " FROM DLY_FLOWS WHERE STATION_NUMBER = ?1";
  EXPECT_EQ(sqlite3_prepare_v2(d, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(d);
  sqlite3_bind_text(st, 1, station.c_str(), -1, SQLITE_TRANSIENT);
  // A failed prepare leaves st null, and the map is returned empty.
  while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
    const int year = sqlite3_column_int(st, 0), month = sqlite3_column_int(st, 1), no_days = sqlite3_column_int(st, 2);
    for (int k = 1; k <= no_days; ++k) {
      // Three columns come first, then value and symbol in turn: day 1 is at 3 and 4, day 31 at 63
      // and 64.
      const int column = 3 + 2 * (k - 1);
      if (sqlite3_column_type(st, column) == SQLITE_NULL) continue;
      const unsigned char* symbol = sqlite3_column_text(st, column + 1);
      // 5 February 1987 gets the key 19870205.
      days[year * 10000 + month * 100 + k] = {static_cast<float>(sqlite3_column_double(st, column)),
                                              symbol ? reinterpret_cast<const char*>(symbol) : ""};
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(d);
  return days;
}

std::string sqlite_library_version() { return sqlite3_libversion(); }

}  // namespace e2e
