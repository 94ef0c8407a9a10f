#include "records/out_file.h"

#include <cstring>

#include "host/host.h"

namespace rec {

OutFile::~OutFile() {
  try {
    close();
  } catch (const Failure&) {
    // Reported by whoever closes the file on purpose; a destructor can only drop it.
  }
}

void OutFile::attach(int fd, std::string name, bool owned, bool truncate_on_first_write) {
  abandon();
  fd_ = fd;
  owned_ = owned;
  truncate_pending_ = truncate_on_first_write;
  name_ = std::move(name);
}

void OutFile::records(std::string_view text) {
  while (!text.empty()) {
    // The buffer is written out after the first record that takes it to kFlushAt or beyond.
    std::size_t take = text.size();
    if (line_buffered_) {
      take = text.find('\n') + 1;
    } else if (buf_.size() + text.size() >= kFlushAt) {
      const std::size_t reach = kFlushAt > buf_.size() ? kFlushAt - buf_.size() : 1;
      take = text.find('\n', reach - 1) + 1;
    }
    if (take == 0 || take > text.size()) take = text.size();  // no line end: the rest is one record
    buf_.append(text.substr(0, take));
    text.remove_prefix(take);
    written();
  }
}

void OutFile::direct(std::string_view text) {
  if (fd_ < 0 || truncate_pending_ || line_buffered_) {
    records(text);  // the buffered way keeps what those files need
    return;
  }
  flush();
  if (text.empty()) return;
  if (int err = host::write(fd_, text.data(), text.size()); err != 0)
    throw Failure("cannot write " + name_ + ": " + std::strerror(err));
}

void OutFile::flush() {
  if (held_) return;
  if (fd_ < 0) {
    buf_.clear();
    return;
  }
  if (buf_.empty()) return;
  if (truncate_pending_) {
    truncate_pending_ = false;
    if (int err = host::truncate(fd_); err != 0) throw Failure("cannot write " + name_ + ": " + std::strerror(err));
  }
  int err = host::write(fd_, buf_.data(), buf_.size());
  buf_.clear();
  if (err != 0) throw Failure("cannot write " + name_ + ": " + std::strerror(err));
}

void OutFile::sync() {
  flush();
  if (fd_ < 0) return;
  if (int err = host::sync(fd_); err != 0) throw Failure("cannot write " + name_ + ": " + std::strerror(err));
}

void OutFile::close() {
  if (fd_ < 0) {
    buf_.clear();
    return;
  }
  try {
    flush();
  } catch (const Failure&) {
    abandon();
    throw;
  }
  int fd = fd_;
  fd_ = -1;
  if (owned_)
    if (int err = host::close(fd); err != 0) throw Failure("cannot close " + name_ + ": " + std::strerror(err));
}

void OutFile::abandon() {
  if (fd_ >= 0 && owned_) host::close(fd_);
  fd_ = -1;
  buf_.clear();
}

}  // namespace rec
