/*
 * Keeps a station's days in one stream per begin, which day fills and end drops if empty;
 * Stream::next later hands them out once, in stored order.
 */
#include "import/gathered_days.h"

void GatheredDays::begin(Station& station, int source) {
  station_ = &station;
  source_ = source;
  by_station_[index(station)].emplace_back().source_ = source;
}

void GatheredDays::day(Date date, float value, std::string_view symbol) {
  Stream& s = by_station_[index(*station_)].back();
  // The offset is taken before the symbol is appended: after "A" and an empty symbol, "E" gets
  // offset 1, size 1.
  s.days_.push_back({date, value, static_cast<std::uint32_t>(s.symbols_.size()), static_cast<std::uint32_t>(symbol.size())});
  s.symbols_ += symbol;
  share_of(*station_, source_).flows.add(date);
}

void GatheredDays::end() {
  // A station whose lines held no value gave no day: no stream of it.
  std::vector<Stream>& streams = by_station_[index(*station_)];
  if (streams.back().days_.empty()) streams.pop_back();
  station_ = nullptr;
}

bool GatheredDays::Stream::next(Day& day) {
  if (at_ >= days_.size()) return false;
  const Stored& s = days_[at_++];
  day.date = s.date;
  day.value = s.value;
  day.symbol = std::string_view(symbols_).substr(s.symbol_at, s.symbol_size);
  return true;
}
