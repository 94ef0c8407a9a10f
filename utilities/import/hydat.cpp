#include "import/hydat.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/host.h"
#include "import/shown_text.h"
#include "records/input.h"
#include "records/out_file.h"

// Named, not anonymous: HydatSource holds its reader.
namespace hydat_detail {

// How long a lock another program holds on the archive is waited for.
constexpr int kHydatBusyMilliseconds = 10000;

// A statement, finalized however the reading ends.
struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

// The name SQLite is given for a file's: SQLite takes a name starting with "file:" for a URI
// (Debian's library is built so, whatever the flags of the open say), which would open another
// file, and ":memory:" for no file at all. "./" before such a name keeps it a file's name.
std::string file_name_for_sqlite(const std::string& path) {
  const bool uri = path.size() >= 5 && (path[0] == 'f' || path[0] == 'F') && (path[1] == 'i' || path[1] == 'I') &&
                   (path[2] == 'l' || path[2] == 'L') && (path[3] == 'e' || path[3] == 'E') && path[4] == ':';
  return uri || path.starts_with(':') ? "./" + path : path;
}

// What SQLite says of the last failure on the connection.
std::string sqlite_message(sqlite3* db) {
  if (db == nullptr) return "out of memory";
  std::string m = sqlite3_errmsg(db);
#ifndef _WIN32
  // "disk I/O error" alone hides why: a full disk or a limit on a file's size (ulimit -f) met
  // by the temporary files SQLite sorts the rows in. (Windows gives its own codes there.)
  const int code = sqlite3_errcode(db);
  if ((code == SQLITE_IOERR || code == SQLITE_FULL) && sqlite3_system_errno(db) != 0)
    m += std::string(" (") + std::strerror(sqlite3_system_errno(db)) + ")";
#endif
  return m;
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

class HydatReader {
 public:
  HydatReader(const std::string& path, const std::string& shown, int source, StationSet& stations)
      : db_(open_hydat(path, shown)), shown_(shown), source_(source), stations_(stations) {
    if (!has_table("DLY_FLOWS")) fail("a database without the table DLY_FLOWS of HYDAT's daily flows");
  }

  HydatVersion version();
  void names_and_locations();
  Station* next_station();
  bool next_day(Day& day);
  void levels();
  std::vector<CatalogueStation> catalogue();

 private:
  [[noreturn]] void fail(const std::string& what) const { throw rec::Failure(shown_ + ": " + what); }
  std::string message() const { return sqlite_message(db_.get()); }
  void prepare(Statement& s, const std::string& sql) {
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &s.st, nullptr) != SQLITE_OK) fail("cannot read: " + message());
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
  // The daily flows, row by row: the next row waits in flows_ (pending_) until it is taken.
  bool next_row();
  std::string_view row_number();
  void take_row();
  std::string where(int year, int month) const;

  HydatDatabase db_;
  const std::string& shown_;
  int source_;
  StationSet& stations_;
  Statement flows_;
  bool flows_started_ = false;
  bool pending_ = false;  // flows_ holds a row not taken yet
  bool ended_ = false;    // flows_ has no row left
  std::string number_;    // the station whose rows come now
  Station* station_ = nullptr;
  Month month_;           // its month being handed out
  int at_ = 0;            // the month's next day, from 0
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

HydatVersion HydatReader::version() {
  if (!has_table("VERSION")) return {};
  Statement s;
  prepare(s, "SELECT Version, Date FROM VERSION");
  if (!step(s)) return {};
  return {true, blank_controls(text(s, 0)), blank_controls(text(s, 1))};
}

// A coordinate as STATIONS holds it: a number within limit degrees. Else false, with what the
// column holds instead in what.
bool coordinate(sqlite3_stmt* st, int column, double limit, double& degrees, std::string& what) {
  const int type = sqlite3_column_type(st, column);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    degrees = sqlite3_column_double(st, column);
    if (std::fabs(degrees) <= limit) return true;
  }
  if (type == SQLITE_NULL) {
    what = "NULL";
  } else {
    constexpr std::size_t kShown = 40;
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    const std::string_view text(t == nullptr ? "" : t, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
    what = "\"" + blank_controls(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
  }
  return false;
}

void HydatReader::names_and_locations() {
  if (!has_table("STATIONS")) return;
  Statement s;
  if (!for_stations(s,
                    "SELECT STATION_NUMBER, STATION_NAME, LATITUDE, LONGITUDE FROM STATIONS WHERE STATION_NUMBER IN (",
                    ")", [](const Station& st) { return st.name.empty() && !st.located && st.no_location.empty(); }))
    return;
  while (step(s)) {
    Station* station = stations_.find(text(s, 0));
    if (station == nullptr || !station->name.empty() || station->located || !station->no_location.empty()) continue;
    station->name = blank_controls(text(s, 1));
    // A location that is no number, or none of the earth, is no location: 0 would be taken for
    // one in the Gulf of Guinea.
    std::string latitude, longitude;
    const bool has_latitude = coordinate(s.st, 2, 90.0, station->latitude, latitude);
    const bool has_longitude = coordinate(s.st, 3, 180.0, station->longitude, longitude);
    station->located = has_latitude && has_longitude;
    if (!has_latitude) station->no_location = "LATITUDE " + latitude;
    if (!has_longitude) station->no_location += (has_latitude ? "" : ", ") + ("LONGITUDE " + longitude);
  }
}

void HydatReader::levels() {
  if (!has_table("DLY_LEVELS")) return;
  Statement s;
  // Only of stations without flows: a level gauge, whose lake gets no release values.
  if (!for_stations(s, "SELECT DISTINCT STATION_NUMBER FROM DLY_LEVELS WHERE STATION_NUMBER IN (", ")",
                    [](const Station& st) { return !has_flows(st); }))
    return;
  while (step(s))
    if (Station* station = stations_.find(text(s, 0)); station != nullptr) note_levels(*station, source_);
}

bool HydatReader::next_row() {
  if (pending_) return true;
  if (ended_) return false;
  if (!flows_started_) {
    flows_started_ = true;
    std::string columns = "SELECT STATION_NUMBER, YEAR, MONTH, NO_DAYS";
    for (int d = 1; d <= 31; ++d) columns += ", FLOW" + std::to_string(d) + ", FLOW_SYMBOL" + std::to_string(d);
    if (!for_stations(flows_, columns + " FROM DLY_FLOWS WHERE STATION_NUMBER IN (",
                      ") ORDER BY STATION_NUMBER, YEAR, MONTH", [](const Station&) { return true; })) {
      ended_ = true;
      return false;
    }
  }
  pending_ = step(flows_);
  ended_ = !pending_;
  return pending_;
}

std::string_view HydatReader::row_number() {
  const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(flows_.st, 0));
  return {id == nullptr ? "" : id, static_cast<std::size_t>(sqlite3_column_bytes(flows_.st, 0))};
}

std::string HydatReader::where(int year, int month) const {
  std::string w = "DLY_FLOWS, " + number_ + " " + std::to_string(year) + "-";
  rec::put_int_plain(w, month, 2);
  return w;
}

Station* HydatReader::next_station() {
  // What is left of the station before is passed over.
  Day day;
  while (next_day(day)) {
  }
  for (;;) {
    if (!next_row()) {
      station_ = nullptr;
      return nullptr;
    }
    number_ = row_number();
    station_ = stations_.find(number_);
    month_.days = 0;
    at_ = 0;
    if (station_ != nullptr) return station_;
    while (next_day(day)) {
    }
  }
}

bool HydatReader::next_day(Day& day) {
  for (;;) {
    while (at_ < month_.days) {
      const auto k = static_cast<std::size_t>(at_++);
      if (!month_.has[k]) continue;
      day.date = make_date(month_.year, month_.month, at_);
      day.value = month_.value[k];
      day.symbol = month_.symbol[k];
      if (station_ != nullptr) share_of(*station_, source_).flows.add(day.date);
      return true;
    }
    // The station's next month: its row, and any row of the same month after it.
    if (!next_row() || row_number() != number_) return false;
    month_.days = 0;
    at_ = 0;
    take_row();
    const int year = month_.year, month = month_.month;
    while (next_row() && row_number() == number_ && sqlite3_column_int64(flows_.st, 1) == year &&
           sqlite3_column_int64(flows_.st, 2) == month)
      take_row();
  }
}

// Takes the waiting row into the month: its days replace those of an earlier row of the month.
void HydatReader::take_row() {
  Statement& s = flows_;
  pending_ = false;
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
  std::int64_t year = 0, month = 0, no_days = 0;
  if (!whole(1, year) || !whole(2, month) || year < 1 || year > 9999 || month < 1 || month > 12)
    fail("DLY_FLOWS, " + number_ + ": a row whose YEAR \"" + text(s, 1) + "\" and MONTH \"" + text(s, 2) +
         "\" are no year and month");
  const int y = static_cast<int>(year), mo = static_cast<int>(month);
  // Day d of a row exists only up to NO_DAYS, and only if the month has it.
  int days = days_in_month(y, mo);
  if (sqlite3_column_type(s.st, 3) != SQLITE_NULL) {
    if (!whole(3, no_days)) fail(where(y, mo) + ": NO_DAYS \"" + text(s, 3) + "\" is not a whole number");
    if (no_days < days) days = static_cast<int>(no_days < 0 ? 0 : no_days);
  }
  // Values on days the month has but NO_DAYS leaves out stay out, as NO_DAYS says; the
  // station's warning names them.
  if (station_ != nullptr) {
    PastNoDays past{y, mo, no_days, 0};
    for (int d = days; d < days_in_month(y, mo); ++d)
      if (sqlite3_column_type(s.st, 4 + 2 * d) != SQLITE_NULL) past.days |= std::uint32_t{1} << d;
    if (past.days != 0) share_of(*station_, source_).past_no_days.push_back(past);
  }
  Month& m = month_;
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
    m.symbol[k].assign(symbol == nullptr ? "" : symbol, static_cast<std::size_t>(sqlite3_column_bytes(s.st, column + 1)));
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
    const int type = sqlite3_column_type(s.st, column);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return false;
    v = static_cast<float>(sqlite3_column_double(s.st, column));
    return true;
  };
  const auto degrees = [&](int column, double limit, float& v) {
    double d = 0;
    std::string what;
    if (!coordinate(s.st, column, limit, d, what)) return false;
    v = static_cast<float>(d);
    return true;
  };
  while (step(s)) {
    CatalogueStation& c = stations.emplace_back();
    c.id = text(s, 0);
    c.key = station_key(c.id);
    c.name = blank_controls(text(s, 1));
    c.province = blank_controls(text(s, 2));
    c.status = blank_controls(text(s, 3));
    c.located = degrees(4, 90.0, c.latitude) && degrees(5, 180.0, c.longitude);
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
      const std::int64_t first = sqlite3_column_int64(r.st, 2);
      const std::int64_t last = sqlite3_column_type(r.st, 3) == SQLITE_NULL ? first : sqlite3_column_int64(r.st, 3);
      // Years of no calendar, or a range that ends before it begins, tell nothing.
      if (first < 1 || last > 9999 || first > last) continue;
      if (span.first == 0 || first < span.first) span.first = static_cast<int>(first);
      if (span.last == 0 || last > span.last) span.last = static_cast<int>(last);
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

}  // namespace hydat_detail

using hydat_detail::HydatReader;
using hydat_detail::file_name_for_sqlite;
using hydat_detail::sqlite_message;

HydatDatabase& HydatDatabase::operator=(HydatDatabase&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

HydatDatabase::~HydatDatabase() { sqlite3_close(db_); }

HydatDatabase open_hydat(const std::string& path, const std::string& shown) {
  // SQLite reads the pages it needs where the file lies: bytes that come once, through a pipe,
  // are none it can read.
  int fd = -1;
  if (path == "-") throw rec::Failure(shown + ": " + std::string(kHydatNotAStream));
  if (int err = host::open_read(path, fd); err != 0) throw rec::Failure(shown + ": cannot open: " + std::strerror(err));
  const bool disk_file = host::is_disk_file(fd);
  host::close(fd);
  if (!disk_file) throw rec::Failure(shown + ": " + std::string(kHydatNotAStream));
  HydatDatabase database;
  // One thread uses the connection: no lock taken around each of the many column reads.
  if (sqlite3_open_v2(file_name_for_sqlite(path).c_str(), &database.db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    throw rec::Failure(shown + ": cannot open as a database: " + sqlite_message(database.db_));
  // Another program may hold the archive locked for a moment (a second import or search reading it
  // on Windows, a tool updating it): waited for, not taken for an archive that cannot be read.
  sqlite3_busy_timeout(database.db_, hydat_detail::kHydatBusyMilliseconds);
  return database;
}

std::vector<CatalogueStation> read_hydat_catalogue(const std::string& path, const std::string& shown) {
  StationSet none;  // the catalogue is read for no table's stations
  HydatReader hydat(path, shown, -1, none);
  return hydat.catalogue();
}

HydatSource::HydatSource(const std::string& path, const std::string& shown, int source, StationSet& stations)
    : reader_(std::make_unique<HydatReader>(path, shown, source, stations)) {}
HydatSource::~HydatSource() = default;
HydatSource::HydatSource(HydatSource&&) noexcept = default;
HydatVersion HydatSource::version() { return reader_->version(); }
void HydatSource::names_and_locations() { reader_->names_and_locations(); }
Station* HydatSource::next_station() { return reader_->next_station(); }
bool HydatSource::next(Day& day) { return reader_->next_day(day); }
void HydatSource::levels() { reader_->levels(); }

std::string_view sqlite_version() { return sqlite3_libversion(); }
