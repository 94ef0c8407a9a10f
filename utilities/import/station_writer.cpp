#include "import/station_writer.h"

#include "host/host.h"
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
  open_ = false;
}

void StationWriter::open_file() {
  if (station_->keep) return;
  if (int err = file_.open(station_->file_name); err != 0)
    throw rec::Failure("cannot write " + station_->file_name + ": " + host::error_text(err));
  file_.out().buffer() += fill_ ? kFillHeader : kDailyHeader;
  open_ = true;
}

void StationWriter::day(Date date, float value, std::string_view symbol) {
  if (days_ == 0) {
    open_file();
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
  if (!open_) return;
  rec::OutFile& out = file_.out();
  out.buffer() += station_->id.view();
  out.buffer() += rest_;
  out.written();
}

void StationWriter::end() {
  Station* const station = station_;
  station_ = nullptr;
  if (station == nullptr || days_ == 0) return;
  if (open_) station->file = file_.finish();
  open_ = false;
  station->source = source_;
  station->first = first_;
  station->last = last_;
  station->days = days_;
}
