// Where records come from: a file or standard input read in large blocks, bytes already in
// memory, or one in-memory line.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rec {

// next(): 1 with the record in rec (valid until the next call), 0 at end of file,
// or a positive error number when the read fails.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int next(std::string_view& rec) = 0;
  long records_read() const { return records_read_; }
  // What error reports call the source: a file name or "standard input".
  virtual std::string_view name() const = 0;

 protected:
  long records_read_ = 0;
};

// Whether the first bytes of a text end its lines in CR alone, as a spreadsheet's "Macintosh"
// CSV does: they hold a CR and no LF. A file is told by its first kLineEndHead bytes, so that
// everyone who reads it tells alike.
inline constexpr std::size_t kLineEndHead = std::size_t{1} << 18;
bool lines_end_in_cr(std::string_view head);

// Lines of a file descriptor. A record ends at LF; a CR right before the LF is not part of
// it; a last line without a line end is a record.
class FileRecords : public RecordSource {
 public:
  FileRecords() = default;
  FileRecords(const FileRecords&) = delete;
  FileRecords& operator=(const FileRecords&) = delete;
  ~FileRecords() override;

  // Takes ownership of fd when owned is true (closed by close() or the destructor).
  void attach(int fd, std::string name, bool owned);
  bool is_open() const { return fd_ >= 0; }
  // Closes the descriptor; returns 0 or the error number of a failed close.
  int close();
  // True when no further record can be had (end of file reached and every line delivered).
  bool at_end() { return (fd_ < 0 || begin_ == end_) && at_end_reading(); }

  // A whole record already in the buffer is delivered here; anything else reads on.
  int next(std::string_view& rec) final {
    if (fd_ >= 0 && pending_error_ == 0 && whole_line(rec)) return 1;
    return next_reading(rec);
  }
  std::string_view name() const override { return name_; }

  // For a text that a person saves from a spreadsheet: when its first bytes end their lines in
  // CR alone (lines_end_in_cr), its records end at CR from here on. Whether they do. Called
  // before the first record is read.
  bool end_records_at_lone_cr();

  // Reads the rest of the file into memory, up to about cap bytes more, so that its records
  // can then be had without reading. True when that reached the end of the file; otherwise
  // reading goes on from where it stopped, and a read that failed fails at the same point of
  // the records as it would have without reading ahead.
  bool read_ahead(std::size_t cap);
  // The bytes read and not yet delivered as records: after read_ahead, what comes next.
  std::string_view buffered() const { return {buf_.data() + begin_, end_ - begin_}; }
  // A place among the records of a file read whole, to read them again from there.
  struct Mark {
    std::size_t begin = 0;
    long records_read = 0;
  };
  Mark mark() const { return {begin_, records_read_}; }
  void rewind(const Mark& m) {
    begin_ = m.begin;
    records_read_ = m.records_read;
  }

 private:
  int fill();  // reads more bytes; 0 on success or end of file, else an error number
  // Delivers the next record when its line end is in the buffer.
  bool whole_line(std::string_view& rec) {
    const char* start = buf_.data() + begin_;
    const void* lf = std::memchr(start, line_end_, end_ - begin_);
    if (lf == nullptr) return false;
    std::size_t len = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    begin_ += len + 1;
    if (len > 0 && start[len - 1] == '\r') --len;
    rec = std::string_view(start, len);
    ++records_read_;
    return true;
  }
  bool at_end_reading();
  int next_reading(std::string_view& rec);

  int fd_ = -1;
  char line_end_ = '\n';  // the byte that ends a record
  bool owned_ = false;
  bool eof_ = false;
  int pending_error_ = 0;  // a read error met by at_end(), for next() to report
  int deferred_error_ = 0;  // a read error met reading ahead, for the next fill to report
  std::string name_;
  std::vector<char> buf_;
  std::size_t begin_ = 0;  // first byte not yet delivered
  std::size_t end_ = 0;    // one past the last byte read
};

// Lines of bytes in memory, cut as FileRecords cuts a file's: a record ends at LF, a CR right
// before the LF is not part of it, a last line without a line end is a record. The bytes must
// outlive the records.
class MemoryRecords final : public RecordSource {
 public:
  MemoryRecords(std::string_view bytes, std::string name) : rest_(bytes), name_(std::move(name)) {}
  int next(std::string_view& rec) override {
    if (rest_.empty()) return 0;
    const std::size_t lf = rest_.find('\n');
    rec = rest_.substr(0, lf);
    if (lf == std::string_view::npos) {
      rest_ = std::string_view();
    } else {
      rest_.remove_prefix(lf + 1);
      if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    }
    ++records_read_;
    return 1;
  }
  std::string_view name() const override { return name_; }

 private:
  std::string_view rest_;
  std::string name_;
};

// One in-memory record (the LINE buffer): a read that needs a second record meets end of file.
class SingleRecord final : public RecordSource {
 public:
  explicit SingleRecord(std::string_view rec) : rec_(rec) {}
  int next(std::string_view& rec) override {
    if (used_) return 0;
    used_ = true;
    ++records_read_;
    rec = rec_;
    return 1;
  }
  std::string_view name() const override { return "LINE"; }

 private:
  std::string_view rec_;
  bool used_ = false;
};

}  // namespace rec
