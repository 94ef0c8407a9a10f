#include "import/station_writer.h"

#include <cstring>

#include "records/format.h"
#include "records/out_file.h"

namespace {

constexpr std::string_view kDailyHeader = " ID,PARAM,Date,Flow,SYM\r\n";
constexpr std::string_view kFillHeader = "ID,Date,Flow\r\n";

}  // namespace

void StationWriter::begin(Station& station, int source) {
  station_ = &station;
  source_ = source;
  days_ = 0;
  month_ = 0;
  open_.clear();
}

void StationWriter::open_files() {
  for (StationFile& f : station_->files) {
    if (f.keep) continue;
    if (files_.size() <= open_.size()) files_.push_back(std::make_unique<YearFile>());
    YearFile& file = *files_[open_.size()];
    if (int err = file.open(f.name); err != 0) throw rec::Failure("cannot write " + f.name + ": " + std::strerror(err));
    file.out().buffer() += fill_ ? kFillHeader : kDailyHeader;
    open_.push_back(&f);
  }
}

void StationWriter::day(Date date, float value, std::string_view symbol) {
  if (days_ == 0) {
    open_files();
    first_ = date;
  }
  last_ = date;
  ++days_;
  // The line up to the day is the same for the days of a month.
  if (date / 100 != month_) {
    month_ = date / 100;
    const char separator = fill_ ? '-' : '/';
    prefix_ = fill_ ? "," : ",1,";
    rec::put_int_plain(prefix_, year_of(date), 4);
    prefix_ += separator;
    rec::put_int_plain(prefix_, month_of(date), 2);
    prefix_ += separator;
  }
  rest_ = prefix_;
  rec::put_int_plain(rest_, day_of(date), 2);
  rest_ += ',';
  rec::put_real_decimal(rest_, value);
  if (!fill_) {
    rest_ += ',';
    // A line end in a symbol would split the day's line.
    for (char c : symbol)
      if (c != '\r' && c != '\n') rest_ += c;
  }
  rest_ += "\r\n";
  for (std::size_t k = 0; k < open_.size(); ++k) {
    rec::OutFile& out = files_[k]->out();
    out.buffer() += open_[k]->id.view();
    out.buffer() += rest_;
    out.written();
  }
}

void StationWriter::end() {
  Station* const station = station_;
  station_ = nullptr;
  if (station == nullptr || days_ == 0) return;
  for (std::size_t k = 0; k < open_.size(); ++k) open_[k]->file = files_[k]->finish();
  open_.clear();
  station->source = source_;
  station->first = first_;
  station->last = last_;
  station->days = days_;
}
