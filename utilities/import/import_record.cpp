#include "import/import_record.h"

#include <cerrno>
#include <cstring>

#include "host/host.h"
#include "import/station_list.h"
#include "records/format.h"
#include "records/line_end.h"
#include "records/out_file.h"

namespace {

const std::string kName(kImportRecordName);

[[noreturn]] void fail(int err, std::string_view after) {
  throw rec::Failure("cannot write " + kName + ": " + std::strerror(err) + std::string(after));
}

// The texts of the file's sources that are archives (what), or all of them, "; " between them.
template <class What>
std::string joined(const StationFile& file, const std::vector<RecordedSource>& sources, bool archives_only,
                   What what) {
  std::string text;
  for (const FileShare& share : file.from) {
    const RecordedSource& source = sources[static_cast<std::size_t>(share.source)];
    if (archives_only && !source.archive) continue;
    if (!text.empty()) text += "; ";
    text += what(source);
  }
  return text;
}

}  // namespace

std::string record_time(const std::tm& t) {
  std::string text;
  rec::put_int_plain(text, t.tm_year + 1900, 4);
  text += '-';
  rec::put_int_plain(text, t.tm_mon + 1, 2);
  text += '-';
  rec::put_int_plain(text, t.tm_mday, 2);
  text += ' ';
  rec::put_int_plain(text, t.tm_hour, 2);
  text += ':';
  rec::put_int_plain(text, t.tm_min, 2);
  text += ':';
  rec::put_int_plain(text, t.tm_sec, 2);
  return text;
}

std::string import_record_row(std::string_view when, const Station& station, const StationFile& file,
                              const std::vector<RecordedSource>& sources) {
  std::string row(when);
  row += ',' + csv_cell(file.name);
  row += ',' + csv_cell(station.id.trimmed());
  row += ',' + csv_cell(joined(file, sources, false, [](const RecordedSource& s) { return s.name; }));
  row += ',' + csv_cell(joined(file, sources, true, [](const RecordedSource& s) { return s.version.version; }));
  row += ',' + csv_cell(joined(file, sources, true, [](const RecordedSource& s) { return s.version.date; }));
  row += ',';
  put_date(row, file.span.first, '-');
  row += ',';
  put_date(row, file.span.last, '-');
  row += ',';
  rec::put_int_plain(row, file.span.days);
  for (std::uint8_t symbol : {kEstimated, kPartialDay, kIce, kDry, kOtherSymbol}) {
    row += ',';
    rec::put_int_plain(row, file.by_symbol[symbol]);
  }
  return row;
}

ImportRecord::~ImportRecord() {
  if (fd_ < 0) return;
  host::close(fd_);
  if (made_ && !written_) host::remove(kName);
}

void ImportRecord::open() {
  constexpr std::string_view kNothingChanged = "; no station file was changed";
  // What the file holds decides what goes before the rows: its first line end, its last byte.
  bool empty = true;
  char last = '\n';
  int fd = -1;
  if (int err = host::open_read(kName, fd); err == ENOENT) {
    made_ = true;
  } else if (err != 0) {
    fail(err, kNothingChanged);
  } else {
    char buffer[65536];
    char before = '\0';
    for (;;) {
      std::size_t got = 0;
      if (int read_err = host::read(fd, buffer, sizeof buffer, got); read_err != 0) {
        host::close(fd);
        fail(read_err, kNothingChanged);
      }
      if (got == 0) break;
      for (std::size_t k = 0; line_end_.empty() && k < got; ++k) {
        if (buffer[k] == '\n') line_end_ = (k > 0 ? buffer[k - 1] : before) == '\r' ? "\r\n" : "\n";
      }
      empty = false;
      before = last = buffer[got - 1];
    }
    host::close(fd);
  }
  if (line_end_.empty()) line_end_ = rec::kLineEnd;
  if (int err = host::open_append(kName, fd_); err != 0) {
    fd_ = -1;
    fail(err, kNothingChanged);
  }
  if (empty) {
    pending_ = kImportRecordHeader;
    pending_ += line_end_;
  } else if (last != '\n') {
    pending_ = line_end_;
  }
}

void ImportRecord::add(const std::string& row) {
  pending_ += row;
  pending_ += line_end_;
  ++rows_;
}

void ImportRecord::write() {
  if (fd_ < 0 || rows_ == 0) return;
  constexpr std::string_view kInPlace = "; the station files are in place, their rows may be missing from it";
  const int err = host::write(fd_, pending_.data(), pending_.size());
  written_ = true;  // whatever reached the file stays
  pending_.clear();
  rows_ = 0;
  if (err != 0) fail(err, kInPlace);
  if (int sync_err = host::sync(fd_); sync_err != 0) fail(sync_err, kInPlace);
}
