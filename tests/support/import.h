// What the import's tests share: a set-up to import into, and HYDAT-shaped databases made and
// read through SQLite itself, so that the tests know the values a database holds without asking
// the program.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/e2e.h"

struct sqlite3;

namespace e2e {

// A set-up in a temporary directory: the station-data folder resrl/WSC_data with a rules table
// of the rows given (after its header line), and the folders resrl and level.
struct StationData {
  explicit StationData(const std::string& rules);
  TempDir dir;
  std::filesystem::path wsc;
};

// The names of a directory's entries.
std::set<std::string> names_in(const std::filesystem::path& dir);

// Runs the SQL statements on the database at path, made when missing. Fails the test on an
// error.
void run_sql(const std::filesystem::path& db, const std::string& sql);

// Holds the database at path locked for writing, as a program that changes it does, from the
// object's making until release() or its end.
class WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& db);
  ~WriteLock() { release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  void release();

 private:
  ::sqlite3* d_ = nullptr;
};

// A DLY_FLOWS table of HYDAT's shape (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1, FLOW_SYMBOL1,
// ..., FLOW31, FLOW_SYMBOL31): its CREATE TABLE statement.
std::string dly_flows_table();

// One day of a station as DLY_FLOWS holds it: the value as a 32-bit real, and its symbol.
struct HydatDay {
  float value = 0.0f;
  std::string symbol;
};
// The station's days with a value, by yyyymmdd: day d of a row up to NO_DAYS, FLOWd not NULL.
std::map<int, HydatDay> hydat_flows(const std::filesystem::path& db, const std::string& station);

// The version of the SQLite library the tests are linked with.
std::string sqlite_library_version();

}  // namespace e2e
