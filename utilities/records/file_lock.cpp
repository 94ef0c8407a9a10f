#include "records/file_lock.h"

#include <cerrno>
#include <charconv>
#include <thread>

#include "host/host.h"

namespace {

const std::string& this_machine() {
  static const std::string name = host::machine_name();
  return name;
}

// A lock file of this machine whose process no longer runs. Another machine's process ids mean
// nothing here: its lock stays until its holder or a person removes it.
bool left_over(std::string_view text) {
  long process = 0;
  std::string machine;
  if (!read_lock_text(text, process, machine) || machine != this_machine()) return false;
  // An earlier process with this process's id has ended, or this one would not be asking.
  return process == host::process_id() || !host::process_runs(process);
}

// How often a held lock is tried again while waiting.
constexpr std::chrono::milliseconds kRetry(50);

}  // namespace

std::string lock_text(long process, std::string_view machine) {
  return std::to_string(process) + " " + std::string(machine) + "\n";
}

bool read_lock_text(std::string_view text, long& process, std::string& machine) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + blank, process);
  if (ec != std::errc() || end != text.data() + blank || process <= 0) return false;
  text.remove_prefix(blank + 1);
  if (!text.ends_with('\n')) return false;
  text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (text.empty() || text.find_first_of(" \n") != std::string_view::npos) return false;
  machine = std::string(text);
  return true;
}

int FileLock::take(const std::string& path, std::chrono::milliseconds wait, LockHolder& holder) {
  release();
  const std::string lock = path + ".lock";
  const std::string text = lock_text(host::process_id(), this_machine());
  const auto until = std::chrono::steady_clock::now() + wait;
  std::string found;
  for (int freed = 0;;) {
    int fd = -1;
    const int made = host::take_lock(lock, text, fd);
    if (made == 0) {
      lock_ = lock;
      fd_ = fd;
      return 0;
    }
    int refused = made;
    if (made == EEXIST) {
      const int removed = host::remove_left_over_lock(lock, found, left_over);
      // Removed, or let go meanwhile: tried again at once (unless others keep taking it first).
      if ((removed == 0 || removed == ENOENT) && ++freed < 100) continue;
      refused = removed == 0 || removed == ENOENT ? EBUSY : removed;
    }
    // Windows refuses every open of a file that is being deleted (a lock just let go) with
    // "access denied" for a moment: tried again too, as a lock that is held.
    if (refused != EBUSY && refused != EACCES) return refused;
    if (std::chrono::steady_clock::now() >= until) {
      if (refused == EACCES) return EACCES;
      break;
    }
    std::this_thread::sleep_for(kRetry);
  }
  holder = {lock, false, 0, {}};
  holder.named = read_lock_text(found, holder.process, holder.machine);
  return EBUSY;
}

void FileLock::release() {
  if (fd_ >= 0) host::release_lock(lock_, fd_);
  fd_ = -1;
  lock_.clear();
}
