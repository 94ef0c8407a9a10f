// Buffered output of records to a file descriptor: records are formatted straight into one
// large buffer that is written out in big blocks, never per line.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "records/format.h"

namespace rec {

// A read, write, open or close whose status no caller tests failed: the run cannot go on.
// The message names the file, the line where known and what went wrong.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OutFile {
 public:
  OutFile() { buf_.reserve(kFlushAt + 4096); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();

  // Takes fd (closed by close() when owned). With truncate_on_first_write the file keeps its
  // old content until the first record is written out.
  void attach(int fd, std::string name, bool owned, bool truncate_on_first_write = false);
  // Writes out every record at once (the console, so progress shows as it happens).
  void set_line_buffered(bool on) { line_buffered_ = on; }
  // Keeps every record in memory, written out by nothing but release(); discard() drops them
  // (a quiet console, shown only when the run fails).
  void hold() { held_ = true; }
  void release() {
    held_ = false;
    flush();
  }
  void discard() {
    held_ = false;
    buf_.clear();
  }
  // Records written to a file that is not open are dropped.
  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  void list(std::span<const Item> items) {
    write_list(buf_, items);
    written();
  }
  void list(Items items) { list(std::span<const Item>(items.begin(), items.size())); }
  void formatted(const Layout& layout, std::span<const Item> items) {
    write_formatted(buf_, layout, items);
    written();
  }
  void formatted(const Layout& layout, Items items) {
    formatted(layout, std::span<const Item>(items.begin(), items.size()));
  }
  // Records made elsewhere, each ending in kLineEnd, written as if one after the other: the
  // buffer is written out after the same records as it would have been then.
  void records(std::string_view text);
  // Writes out the buffer, then records made elsewhere straight from where they are, not
  // copied into the buffer: for a file whose writes nobody sees until it is complete (a yearly
  // file's temporary file), where it does not matter after which record the buffer goes out.
  void direct(std::string_view text);
  // For writers that format a record straight into the buffer; call written() after.
  std::string& buffer() { return buf_; }
  void written() {
    if (!held_ && (line_buffered_ || buf_.size() >= kFlushAt)) flush();
  }

  // Writes out the buffer; throws Failure naming the file when the write fails.
  void flush();
  // Writes out the buffer and forces the file's data to the disk; throws Failure naming the
  // file when either fails.
  void sync();
  // Flushes and closes; throws Failure when either fails.
  void close();
  // Closes without writing the buffer (for a file being abandoned).
  void abandon();

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  int fd_ = -1;
  bool owned_ = false;
  bool truncate_pending_ = false;
  bool line_buffered_ = false;
  bool held_ = false;
  std::string name_;
  std::string buf_;
};

}  // namespace rec
