#include "import/hydat.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "records/input.h"
#include "records/out_file.h"

namespace {

// A connection and a statement, closed and finalized however the reading ends.
struct Database {
  sqlite3* db = nullptr;
  ~Database() { sqlite3_close(db); }
};
struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

class HydatReader {
 public:
  HydatReader(const std::string& path, const std::string& shown, int source, StationSet& stations)
      : shown_(shown), source_(source), stations_(stations) {
    // One thread uses the connection: no lock taken around each of the many column reads.
    if (sqlite3_open_v2(path.c_str(), &db_.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      fail("cannot open as a database: " + message());
    if (!has_table("DLY_FLOWS")) fail("a database without the table DLY_FLOWS of HYDAT's daily flows");
  }

  std::string version();
  void names_and_locations();
  void flows(StationWriter& writer);
  void levels();
  std::vector<CatalogueStation> catalogue();

 private:
  [[noreturn]] void fail(const std::string& what) const { throw rec::Failure(shown_ + ": " + what); }
  std::string message() const {
    if (db_.db == nullptr) return "out of memory";
    std::string m = sqlite3_errmsg(db_.db);
#ifndef _WIN32
    // "disk I/O error" alone hides why: a full disk or a limit on a file's size (ulimit -f) met
    // by the temporary files SQLite sorts the rows in. (Windows gives its own codes there.)
    const int code = sqlite3_errcode(db_.db);
    if ((code == SQLITE_IOERR || code == SQLITE_FULL) && sqlite3_system_errno(db_.db) != 0)
      m += std::string(" (") + std::strerror(sqlite3_system_errno(db_.db)) + ")";
#endif
    return m;
  }
  void prepare(Statement& s, const std::string& sql) {
    if (sqlite3_prepare_v2(db_.db, sql.c_str(), -1, &s.st, nullptr) != SQLITE_OK) fail("cannot read: " + message());
  }
  // A row, true; false after the last.
  bool step(Statement& s) {
    const int rc = sqlite3_step(s.st);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("cannot read: " + message());
    return false;
  }
  bool has_table(const char* name);
  // The statement over a table's rows of the stations chosen, their numbers bound: sql ends in
  // "IN (" and goes on with the rest after the list. False when no station is chosen.
  template <class Chosen>
  bool for_stations(Statement& s, const std::string& sql, const std::string& rest, Chosen chosen);
  std::string text(Statement& s, int column) const {
    const unsigned char* t = sqlite3_column_text(s.st, column);
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
  }

  Database db_;
  const std::string& shown_;
  int source_;
  StationSet& stations_;
};

bool HydatReader::has_table(const char* name) {
  Statement s;
  prepare(s, "SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE");
  sqlite3_bind_text(s.st, 1, name, -1, SQLITE_STATIC);
  return step(s);
}

template <class Chosen>
bool HydatReader::for_stations(Statement& s, const std::string& sql, const std::string& rest, Chosen chosen) {
  std::vector<const std::string*> keys;
  for (const Station& station : stations_.all())
    if (!station.key.empty() && chosen(station)) keys.push_back(&station.key);
  if (keys.empty()) return false;
  std::string full = sql;
  for (std::size_t k = 0; k < keys.size(); ++k) full += k == 0 ? "?" : ",?";
  full += rest;
  prepare(s, full);
  for (std::size_t k = 0; k < keys.size(); ++k)
    sqlite3_bind_text(s.st, static_cast<int>(k + 1), keys[k]->data(), static_cast<int>(keys[k]->size()), SQLITE_STATIC);
  return true;
}

std::string HydatReader::version() {
  if (!has_table("VERSION")) return {};
  Statement s;
  prepare(s, "SELECT Version, Date FROM VERSION");
  if (!step(s)) return {};
  return "version " + text(s, 0) + " of " + text(s, 1);
}

void HydatReader::names_and_locations() {
  if (!has_table("STATIONS")) return;
  Statement s;
  if (!for_stations(s,
                    "SELECT STATION_NUMBER, STATION_NAME, LATITUDE, LONGITUDE FROM STATIONS WHERE STATION_NUMBER IN (",
                    ")", [](const Station& st) { return st.name.empty() && !st.located; }))
    return;
  while (step(s)) {
    Station* station = stations_.find(text(s, 0));
    if (station == nullptr || !station->name.empty() || station->located) continue;
    station->name = text(s, 1);
    if (sqlite3_column_type(s.st, 2) != SQLITE_NULL && sqlite3_column_type(s.st, 3) != SQLITE_NULL) {
      station->located = true;
      station->latitude = sqlite3_column_double(s.st, 2);
      station->longitude = sqlite3_column_double(s.st, 3);
    }
  }
}

void HydatReader::levels() {
  if (!has_table("DLY_LEVELS")) return;
  Statement s;
  if (!for_stations(s, "SELECT DISTINCT STATION_NUMBER FROM DLY_LEVELS WHERE STATION_NUMBER IN (", ")",
                    [](const Station& st) { return st.source < 0 && !st.levels; }))
    return;
  while (step(s))
    if (Station* station = stations_.find(text(s, 0)); station != nullptr) station->levels = true;
}

// A month of a station's days as DLY_FLOWS gives them, held until the next row shows it
// complete: two rows of one month (which the archive does not have) give its days in turn.
struct Month {
  int year = 0;
  int month = 0;
  int days = 0;
  std::array<float, 31> value{};
  std::array<bool, 31> has{};
  std::array<std::string, 31> symbol;
};

void HydatReader::flows(StationWriter& writer) {
  std::string columns = "SELECT STATION_NUMBER, YEAR, MONTH, NO_DAYS";
  for (int d = 1; d <= 31; ++d) columns += ", FLOW" + std::to_string(d) + ", FLOW_SYMBOL" + std::to_string(d);
  Statement s;
  if (!for_stations(s, columns + " FROM DLY_FLOWS WHERE STATION_NUMBER IN (", ") ORDER BY STATION_NUMBER, YEAR, MONTH",
                    [](const Station& st) { return st.source < 0; }))
    return;

  std::string number;  // the station whose rows come now
  Station* station = nullptr;
  Month m;
  const auto flush = [&] {
    for (int d = 0; d < m.days; ++d)
      if (m.has[static_cast<std::size_t>(d)])
        writer.day(make_date(m.year, m.month, d + 1), m.value[static_cast<std::size_t>(d)],
                   m.symbol[static_cast<std::size_t>(d)]);
    m.days = 0;
  };
  const auto where = [&](int year, int month) {
    std::string w = "DLY_FLOWS, " + number + " " + std::to_string(year) + "-";
    rec::put_int_plain(w, month, 2);
    return w;
  };
  const auto whole = [&](int column, std::int64_t& v) {
    const int type = sqlite3_column_type(s.st, column);
    if (type == SQLITE_INTEGER) {
      v = sqlite3_column_int64(s.st, column);
      return true;
    }
    const double d = sqlite3_column_double(s.st, column);
    if (type != SQLITE_FLOAT || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    v = static_cast<std::int64_t>(d);
    return true;
  };

  while (step(s)) {
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
    const std::string_view row_number(id == nullptr ? "" : id, static_cast<std::size_t>(sqlite3_column_bytes(s.st, 0)));
    if (station == nullptr || row_number != number) {
      if (station != nullptr) {
        flush();
        writer.end();
      }
      number = row_number;
      station = stations_.find(number);
      if (station == nullptr) continue;
      writer.begin(*station, source_);
    }
    std::int64_t year = 0, month = 0, no_days = 0;
    if (!whole(1, year) || !whole(2, month) || year < 1 || year > 9999 || month < 1 || month > 12)
      fail("DLY_FLOWS, " + number + ": a row whose YEAR \"" + text(s, 1) + "\" and MONTH \"" + text(s, 2) +
           "\" are no year and month");
    const int y = static_cast<int>(year), mo = static_cast<int>(month);
    // Day d of a row exists only up to NO_DAYS, and only if the month has it.
    int days = days_in_month(y, mo);
    if (sqlite3_column_type(s.st, 3) != SQLITE_NULL) {
      if (!whole(3, no_days)) fail(where(y, mo) + ": NO_DAYS \"" + text(s, 3) + "\" is not a whole number");
      if (no_days < days) days = static_cast<int>(no_days < 0 ? 0 : no_days);
    }
    if (m.days > 0 && (m.year != y || m.month != mo)) flush();
    m.year = y;
    m.month = mo;
    if (days > m.days) {
      for (int d = m.days; d < days; ++d) m.has[static_cast<std::size_t>(d)] = false;
      m.days = days;
    }
    for (int d = 0; d < days; ++d) {
      const auto k = static_cast<std::size_t>(d);
      const int column = 4 + 2 * d;
      switch (sqlite3_column_type(s.st, column)) {
        case SQLITE_NULL:
          m.has[k] = false;
          continue;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          // Held as a 32-bit real, as the run reads it: 3.7899999618530273 is 3.79.
          m.value[k] = static_cast<float>(sqlite3_column_double(s.st, column));
          break;
        case SQLITE_TEXT:
          if (rec::parse_real(text(s, column), m.value[k]) == 0) break;
          [[fallthrough]];
        default:
          fail(where(y, mo) + ": FLOW" + std::to_string(d + 1) + " \"" + text(s, column) + "\" is not a number");
      }
      if (!std::isfinite(m.value[k]))
        fail(where(y, mo) + ": FLOW" + std::to_string(d + 1) + " " + text(s, column) +
             " is beyond the range of a 32-bit real");
      m.has[k] = true;
      const auto* symbol = reinterpret_cast<const char*>(sqlite3_column_text(s.st, column + 1));
      m.symbol[k].assign(symbol == nullptr ? "" : symbol,
                         static_cast<std::size_t>(sqlite3_column_bytes(s.st, column + 1)));
    }
  }
  if (station != nullptr) {
    flush();
    writer.end();
  }
}

std::vector<CatalogueStation> HydatReader::catalogue() {
  if (!has_table("STATIONS")) fail("a database without the table STATIONS of HYDAT's stations");
  std::vector<CatalogueStation> stations;
  Statement s;
  prepare(s,
          "SELECT STATION_NUMBER, STATION_NAME, PROV_TERR_STATE_LOC, HYD_STATUS, LATITUDE, LONGITUDE, "
          "DRAINAGE_AREA_GROSS FROM STATIONS");
  const auto real = [&](int column, float& v) {
    if (sqlite3_column_type(s.st, column) == SQLITE_NULL) return false;
    v = static_cast<float>(sqlite3_column_double(s.st, column));
    return true;
  };
  while (step(s)) {
    CatalogueStation& c = stations.emplace_back();
    c.id = text(s, 0);
    c.key = station_key(c.id);
    c.name = text(s, 1);
    c.province = text(s, 2);
    c.status = text(s, 3);
    c.located = real(4, c.latitude) && real(5, c.longitude);
    c.has_area = real(6, c.area);
  }
  sort_by_key(stations);

  // The years of daily flows and levels as the catalogue lists them; a station listed in
  // several rows of a kind spans them all. (Gathered here rather than grouped by SQLite, which
  // would sort the rows first.)
  if (has_table("STN_DATA_RANGE")) {
    Statement r;
    prepare(r,
            "SELECT STATION_NUMBER, DATA_TYPE, YEAR_FROM, YEAR_TO FROM STN_DATA_RANGE "
            "WHERE DATA_TYPE IN ('Q', 'H') AND YEAR_FROM IS NOT NULL");
    while (step(r)) {
      CatalogueStation* c = find_station(stations, station_key(text(r, 0)));
      if (c == nullptr) continue;
      YearSpan& span = text(r, 1) == "Q" ? c->flows : c->levels;
      const int first = sqlite3_column_int(r.st, 2);
      const int last = sqlite3_column_type(r.st, 3) == SQLITE_NULL ? first : sqlite3_column_int(r.st, 3);
      if (span.first == 0 || first < span.first) span.first = first;
      if (span.last == 0 || last > span.last) span.last = last;
    }
  }
  if (has_table("STN_REGULATION")) {
    Statement r;
    prepare(r, "SELECT STATION_NUMBER, REGULATED FROM STN_REGULATION WHERE REGULATED IS NOT NULL");
    while (step(r))
      if (CatalogueStation* c = find_station(stations, station_key(text(r, 0))); c != nullptr)
        c->regulated = std::max(c->regulated, sqlite3_column_int(r.st, 1) != 0 ? 1 : 0);
  }
  return stations;
}

}  // namespace

std::vector<CatalogueStation> read_hydat_catalogue(const std::string& path, const std::string& shown) {
  StationSet none;  // the catalogue is read for no table's stations
  HydatReader hydat(path, shown, -1, none);
  return hydat.catalogue();
}

std::string read_hydat(const std::string& path, const std::string& shown, int source, StationSet& stations,
                       StationWriter& writer) {
  HydatReader hydat(path, shown, source, stations);
  std::string version = hydat.version();
  hydat.names_and_locations();
  hydat.flows(writer);
  hydat.levels();
  return version;
}

std::string_view sqlite_version() { return sqlite3_libversion(); }
