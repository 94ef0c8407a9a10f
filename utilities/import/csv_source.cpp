/*
 * Reads the records of a CSV download and hands each table station's flows on in date order.
 * CsvReader::line takes one record at a time, finds its station by the first field, splits the
 * record and passes its days to add, which gathers them by station. Nothing reaches the
 * StationDays receiver before write, called once after the last record, so a failure on the way
 * leaves the receiver untouched. The station table must keep its size and order throughout, since
 * the gathered days are matched to stations by position.
 */
#include "import/csv_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "import/shown_text.h"
#include "records/format.h"
#include "records/input.h"
#include "records/out_file.h"
#include "records/source.h"

namespace {

// A day as a line gives it, kept until the whole file is read: a station's lines need not come
// in date order (month columns never do), and a later line for a day replaces an earlier one.
struct SourceDay {
  Date date = 0;
  float value = 0.0f;
  // A day without a value is kept as well: coming later in the file, it takes away the value an
  // earlier line gave for its date.
  bool has_value = false;
  std::uint32_t symbol_at = 0;  // in Gathered::symbols
  std::uint32_t symbol_size = 0;
};

// One station's flow days in file order, their symbols end to end in one string. Days marked B and
// then E make symbols "BE", the first day at 0 with size 1, the second at 1 with size 1.
struct Gathered {
  std::vector<SourceDay> days;
  std::string symbols;
};

std::string_view clean(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // A lone quotation mark is both front and back; the size test keeps it from being cut as a pair.
  // Blanks inside the quotes stay.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// The text before a '/' ("discharge/débit"), blanks aside, in ASCII lower case, compared.
bool parameter_is(std::string_view field, std::string_view name) {
  // Without a '/', find gives npos and the whole field is compared. Only the field is lowered, so
  // name must come in lower case.
  field = clean(field.substr(0, field.find('/')));
  if (field.size() != name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    char c = field[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[k]) return false;
  }
  return true;
}

// Lines of the series other are dropped before their date and value are parsed, so those fields
// may hold anything.
enum class Series { flow, level, other };

class CsvReader {
 public:
  // Makes one slot per station at once, so the table must be filled before. shown and stations are
  // kept by reference and must outlive the reader.
  CsvReader(const std::string& shown, StationLayout layout, int source, StationSet& stations)
      : shown_(shown), layout_(layout), source_(source), stations_(stations), gathered_(stations.all().size()) {}

  void line(std::string_view text, long number);
  void write(StationDays& days);

 private:
  // Quotes the line that line() stored last, so line_ and number_ must be set before anything is
  // parsed.
  [[noreturn]] void fail(const std::string& cause) const {
    constexpr std::size_t kShown = 100;
    std::string text = blank_controls(line_.substr(0, kShown));
    if (line_.size() > kShown) text += "...";
    throw rec::Failure(shown_ + ", line " + std::to_string(number_) + ": \"" + text + "\": " + cause);
  }
  // A field beyond the line's end reads as empty, so a line may stop before its symbol or its
  // later months. The counts checked in line() guard the fields that must be there.
  std::string_view field(std::size_t k) const { return k < count_ ? clean(fields_[k]) : std::string_view(); }
  // False for an empty field: a day without a value.
  bool value(std::size_t k, float& v) const;
  std::int64_t integer(std::size_t k, const char* what) const;
  Date date(std::size_t k, char separator) const;
  Series param(std::size_t k) const;
  void add(Station& station, Series series, Date date, bool has_value, float v, std::string_view symbol);

  const std::string& shown_;
  StationLayout layout_;
  int source_;
  StationSet& stations_;
  std::vector<Gathered> gathered_;  // by station, in the table's order
  std::string_view line_;
  long number_ = 0;
  // Room for the 29 fields of a month-columns line, 5 and then 12 pairs; fields past the 32nd are
  // not kept.
  std::array<std::string_view, 32> fields_;
  std::size_t count_ = 0;
};

// Leaves v as it was when the field is empty, so callers must go by the result and not by v.
bool CsvReader::value(std::size_t k, float& v) const {
  const std::string_view text = field(k);
  if (text.empty()) return false;
  const int status = rec::parse_real(text, v);
  if (status == rec::kOutOfRange) fail("\"" + std::string(text) + "\" is beyond the range of a 32-bit real");
  if (status != 0) fail("\"" + std::string(text) + "\" is not a number");
  return true;
}

std::int64_t CsvReader::integer(std::size_t k, const char* what) const {
  const std::string_view text = field(k);
  std::int64_t v = 0;
  if (rec::parse_int(text, v) != 0) fail(std::string(what) + " \"" + std::string(text) + "\" is not a whole number");
  return v;
}

Date CsvReader::date(std::size_t k, char separator) const {
  const std::string_view text = field(k);
  Date d = 0;
  if (!parse_date(text, separator, d)) {
    const std::string form = separator == '-' ? "yyyy-mm-dd" : "yyyy/mm/dd";
    fail("\"" + std::string(text) + "\" is not a date of the calendar written " + form);
  }
  return d;
}

// PARAM: 1 discharge, 2 water level.
Series CsvReader::param(std::size_t k) const {
  const std::int64_t p = integer(k, "PARAM");
  return p == 1 ? Series::flow : p == 2 ? Series::level : Series::other;
}

// A level leaves only a note on its station, and only if it has a value; a flow is stored with or
// without one.
void CsvReader::add(Station& station, Series series, Date date, bool has_value, float v, std::string_view symbol) {
  if (series == Series::level) {
    if (has_value) note_levels(station, source_);
    return;
  }
  if (series != Series::flow) return;
  // The station's distance from the start of the table is its slot, so it must be an element of
  // that table and no copy.
  Gathered& g = gathered_[static_cast<std::size_t>(&station - stations_.all().data())];
  SourceDay& day = g.days.emplace_back();
  day.date = date;
  day.value = v;
  day.has_value = has_value;
  // Taken before the symbol is appended. An offset stays right when the string moves as it grows,
  // which a view would not.
  day.symbol_at = static_cast<std::uint32_t>(g.symbols.size());
  day.symbol_size = static_cast<std::uint32_t>(symbol.size());
  g.symbols += symbol;
}

void CsvReader::line(std::string_view text, long number) {
  // Looked up before the line is split, so lines of other stations cost one search and cannot
  // fail, whatever they hold.
  const std::string_view first = text.substr(0, text.find(','));
  Station* station = stations_.find(first);
  if (station == nullptr) return;
  line_ = text;
  number_ = number;
  count_ = 0;
  // A comma at the end gives one more, empty field: "A,1," makes three.
  for (std::string_view rest = text; count_ < fields_.size();) {
    const std::size_t comma = rest.find(',');
    fields_[count_++] = rest.substr(0, comma);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  float v = 0.0f;
  switch (layout_) {
    case StationLayout::web_service:
    case StationLayout::daily_export: {
      // A date per line: the web service's ID,Date,Parameter,Value,Symbol or the historical
      // ID,PARAM,Date,Value,SYM.
      const bool web = layout_ == StationLayout::web_service;
      if (count_ < 4)
        fail(web ? "fewer than the 4 fields ID, Date, Parameter, Value"
                 : "fewer than the 4 fields ID, PARAM, Date, Value");
      const Series series = !web                                      ? param(1)
                            : parameter_is(fields_[2], "discharge")   ? Series::flow
                            : parameter_is(fields_[2], "water level") ? Series::level
                                                                      : Series::other;
      if (series == Series::other) return;
      const Date d = web ? date(1, '-') : date(2, '/');
      const bool has_value = value(3, v);
      add(*station, series, d, has_value, v, field(4));
      break;
    }
    case StationLayout::flow_file: {
      // ID,Date,Flow: a station file of the run's second pass, read for the days it holds.
      if (count_ < 3) fail("fewer than the 3 fields ID, Date, Flow");
      const Date d = date(1, '-');
      const bool has_value = value(2, v);
      add(*station, Series::flow, d, has_value, v, {});
      break;
    }
    case StationLayout::month_columns: {
      if (count_ < 5) fail("fewer than the 5 fields ID, PARAM, TYPE, YEAR, DD");
      const Series series = param(1);
      if (series == Series::other) return;
      const std::int64_t year = integer(3, "YEAR");
      const std::int64_t dd = integer(4, "DD");
      if (year < 1 || year > 9999) fail("YEAR " + std::to_string(year) + " is not a year from 1 to 9999");
      if (dd < 1 || dd > 31) fail("DD " + std::to_string(dd) + " is not a day of a month");
      // One line gives the same day of up to twelve months. Where the month lacks the day, its two
      // fields are not even parsed.
      for (int month = 1; month <= 12; ++month) {
        // 30 February and the like: a day the month does not have.
        if (dd > days_in_month(static_cast<int>(year), month)) continue;
        // January's value is field 5 and its symbol field 6; December's are 27 and 28.
        const std::size_t at = 5 + 2 * static_cast<std::size_t>(month - 1);
        // With an empty field v still holds an earlier month's number; has_value tells that it
        // does not count.
        const bool has_value = value(at, v);
        add(*station, series, make_date(static_cast<int>(year), month, static_cast<int>(dd)), has_value, v,
            field(at + 1));
      }
      break;
    }
    // Other layouts gather nothing, so write() then hands nothing on.
    default:
      break;
  }
}

void CsvReader::write(StationDays& days) {
  for (std::size_t s = 0; s < gathered_.size(); ++s) {
    Gathered& g = gathered_[s];
    // A station without flow lines gets no begin or end; one whose days all lack a value gets both
    // with no day between.
    if (g.days.empty()) continue;
    // The sort must be stable: lines of one date stay in file order, which the choice of the later
    // line below rests on.
    std::stable_sort(g.days.begin(), g.days.end(),
                     [](const SourceDay& a, const SourceDay& b) { return a.date < b.date; });
    days.begin(stations_.all()[s], source_);
    for (std::size_t k = 0; k < g.days.size(); ++k) {
      const SourceDay& day = g.days[k];
      if (k + 1 < g.days.size() && g.days[k + 1].date == day.date) continue;  // the later line wins
      if (day.has_value)
        days.day(day.date, day.value, std::string_view(g.symbols).substr(day.symbol_at, day.symbol_size));
    }
    days.end();
    g = Gathered();
  }
}

}  // namespace

void read_csv_records(rec::RecordSource& records, const std::string& shown, StationLayout layout, int source,
                      StationSet& stations, StationDays& days) {
  CsvReader reader(shown, layout, source, stations);
  std::string_view record;
  for (;;) {
    // 1 is a record, 0 the end, and anything else an error number.
    const int got = records.next(record);
    if (got == 0) break;
    if (got != 1) throw rec::Failure(shown + ": cannot read: " + std::strerror(got));
    reader.line(record, records.records_read());
  }
  reader.write(days);
}

void read_csv_bytes(std::string_view bytes, const std::string& shown, StationLayout layout, int source,
                    StationSet& stations, StationDays& days) {
  rec::MemoryRecords records(bytes, shown);
  read_csv_records(records, shown, layout, source, stations, days);
}
