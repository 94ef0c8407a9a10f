#include "records/year_file.h"

#include <cerrno>
#include <cstring>

#include "host/host.h"
#include "host/host_files.h"

YearFile::~YearFile() { discard(); }

void YearFile::discard() {
  out_.abandon();
  if (!temp_.empty()) host::remove(temp_);
  temp_.clear();
}

int YearFile::open(std::string_view name) {
  discard();
  final_ = host_path(name);
  // A name that is a directory (a year below 1000 leaves the directory prefix alone) cannot be
  // written, as opening it for writing would tell.
  if (final_.empty() || final_.back() == '/' || final_.back() == '\\' || host::is_directory(final_)) return EISDIR;
  // A file of that name that may not be written (a read-only file of an earlier run) is refused
  // as opening it for writing would refuse it, not replaced behind its owner's back.
  if (int status = host::check_writable(final_); status != 0) return status;
  std::string temp = final_ + ".tmp" + std::to_string(host::process_id());
  int fd = -1;
  int status = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = host::create_new(temp, fd);
    // A leftover of an earlier process with the same id: nobody is writing it any more.
    if (status != EEXIST || host::remove(temp) != 0) break;
  }
  if (status != 0) return status;
  temp_ = std::move(temp);
  out_.attach(fd, std::string(rec::trim_right(name)), true);
  return 0;
}

void YearFile::commit() {
  try {
    out_.close();
  } catch (const rec::Failure&) {
    discard();
    throw;
  }
  if (int err = host::replace(temp_, final_); err != 0) {
    std::string shown = out_.name();
    discard();
    if (err == EBUSY)
      throw rec::Failure("cannot replace " + shown +
                         ": it is in use by another program; the earlier file is kept (close it there and run again)");
    throw rec::Failure("cannot put " + shown + " in place: " + std::strerror(err));
  }
  temp_.clear();
}
