#include "import/files_there.h"

#include <cstring>

#include "host/host_files.h"
#include "import/csv_source.h"
#include "import/station_days.h"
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
