#include "records/durable_file.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>

#include "host/host.h"
#include "host/host_files.h"

namespace {

// A temporary file's name: the final name, ".~tarnex-", this machine's tag, "-", the process id,
// ".tmp". A mark no one types, so that a file a person named is never taken for one.
constexpr std::string_view kTempMark = ".~tarnex-";
constexpr std::string_view kTempEnd = ".tmp";
// Earlier versions' temporary names: the final name, ".tmp", then "-TAG-PID" or the PID alone.
constexpr std::string_view kOldTempMark = ".tmp";

// Where the name part of a host path starts (after its directory, if it has one).
std::size_t name_start(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? 0 : cut + 1;
}

constexpr std::size_t kLongestPlainTag = 20;

bool plain_tag_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool plain_tag(std::string_view tag) {
  if (tag.empty() || tag.size() > kLongestPlainTag) return false;
  for (const char c : tag)
    if (!plain_tag_character(c)) return false;
  return true;
}

// A process id as a run writes it: digits without a leading zero.
bool process_of(std::string_view digits, long& id) {
  if (digits.empty() || digits[0] < '1' || digits[0] > '9') return false;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, id);
  return ec == std::errc() && ptr == end;
}

// "TAG-PID" as a run writes it.
bool tag_and_process(std::string_view text, std::string_view& tag, long& id) {
  const std::size_t cut = text.rfind('-');
  if (cut == std::string_view::npos || cut == 0) return false;
  tag = text.substr(0, cut);
  return plain_tag(tag) && process_of(text.substr(cut + 1), id);
}

// The part of a directory entry after the final name, when it is a temporary file's ending as
// a run writes it: this version's, or with old, an earlier version's ("-TAG-PID", or the PID
// alone, of a run on this machine as far as anyone can tell). Anything else was not made by a
// run and is not ours to remove.
bool temporary_of(std::string_view ending, bool old, std::string_view& tag, long& id) {
  tag = {};
  if (ending.starts_with(kTempMark) && ending.ends_with(kTempEnd))
    return tag_and_process(ending.substr(kTempMark.size(), ending.size() - kTempMark.size() - kTempEnd.size()), tag, id);
  if (!old || !ending.starts_with(kOldTempMark)) return false;
  ending.remove_prefix(kOldTempMark.size());
  if (!ending.starts_with('-')) return process_of(ending, id);
  return tag_and_process(ending.substr(1), tag, id);
}

// No run writes one file for hours: a temporary file of another machine untouched for a day
// is a leftover of a run killed there.
constexpr std::time_t kOtherMachinesLeftoverAge = 24 * 60 * 60;

// A run killed from outside leaves its temporary file beside the final one. Those of this
// machine whose run has ended are removed, and our own is made anew by open(); one whose run
// still writes (two runs in one set-up) is left to that run. Another machine's process ids
// mean nothing here (a network drive shared by two machines, containers): its temporary file
// is removed only when a day old.
void remove_stale_temporaries(const std::string& final_path, const std::string& own_tag, bool old) {
  const std::size_t start = name_start(final_path);
  const std::string dir = final_path.substr(0, start);
  const std::string name = final_path.substr(start);
  const long self = host::process_id();
  const std::time_t now = std::time(nullptr);
  for (const std::string& entry : host::directory_names(dir.empty() ? "." : dir)) {
    std::string_view tag;
    long id = 0;
    if (entry.size() <= name.size() || !entry.starts_with(name) ||
        !temporary_of(std::string_view(entry).substr(name.size()), old, tag, id))
      continue;
    const std::string path = host::long_path_form(dir + entry);
    if (tag.empty() || tag == own_tag) {
      if (id == self || host::process_runs(id)) continue;
    } else {
      std::time_t written = 0;
      if (host::modification_time(path, written) != 0 || now - written < kOtherMachinesLeftoverAge) continue;
    }
    host::remove(path);
  }
}

}  // namespace

std::string machine_tag(std::string_view machine_name) {
  if (plain_tag(machine_name)) return std::string(machine_name);
  // FNV-1a: a short, stable hash that needs no more than the name.
  std::uint32_t hash = 2166136261u;
  for (const char c : machine_name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string tag = "h";
  for (int shift = 28; shift >= 0; shift -= 4) tag += kHex[(hash >> shift) & 0xF];
  return tag;
}

DurableFile::~DurableFile() { discard(); }

void DurableFile::discard() {
  out_.abandon();
  if (!temp_.empty()) host::remove(temp_);
  temp_.clear();
}

int DurableFile::open(std::string_view name, OldTemporaries old) {
  discard();
  // Through a symbolic link, the file it names is the one replaced, with its temporary file
  // beside it: a link to a table kept once for several set-ups stays a link.
  final_ = host::link_target(host_path(name));
  // A name that is a directory (a year below 1000 leaves the directory prefix alone) cannot be
  // written, as opening it for writing would tell.
  if (final_.empty() || final_.back() == '/' || final_.back() == '\\' || host::is_directory(final_)) return EISDIR;
  // A file of that name that may not be written (a read-only file of an earlier run) is refused
  // as opening it for writing would refuse it, not replaced behind its owner's back.
  if (int status = host::check_writable(final_); status != 0) return status;
  // The machine's name too: two machines running in one folder of a network drive have
  // process ids of their own.
  static const std::string tag = machine_tag(host::machine_name());
  remove_stale_temporaries(final_, tag, old == OldTemporaries::removed);
  std::string ending = std::string(kTempMark) + tag + "-" + std::to_string(host::process_id()) + std::string(kTempEnd);
  // The temporary file's name is longer than the file's: where the file's full path fits within
  // the host's limit and the temporary file's does not, the temporary file is named in the form
  // that passes it.
  std::string temp = final_ + ending;
  if (host::within_path_limit(final_)) temp = host::long_path_form(temp);
  int fd = -1;
  int status = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = host::create_new(temp, fd);
    // A leftover of an earlier process with the same id: nobody is writing it any more.
    if (status != EEXIST || host::remove(temp) != 0) break;
  }
  if (status != 0) return status;
  temp_ = std::move(temp);
  ending_ = std::move(ending);
  out_.attach(fd, std::string(rec::trim_right(name)), true);
  return 0;
}

namespace {

rec::Failure directory_failure(const std::string& shown, int err) {
  return rec::Failure("cannot write the directory entry of " + shown + ": " + host::error_text(err) +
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
  done.ending_ = ending_;
  done.shown_ = out_.name();
  temp_.clear();
  return done;
}

FinishedFile& FinishedFile::operator=(FinishedFile&& other) noexcept {
  if (this != &other) {
    discard();
    final_ = std::move(other.final_);
    temp_ = std::move(other.temp_);
    ending_ = std::move(other.ending_);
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
  // The new file takes the place of the earlier one with what it allowed: its readers stay its
  // readers.
  if (int err = host::keep_permissions(final_, temp_); err != 0) {
    discard();
    throw rec::Failure("cannot put " + shown_ + " in place: " + host::error_text(err));
  }
  host::HeldFile held = host::HeldFile::none;
  if (int err = host::replace(temp_, final_, &held); err != 0) {
    // The new file's name as shown, for a message that names it.
    const std::string temp_shown = shown_ + ending_;
    discard();
    if (err == EBUSY && held == host::HeldFile::from)
      throw rec::Failure("cannot replace " + shown_ + ": another program (a virus scanner, an indexer) holds its new version " +
                         temp_shown + " open; the earlier file is kept (run again; should it recur, leave this folder out of that program's scans)");
    if (err == EBUSY)
      throw rec::Failure("cannot replace " + shown_ +
                         ": it is in use by another program; the earlier file is kept (close it there and run again)");
    throw rec::Failure("cannot put " + shown_ + " in place: " + host::error_text(err));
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
