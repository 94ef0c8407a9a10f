/*
 * Builds the rows that tell where station files came from and appends them to the record in the
 * working directory. open() looks at the file that is there and settles the line end and what must
 * go before the first row; add() only gathers rows in memory; write() sends them out in one piece
 * and syncs. When open() finds no file, the descriptor stays negative and write() makes the file.
 * Errors leave as rec::Failure.
 */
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

// The text in after tells the user what became of the station files, which differs between a
// failure in open() and one in write().
[[noreturn]] void fail(int err, std::string_view after) {
  throw rec::Failure("cannot write " + kName + ": " + std::strerror(err) + std::string(after));
}

// The texts of the file's sources that are archives (what), or all of them, "; " between them.
template <class What>
std::string joined(const StationFile& file, const std::vector<RecordedSource>& sources, bool archives_only,
                   What what) {
  std::string text;
  for (const FileShare& share : file.from) {
    // share.source is an index into sources, so the caller must pass the list the shares were
    // numbered by.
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
  // std::tm counts years from 1900 and months from 0: 126 and 2 give 2026-03.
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
  // With no archive among the file's sources this cell and the next are empty, but their commas
  // stay, so the later columns keep their places.
  row += ',' + csv_cell(joined(file, sources, true, [](const RecordedSource& s) { return s.version.version; }));
  row += ',' + csv_cell(joined(file, sources, true, [](const RecordedSource& s) { return s.version.date; }));
  row += ',';
  put_date(row, file.span.first, '-');
  row += ',';
  put_date(row, file.span.last, '-');
  row += ',';
  rec::put_int_plain(row, file.span.days);
  // The order of the last five columns in kImportRecordHeader; change both together.
  for (std::uint8_t symbol : {kEstimated, kPartialDay, kIce, kDry, kOtherSymbol}) {
    row += ',';
    rec::put_int_plain(row, file.by_symbol[symbol]);
  }
  return row;
}

ImportRecord::~ImportRecord() {
  if (fd_ >= 0) host::close(fd_);
}

namespace {

// What the record there holds decides what goes before the rows: its first line end, whether it
// is empty, its last byte. ENOENT when it is not there.
int look_at_record(bool& empty, char& last, std::string& line_end) {
  empty = true;
  last = '\n';
  int fd = -1;
  if (int err = host::open_read(kName, fd); err != 0) return err;
  char buffer[65536];
  char before = '\0';
  for (;;) {
    std::size_t got = 0;
    if (int err = host::read(fd, buffer, sizeof buffer, got); err != 0) {
      host::close(fd);
      return err;
    }
    if (got == 0) break;
    for (std::size_t k = 0; line_end.empty() && k < got; ++k) {
      // The CR may have been the last byte of the block before: with LF at k = 0, before holds
      // that byte and the pair is still seen as CR LF.
      if (buffer[k] == '\n') line_end = (k > 0 ? buffer[k - 1] : before) == '\r' ? "\r\n" : "\n";
    }
    empty = false;
    // The reading goes on to the file's end even when the line end is known, since the last byte
    // is needed too.
    before = last = buffer[got - 1];
  }
  host::close(fd);
  return 0;
}

}  // namespace

void ImportRecord::open() {
  constexpr std::string_view kNothingChanged = "; no station file was changed";
  bool empty = true;
  char last = '\n';
  if (int err = look_at_record(empty, last, line_end_); err == ENOENT) {
    // Made with its first rows, never before: an import that writes none leaves no record, and
    // one made meanwhile by another import is appended to, not removed.
    line_end_ = rec::kLineEnd;
    return;
  } else if (err != 0) {
    fail(err, kNothingChanged);
  }
  if (line_end_.empty()) line_end_ = rec::kLineEnd;
  if (int err = host::open_append(kName, fd_); err != 0) {
    fd_ = -1;
    fail(err, kNothingChanged);
  }
  // An empty file gets the header, one ending in "other row" without a line end gets that line
  // end, and one ending in LF gets nothing.
  before_rows_ = empty ? std::string(kImportRecordHeader) + line_end_ : last != '\n' ? line_end_ : std::string();
}

void ImportRecord::add(const std::string& row) {
  pending_ += row;
  pending_ += line_end_;
  ++rows_;
}

void ImportRecord::write() {
  if (rows_ == 0) return;
  constexpr std::string_view kInPlace = "; the station files are in place, their rows may be missing from it";
  if (fd_ < 0) {
    // Not there at open: made now with its header, or, made meanwhile by another import, taken
    // as it is.
    if (int err = host::create_new(kName, fd_); err == 0) {
      before_rows_ = std::string(kImportRecordHeader) + line_end_;
    } else if (err != EEXIST) {
      fd_ = -1;
      fail(err, kInPlace);
    } else {
      bool empty = true;
      char last = '\n';
      std::string line_end;
      if (int look_err = look_at_record(empty, last, line_end); look_err != 0) fail(look_err, kInPlace);
      if (int open_err = host::open_append(kName, fd_); open_err != 0) {
        fd_ = -1;
        fail(open_err, kInPlace);
      }
      before_rows_ = empty ? std::string(kImportRecordHeader) + line_end_ : last != '\n' ? line_end_ : std::string();
    }
  }
  // One buffer for both, so header and rows go out in a single host::write. Clearing before_rows_
  // keeps a second write() from repeating the header.
  pending_.insert(0, before_rows_);
  before_rows_.clear();
  const int err = host::write(fd_, pending_.data(), pending_.size());
  // Cleared before err is looked at: after a failed write the rows are dropped, and a further
  // write() without new rows returns at once instead of appending them again.
  pending_.clear();
  rows_ = 0;
  if (err != 0) fail(err, kInPlace);
  if (int sync_err = host::sync(fd_); sync_err != 0) fail(sync_err, kInPlace);
}
