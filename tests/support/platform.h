// What tests need of the host beyond the program's own host layer.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Whether this process may write a file whatever its permission bits say (root on POSIX
// hosts); a Windows read-only file binds every user.
bool ignores_read_only_files();

// Sets an environment variable for programs this process starts, until the object goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string before_;
  bool was_set_ = false;
};

// A descriptor whose every read fails: a file opened for writing only.
int open_write_only(const std::filesystem::path& p);

// Holds a file open the way a viewer or a spreadsheet does on Windows: others may read it, but
// not write, rename or delete it, until the object goes. Elsewhere an open file stops none
// of these.
class HeldOpen {
 public:
  explicit HeldOpen(const std::filesystem::path& p);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  void* handle_ = nullptr;
  int fd_ = -1;
};

}  // namespace e2e
