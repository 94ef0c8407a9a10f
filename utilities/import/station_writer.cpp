/*
 * Turns the days of one station into the lines of its file and hands the finished file back
 * through StationFile. Calls go begin, day for each date, end, then begin again for the next
 * station. The file is opened with the first day, so a station without days leaves its StationFile
 * untouched.
 */
#include "import/station_writer.h"

#include "host/host.h"
#include "records/format.h"
#include "records/out_file.h"
#include "state/day_symbols.h"

namespace {

constexpr std::string_view kDailyHeader = " ID,PARAM,Date,Flow,SYM\r\n";
constexpr std::string_view kFlowHeader = "ID,Date,Flow,SYM\r\n";

bool plain_in_symbol(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '+' || c == '#';
}

}  // namespace

void put_symbol(std::string& line, std::string_view symbol) {
  // Each byte is judged by itself, so a character of two bytes in UTF-8 becomes two underscores.
  for (char c : symbol_text(symbol)) line += plain_in_symbol(c) ? c : '_';
}

void StationWriter::begin(const Station& station, StationFile& file) {
  station_ = &station;
  file_ = &file;
  month_ = 0;
  open_ = false;
}

void StationWriter::day(const Day& day) {
  if (!open_) {
    if (int err = out_.open(file_->name); err != 0)
      throw rec::Failure("cannot write " + file_->name + ": " + host::error_text(err));
    out_.out().buffer() += flow_file_ ? kFlowHeader : kDailyHeader;
    open_ = true;
  }
  // The line up to the day is the same for the days of a month.
  if (day.date / 100 != month_) {
    // Dates are yyyymmdd: 20240305 gives month_ 202403 and the daily prefix ",1,2024/03/", and
    // each day then adds just its own "05".
    month_ = day.date / 100;
    const char separator = flow_file_ ? '-' : '/';
    prefix_ = flow_file_ ? "," : ",1,";
    rec::put_int_plain(prefix_, year_of(day.date), 4);
    prefix_ += separator;
    rec::put_int_plain(prefix_, month_of(day.date), 2);
    prefix_ += separator;
  }
  std::string& line = out_.out().buffer();
  line += station_->id.view();
  line += prefix_;
  rec::put_int_plain(line, day_of(day.date), 2);
  line += ',';
  rec::put_real_decimal(line, day.value);
  line += ',';
  put_symbol(line, day.symbol);
  line += "\r\n";
  out_.out().written();
}

void StationWriter::end() {
  if (open_) {
    file_->file = out_.finish();
    file_->written = true;
  }
  open_ = false;
  station_ = nullptr;
  file_ = nullptr;
}
