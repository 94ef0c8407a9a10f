/*
 * Cuts a descriptor's bytes into records inside one growing buffer, where begin_ to end_ spans
 * what is read but not delivered. When next() finds no whole line there, next_reading() alternates
 * fill() with another search until a line end or the end of the file. Read errors met early, by
 * at_end() or read_ahead(), are kept and come out of next() later.
 */
#include "records/source.h"

#include <cstring>
#include <utility>

#include "host/host.h"

namespace rec {

namespace {
constexpr std::size_t kBlock = 1 << 18;
}

FileRecords::~FileRecords() { close(); }

void FileRecords::attach(int fd, std::string name, bool owned) {
  close();
  fd_ = fd;
  owned_ = owned;
  eof_ = false;
  pending_error_ = 0;
  deferred_error_ = 0;
  name_ = std::move(name);
  line_end_ = '\n';
  if (buf_.size() < kBlock) buf_.resize(kBlock);
  begin_ = end_ = 0;
  records_read_ = 0;
}

int FileRecords::close() {
  int status = 0;
  if (fd_ >= 0 && owned_) status = host::close(fd_);
  fd_ = -1;
  return status;
}

// Moving the undelivered bytes to the front overwrites delivered ones, so earlier record views and
// any Mark no longer hold.
int FileRecords::fill() {
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (deferred_error_ != 0) {
    eof_ = true;
    return std::exchange(deferred_error_, 0);
  }
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);  // a line longer than the buffer
  std::size_t got = 0;
  if (int err = host::read(fd_, buf_.data() + end_, buf_.size() - end_, got); err != 0) {
    eof_ = true;  // a failed read is not retried: the file ends here
    return err;
  }
  if (got == 0) eof_ = true;
  end_ += got;
  return 0;
}

bool FileRecords::read_ahead(std::size_t cap) {
  if (fd_ < 0) return true;
  // Counts from the bytes already held; as a read asks for all the free space, the total may pass
  // it.
  const std::size_t limit = end_ + cap;
  while (!eof_ && end_ < limit) {
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    std::size_t got = 0;
    if (int err = host::read(fd_, buf_.data() + end_, buf_.size() - end_, got); err != 0) {
      // eof_ stays false, so once the buffered lines run out next_reading() calls fill(), which
      // returns this error.
      deferred_error_ = err;
      return false;
    }
    if (got == 0) eof_ = true;
    end_ += got;
  }
  return eof_;
}

bool lines_end_in_cr(std::string_view head) {
  return head.find('\r') != std::string_view::npos && head.find('\n') == std::string_view::npos;
}

bool FileRecords::end_records_at_lone_cr() {
  read_ahead(kLineEndHead);
  if (lines_end_in_cr(buffered().substr(0, kLineEndHead))) line_end_ = '\r';
  return line_end_ == '\r';
}

bool FileRecords::at_end_reading() {
  if (fd_ < 0) return true;
  while (begin_ == end_ && !eof_) {
    if (int err = fill(); err != 0) {
      pending_error_ = err;  // let next() report the error
      return false;
    }
  }
  return begin_ == end_;
}

int FileRecords::next_reading(std::string_view& rec) {
  if (fd_ < 0) return 0;
  if (pending_error_ != 0) {
    int err = pending_error_;
    pending_error_ = 0;
    return err;
  }
  for (;;) {
    if (whole_line(rec)) return 1;
    // With LF as line end, a final "a\r" keeps its CR, while "a\r\n" gives "a".
    if (eof_) {
      if (begin_ == end_) return 0;
      rec = std::string_view(buf_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++records_read_;
      return 1;
    }
    if (int err = fill(); err != 0) return err;
  }
}

}  // namespace rec
