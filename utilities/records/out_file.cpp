#include "records/out_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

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

void OutFile::flush() {
  if (fd_ < 0) {
    buf_.clear();
    return;
  }
  if (buf_.empty()) return;
  if (truncate_pending_) {
    truncate_pending_ = false;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0)
      throw Failure("cannot write " + name_ + ": " + std::strerror(errno));
  }
  const char* p = buf_.data();
  std::size_t left = buf_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      buf_.clear();
      throw Failure("cannot write " + name_ + ": " + std::strerror(err));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buf_.clear();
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
  if (owned_ && ::close(fd) != 0)
    throw Failure("cannot close " + name_ + ": " + std::strerror(errno));
}

void OutFile::abandon() {
  if (fd_ >= 0 && owned_) ::close(fd_);
  fd_ = -1;
  buf_.clear();
}

}  // namespace rec
