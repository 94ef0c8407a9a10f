// The import's CSV reader over a download in memory, for a table of the stations the seeds
// name (one spelled in lower case), its days handed to something that writes nothing but checks
// what it is given: each station at most once, its days real days of the calendar, each later
// than the one before, each value a finite number; nothing at all when a line stops the read.
// The layout is told from the bytes, as the import tells it.
#include "checks.h"

#include <stdexcept>

#include "import/csv_source.h"
#include "import/station_days.h"
#include "records/out_file.h"

namespace {

const std::string kShown = "download.csv";

class CheckedDays final : public StationDays {
 public:
  explicit CheckedDays(StationSet& stations) : stations_(stations), begun_(stations.all().size(), false) {}

  void begin(Station& station, int source) override {
    fuzz::check(open_ == nullptr, "a station begun before the last one ended");
    fuzz::check(source == 0, "the days of another source");
    const std::size_t k = static_cast<std::size_t>(&station - stations_.all().data());
    fuzz::check(k < begun_.size(), "a station not of the table");
    fuzz::check(!begun_[k], "a station begun twice");
    begun_[k] = true;
    open_ = &station;
    last_ = 0;
    ++stations_begun;
  }
  void day(Date date, float value, std::string_view symbol) override {
    fuzz::check(open_ != nullptr, "a day outside a station");
    const int y = year_of(date), m = month_of(date), d = day_of(date);
    fuzz::check(y >= 1 && y <= 9999 && d >= 1 && d <= days_in_month(y, m),
                "no day of the calendar: " + std::to_string(date));
    fuzz::check(date > last_, "day " + std::to_string(date) + " after " + std::to_string(last_));
    fuzz::check(std::isfinite(value), "a value that is no finite number");
    fuzz::check(symbol.find(',') == std::string_view::npos, "a symbol holding a comma");
    last_ = date;
    ++days;
  }
  void end() override {
    fuzz::check(open_ != nullptr, "an end without a begin");
    open_ = nullptr;
  }
  bool ended() const { return open_ == nullptr; }

  long stations_begun = 0;
  long days = 0;

 private:
  StationSet& stations_;
  std::vector<bool> begun_;
  Station* open_ = nullptr;
  Date last_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StationLayout layout = recognise_layout(bytes).layout;
  if (layout != StationLayout::web_service && layout != StationLayout::daily_export &&
      layout != StationLayout::month_columns)
    return 0;

  StationSet stations;
  long line = 0;
  for (std::string_view id : {"08MF005", "04JD005", "05OJ010", "08ha011"})
    stations.add({rec::Text<7>(id), 0.0f, 0.0f, ++line});
  CheckedDays days(stations);
  try {
    read_csv_bytes(bytes, kShown, layout, 0, stations, days);
  } catch (const rec::Failure& failure) {
    const std::string_view what = failure.what();
    fuzz::check(what.starts_with(kShown + ", line "), "a failure that names no line: " + std::string(what));
    fuzz::check(days.stations_begun == 0, "days handed on before a line stopped the read");
    return 0;
  }
  fuzz::check(days.ended(), "a station not ended");
  const long lines = static_cast<long>(fuzz::split_records(bytes).size());
  fuzz::check(days.days <= 12 * lines, "more days than the lines hold");
  return 0;
}
