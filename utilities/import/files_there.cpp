#include "import/files_there.h"

#include <cstring>

#include "host/host_files.h"
#include "import/csv_source.h"
#include "import/station_days.h"
#include "records/input.h"
#include "records/out_file.h"
#include "records/source.h"
#include "stations/station_layout.h"

namespace {

class HeldDays final : public StationDays {
 public:
  explicit HeldDays(DaySet& held) : held_(held) {}
  void begin(Station&, int) override {}
  void day(Date date, float, std::string_view) override { held_.add(date); }
  void end() override {}

 private:
  DaySet& held_;
};

// True when a line starts with the station's identifier, its letter case aside, as its first
// field or its first characters. A line that cannot be read counts as one.
bool holds_lines_of(rec::FileRecords& records, const Station& station) {
  StationSet one;
  one.add(station.rows.front());
  const std::string_view id = without_blanks(station.id.view());
  std::string_view line;
  for (;;) {
    const int got = records.next(line);
    if (got == 0) return false;
    if (got != 1) return true;
    if (one.find(line.substr(0, line.find(',')))) return true;
    if (line.size() >= id.size() && station_key(line.substr(0, id.size())) == station.key) return true;
  }
}

// The days with a value of a file in the layout the import writes, the daily export's or the
// Flow_ file's, read in one pass: every line of the station spells its identifier as the file's
// first line of it does and comes in date order, its PARAM is 1, its value empty or a number.
// False, with held as it stands, at the first line that is not so: the file is then read as a
// source is.
bool read_plain_days(rec::FileRecords& records, const Station& station, bool flow_file, DaySet& held) {
  StationSet one;
  one.add(station.rows.front());
  std::string id;  // as the file spells it
  Date last = 0;
  std::string_view line;
  for (;;) {
    const int got = records.next(line);
    if (got == 0) return true;
    if (got != 1) return false;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || line.substr(0, comma) != id) {
      if (one.find(line.substr(0, comma)) == nullptr) continue;  // no line of the station
      if (!id.empty()) return false;
      id = line.substr(0, comma);
    }
    std::string_view rest = line.substr(comma + 1);
    if (!flow_file) {
      if (!rest.starts_with("1,")) return false;
      rest.remove_prefix(2);
    }
    Date date = 0;
    if (rest.size() < 11 || rest[10] != ',' || !parse_date(rest.substr(0, 10), flow_file ? '-' : '/', date) ||
        date <= last)
      return false;
    last = date;
    rest.remove_prefix(11);
    const std::string_view value = rest.substr(0, rest.find(','));
    float v = 0.0f;
    if (value.empty()) continue;
    if (rec::parse_real(value, v) != 0) return false;
    held.add(date);
  }
}

}  // namespace

void learn_file_there(StationFile& file, const Station& station) {
  if (file.read) return;
  file.read = true;
  int fd = -1;
  if (int err = open_input(file.name, fd); err != 0) {
    file.unreadable = "cannot open: " + std::string(std::strerror(err));
    return;
  }
  rec::FileRecords records;
  records.attach(fd, file.name, true);
  records.read_ahead(kLayoutBytes);
  const StationLayout layout = recognise_layout(records.buffered()).layout;
  switch (layout) {
    case StationLayout::daily_export:
    case StationLayout::flow_file:
      // The files the import writes are read the quick way; any other shape as a source is.
      if (read_plain_days(records, station, layout == StationLayout::flow_file, file.held)) return;
      file.held = DaySet();
      records.close();
      if (int err = open_input(file.name, fd); err != 0) {
        file.unreadable = "cannot open: " + std::string(std::strerror(err));
        return;
      }
      records.attach(fd, file.name, true);
      [[fallthrough]];
    case StationLayout::web_service:
    case StationLayout::month_columns: {
      // Only this station's lines: the file may hold other stations' too.
      StationSet one;
      one.add(station.rows.front());
      HeldDays held(file.held);
      try {
        read_csv_records(records, file.name, layout, -1, one, held);
      } catch (const rec::Failure& failure) {
        file.unreadable = failure.what();
        file.held = DaySet();
      }
      return;
    }
    case StationLayout::unknown:
      // Whatever else it holds, a file without a line of the station holds no day of it: the run
      // too takes only lines that start with the identifier.
      if (holds_lines_of(records, station)) file.unreadable = "lines of the station in no layout tarnex import reads";
      return;
    case StationLayout::utf16:
      file.unreadable = "UTF-16 text";
      return;
    case StationLayout::sqlite:
      file.unreadable = "an SQLite database";
      return;
  }
}
