/*
 * Changes this process's environment or holds files open for as long as an object lives, with one
 * implementation for Windows and one for POSIX hosts. ScopedEnv saves the old value on
 * construction and puts it back on destruction.
 */
#include "support/platform.h"

#include <cstdlib>
#include <stdexcept>

#include "host/host.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace e2e {

namespace fs = std::filesystem;

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The value is copied before the change, as getenv's pointer may not outlive it.
  if (const char* v = std::getenv(name); v != nullptr) {
    was_set_ = true;
    before_ = v;
  }
#ifdef _WIN32
  _putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}

ScopedEnv::~ScopedEnv() {
#ifdef _WIN32
  // On Windows, setting an empty value removes the variable.
  _putenv_s(name_.c_str(), was_set_ ? before_.c_str() : "");
#else
  if (was_set_)
    ::setenv(name_.c_str(), before_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
#endif
}

int open_write_only(const fs::path& p) {
  int fd = -1;
  if (host::open_write(p.string(), fd) != 0) throw std::runtime_error("cannot open " + p.string());
  return fd;
}

#ifdef _WIN32

bool ignores_read_only_files() { return false; }

HeldOpen::HeldOpen(const fs::path& p) {
  // Sharing only reads makes Windows refuse others who want to write, rename or delete.
  HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + p.string());
  handle_ = h;
}

HeldOpen::~HeldOpen() { CloseHandle(static_cast<HANDLE>(handle_)); }

#else

bool ignores_read_only_files() { return ::geteuid() == 0; }

HeldOpen::HeldOpen(const fs::path& p) {
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  fd_ = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + p.string());
}

HeldOpen::~HeldOpen() { ::close(fd_); }

#endif

}  // namespace e2e
