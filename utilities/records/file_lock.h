// One command at a time changes a file that a person keeps (the rules table): the lock file
// NAME.lock beside it, made with exclusive creation for the whole read-change-write, as version
// control tools lock their index. It holds the process id and the machine's name of its holder,
// so that a second command can say who holds it, and a lock left by a process of this machine
// that has ended (killed, or the machine restarted) is taken over.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Who holds a lock, as its lock file says.
struct LockHolder {
  std::string lock;      // the lock file's host path
  bool named = false;    // the lock file names a process (else it is empty or no lock of ours)
  long process = 0;
  std::string machine;
};

// The text of a lock file: the process id, a blank, the machine's name, a line end. False when
// text is no such text.
std::string lock_text(long process, std::string_view machine);
bool read_lock_text(std::string_view text, long& process, std::string& machine);

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Takes the lock of the file at path (a host path, links followed): the lock file path +
  // ".lock". A lock held by another is tried again until wait has passed; one of this machine
  // whose process has ended is removed and taken. Returns 0; EBUSY, with holder saying who holds
  // it; or the error number of a lock file that cannot be made (a folder that may not be
  // written).
  int take(const std::string& path, std::chrono::milliseconds wait, LockHolder& holder);
  // Removes the lock file: the change is done.
  void release();

 private:
  std::string lock_;
  int fd_ = -1;
};
