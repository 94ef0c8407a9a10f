// HYDAT, the national archive of daily hydrometric data, read from the SQLite database it is
// published as (tables STATIONS, DLY_FLOWS, DLY_LEVELS, VERSION, and the catalogue's
// STN_DATA_RANGE and STN_REGULATION). The only part of the program that speaks to SQLite.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/catalogue.h"
#include "import/import_stations.h"
#include "import/station_days.h"

struct sqlite3;

// Why HYDAT given as standard input or through a pipe is refused (after its name): SQLite reads
// a database where it lies, page by page, never as a stream of bytes.
inline constexpr std::string_view kHydatNotAStream =
    "HYDAT is read where it lies, not through a pipe or standard input: give the database's file name";

// A database open for reading, closed with the object.
class HydatDatabase {
 public:
  HydatDatabase() = default;
  HydatDatabase(HydatDatabase&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  HydatDatabase& operator=(HydatDatabase&& other) noexcept;
  HydatDatabase(const HydatDatabase&) = delete;
  HydatDatabase& operator=(const HydatDatabase&) = delete;
  ~HydatDatabase();
  sqlite3* get() const { return db_; }

 private:
  friend HydatDatabase open_hydat(const std::string& path, const std::string& shown);
  sqlite3* db_ = nullptr;
};

// Opens the database at path (shown as shown) for reading, as every command that reads HYDAT
// opens it: path is always a file's name, never taken for a URI ("file:...") or for
// ":memory:"; "-" and a pipe are refused (kHydatNotAStream). Throws rec::Failure naming shown
// when it cannot be opened.
HydatDatabase open_hydat(const std::string& path, const std::string& shown);

// The archive's release as its table VERSION gives it (control characters shown as blanks).
struct HydatVersion {
  bool known = false;   // the table is there and has a row
  std::string version;  // "1.0"
  std::string date;     // "2022-07-21 08:22:43.999"
};

namespace hydat_detail {
class HydatReader;
}

// HYDAT as a source of an import, numbered source: the database at path (shown as shown),
// opened as open_hydat opens it, read for the table's stations. Throws rec::Failure naming the
// file when it is no database, has no table DLY_FLOWS or holds a value that cannot be read.
class HydatSource final : public DayStream {
 public:
  HydatSource(const std::string& path, const std::string& shown, int source, StationSet& stations);
  HydatSource(HydatSource&&) noexcept;
  ~HydatSource() override;

  // The archive's version and date as VERSION gives them; not known without that table.
  HydatVersion version();
  // Each table station's name and location from STATIONS, where no earlier source gave them.
  void names_and_locations();
  // The daily flows of DLY_FLOWS, in one query whatever the table's indexes, its rows by
  // station, year and month, so that the memory they take does not grow with the years: the
  // table station whose rows come next (each once, by key), nullptr after the last; then its
  // days with next (day d of a row only for d up to NO_DAYS; a NULL value is a day without
  // one), each noted in the station's share of the source. Days of a station left unread are
  // passed over.
  Station* next_station();
  bool next(Day& day) override;
  // Whether DLY_LEVELS holds levels of the stations no source holds flows of.
  void levels();

 private:
  std::unique_ptr<hydat_detail::HydatReader> reader_;
};

// Every station of the archive at path (shown as shown) as its catalogue lists it, sorted by
// key: STATIONS, and where the archive has them, STN_DATA_RANGE and STN_REGULATION; the daily
// tables are not read. Throws rec::Failure naming the file when it is no database, has no table
// DLY_FLOWS or STATIONS, or cannot be read.
std::vector<CatalogueStation> read_hydat_catalogue(const std::string& path, const std::string& shown);

// The version of the SQLite library linked in: "3.40.1".
std::string_view sqlite_version();
