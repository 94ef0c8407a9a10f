#include "ensim/year_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run/host_files.h"
#include "run/run.h"
#include "run/stop.h"

YearFile::~YearFile() { discard(); }

void YearFile::discard() {
  out_.abandon();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

int YearFile::open(std::string_view name) {
  discard();
  final_ = host_path(name);
  // A name that is a directory (a year below 1000 leaves the directory prefix alone) cannot be
  // written, as opening it for writing would tell.
  struct stat st;
  if (final_.empty() || final_.back() == '/' || (::stat(final_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    return EISDIR;
  // A file of that name that may not be written (a read-only file of an earlier run) is refused
  // as opening it for writing would refuse it, not replaced behind its owner's back.
  if (::access(final_.c_str(), F_OK) == 0 && ::access(final_.c_str(), W_OK) != 0) return errno;
  std::string temp = final_ + ".tmp" + std::to_string(::getpid());
  int fd = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    do {
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    // A leftover of an earlier process with the same id: nobody is writing it any more.
    if (fd >= 0 || errno != EEXIST || ::unlink(temp.c_str()) != 0) break;
  }
  if (fd < 0) return errno;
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
  if (::rename(temp_.c_str(), final_.c_str()) != 0) {
    int err = errno;
    std::string shown = out_.name();
    discard();
    throw rec::Failure("cannot put " + shown + " in place: " + std::strerror(err));
  }
  temp_.clear();
}

void open_year_file(Run& run, YearFile& file, std::int32_t unit, bool ask_for_directory) {
  const rec::Text<60>& name = run.FLN(unit);
  if (int status = file.open(name.view()); status != 0) {
    run.console.list({"Error opening ", name, " on unit=", unit});
    run.console.list({"ios = ", status});
    if (ask_for_directory) run.console.list({"Do you have the \\resrl directory?"});
    run.console.list({});
    stop_run(run, kStopOutputOpen);
  }
  run.console.list({});
  run.console.list({"Opened unit=", unit, " filename=", name.part(1, 30)});
}

void close_year_file(Run& run, YearFile& file, std::int32_t unit) {
  file.commit();
  const rec::Text<60>& name = run.FLN(unit);
  run.log.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
  run.console.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
}
