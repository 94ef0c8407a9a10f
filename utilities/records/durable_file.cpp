#include "records/durable_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "host/host.h"
#include "host/host_files.h"

namespace {

constexpr std::string_view kTempMark = ".tmp";

// Where the name part of a host path starts (after its directory, if it has one).
std::size_t name_start(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? 0 : cut + 1;
}

// The process id of a temporary file's ending as a run writes it: digits without a leading
// zero. Anything else was not made by a run and is not ours to remove.
bool process_of(std::string_view ending, long& id) {
  if (ending.empty() || ending[0] < '1' || ending[0] > '9') return false;
  const char* end = ending.data() + ending.size();
  auto [ptr, ec] = std::from_chars(ending.data(), end, id);
  return ec == std::errc() && ptr == end;
}

// A run killed from outside leaves its temporary file beside the final one. Those of the
// final name whose run has ended are removed; one whose run still writes (two runs in one
// set-up) is left to that run, and our own is made anew by open().
void remove_stale_temporaries(const std::string& final_path) {
  const std::size_t start = name_start(final_path);
  const std::string dir = final_path.substr(0, start);
  const std::string prefix = final_path.substr(start) + std::string(kTempMark);
  const long self = host::process_id();
  for (const std::string& entry : host::directory_names(dir.empty() ? "." : dir)) {
    long id = 0;
    if (!entry.starts_with(prefix) || !process_of(std::string_view(entry).substr(prefix.size()), id)) continue;
    if (id == self || host::process_runs(id)) continue;
    host::remove(dir + entry);
  }
}

}  // namespace

DurableFile::~DurableFile() { discard(); }

void DurableFile::discard() {
  out_.abandon();
  if (!temp_.empty()) host::remove(temp_);
  temp_.clear();
}

int DurableFile::open(std::string_view name) {
  discard();
  final_ = host_path(name);
  // A name that is a directory (a year below 1000 leaves the directory prefix alone) cannot be
  // written, as opening it for writing would tell.
  if (final_.empty() || final_.back() == '/' || final_.back() == '\\' || host::is_directory(final_)) return EISDIR;
  // A file of that name that may not be written (a read-only file of an earlier run) is refused
  // as opening it for writing would refuse it, not replaced behind its owner's back.
  if (int status = host::check_writable(final_); status != 0) return status;
  remove_stale_temporaries(final_);
  std::string temp = final_ + std::string(kTempMark) + std::to_string(host::process_id());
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

namespace {

rec::Failure directory_failure(const std::string& shown, int err) {
  return rec::Failure("cannot write the directory entry of " + shown + ": " + std::strerror(err) +
                      "; the file is in place but may not outlast a crash of the system");
}

}  // namespace

DirectoryChanges::~DirectoryChanges() {
  for (const Changed& c : changed_) host::sync_directory(c.dir);
}

void DirectoryChanges::changed(const std::string& dir, const std::string& shown) {
  for (Changed& c : changed_)
    if (c.dir == dir) {
      c.last_shown = shown;
      return;
    }
  changed_.push_back({dir, shown});
}

void DirectoryChanges::sync() {
  std::vector<Changed> changed;
  changed.swap(changed_);
  for (std::size_t k = 0; k < changed.size(); ++k)
    if (int err = host::sync_directory(changed[k].dir); err != 0) {
      changed_.assign(changed.begin() + static_cast<std::ptrdiff_t>(k) + 1, changed.end());
      throw directory_failure(changed[k].last_shown, err);
    }
}

FinishedFile DurableFile::finish() {
  try {
    // The data must be on the disk before the name is: a rename that reached the disk ahead
    // of the data it names leaves an empty or short file under the final name after a power
    // cut, where the model would read a truncated year.
    out_.sync();
    out_.close();
  } catch (const rec::Failure&) {
    discard();
    throw;
  }
  FinishedFile done;
  done.final_ = final_;
  done.temp_ = std::move(temp_);
  done.shown_ = out_.name();
  temp_.clear();
  return done;
}

FinishedFile& FinishedFile::operator=(FinishedFile&& other) noexcept {
  if (this != &other) {
    discard();
    final_ = std::move(other.final_);
    temp_ = std::move(other.temp_);
    shown_ = std::move(other.shown_);
    other.temp_.clear();
  }
  return *this;
}

FinishedFile::~FinishedFile() { discard(); }

void FinishedFile::discard() {
  if (!temp_.empty()) host::remove(temp_);
  temp_.clear();
}

void FinishedFile::put_in_place(DirectoryChanges* changes) {
  if (int err = host::replace(temp_, final_); err != 0) {
    discard();
    if (err == EBUSY)
      throw rec::Failure("cannot replace " + shown_ +
                         ": it is in use by another program; the earlier file is kept (close it there and run again)");
    throw rec::Failure("cannot put " + shown_ + " in place: " + std::strerror(err));
  }
  temp_.clear();
  // Makes the rename itself last: once it is on the disk, a crash of the system cannot bring
  // back the earlier file.
  std::string dir = final_.substr(0, name_start(final_));
  if (dir.empty()) dir.push_back('.');
  if (changes != nullptr) {
    changes->changed(dir, shown_);
    return;
  }
  if (int err = host::sync_directory(dir); err != 0) throw directory_failure(shown_, err);
}
