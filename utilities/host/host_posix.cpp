// The host layer on Linux and other POSIX hosts.
#include "host/host.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>


namespace host {

namespace {

// open() again while a signal interrupts it.
int open_retrying(const char* path, int flags, int& fd) {
  int f;
  do {
    f = ::open(path, flags | O_CLOEXEC, 0666);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return errno;
  fd = f;
  return 0;
}

// The errors tests give the system calls (make_system_call_fail), by SystemCall.
unsigned long failing_calls[2] = {};

// The system call's own answer, or the failure a test gave it.
int injected(SystemCall call) {
  if (const unsigned long err = failing_calls[static_cast<int>(call)]; err != 0) {
    errno = static_cast<int>(err);
    return -1;
  }
  return 0;
}

}  // namespace

void prepare_console() { std::signal(SIGPIPE, SIG_IGN); }

void prepare_file_writes() { std::signal(SIGXFSZ, SIG_IGN); }

std::string native_name(std::string_view name) {
  std::string path(without_trailing_blanks(name));
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool has_separator(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> working_directory_names() { return directory_names("."); }

int open_read(const std::string& path, int& fd) {
  int f = -1;
  if (int err = open_retrying(path.c_str(), O_RDONLY, f); err != 0) return err;
  struct stat st;
  int err = 0;
  if (injected(SystemCall::file_status) != 0 || ::fstat(f, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  if (err != 0) {
    ::close(f);
    return err;
  }
  fd = f;
  return 0;
}

int open_write(const std::string& path, int& fd) { return open_retrying(path.c_str(), O_WRONLY | O_CREAT, fd); }

int open_append(const std::string& path, int& fd) {
  return open_retrying(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, fd);
}

int create_new(const std::string& path, int& fd) {
  return open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, fd);
}

int read(int fd, char* buf, std::size_t size, std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(fd, buf, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int write(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // asked again, it would take nothing again
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int write_text(int fd, std::string_view text) { return write(fd, text.data(), text.size()); }

int truncate(int fd) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) return errno;
  return 0;
}

int close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

bool is_disk_file(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int check_writable(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return errno;
  return 0;
}

// A POSIX host renames over a file that others hold open: nobody is waited for.
int replace(const std::string& from, const std::string& to, HeldFile* held) {
  if (held != nullptr) *held = HeldFile::none;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int remove(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

std::string link_target(const std::string& path) {
  std::string name = path;
  // A chain longer than the system follows is a loop: the name is left as it is, and opening it
  // fails as it would.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
      if (n < 0) return name;
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) return name;
    if (target.front() != '/') {
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos) target = name.substr(0, slash + 1) + target;
    }
    name = std::move(target);
  }
  return path;
}

int link_count(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_nlink > static_cast<nlink_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                            : static_cast<int>(st.st_nlink);
}

int keep_permissions(const std::string& of, const std::string& onto) {
  struct stat st;
  if (::stat(of.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  // The group first: an owner may give a file only a group of their own (else it keeps the one
  // it was made with), and a change of group clears the set-group-ID bit, which the mode then
  // sets again.
  if (::chown(onto.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0 && errno != EPERM) return errno;
  if (::chmod(onto.c_str(), st.st_mode & 07777) != 0) return errno;
  return 0;
}

namespace {

std::string read_all(int fd) {
  std::string text;
  char block[256];
  ssize_t n;
  while ((n = ::read(fd, block, sizeof block)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(block, static_cast<std::size_t>(n));
  return text;
}

// flock() waiting for the lock, again while a signal interrupts it.
int flock_retrying(int fd, int operation) {
  while (::flock(fd, operation) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

}  // namespace

// The holder also keeps an advisory lock on the file (flock), which the system lets go when the
// holder ends, however it ends: whoever removes a lock file holds that advisory lock meanwhile,
// so that two commands never remove one another's.
int take_lock(const std::string& path, std::string_view text, int& fd) {
  int f = -1;
  do {
    f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return errno;
  // A file system without advisory locks still has exclusive creation, which does the most.
  flock_retrying(f, LOCK_EX);
  if (int err = write(f, text.data(), text.size()); err != 0) {
    ::unlink(path.c_str());
    ::close(f);
    return err;
  }
  fd = f;
  return 0;
}

void release_lock(const std::string& path, int fd) {
  ::unlink(path.c_str());
  ::close(fd);
}

int remove_left_over_lock(const std::string& path, std::string& text, bool (*left_over)(std::string_view)) {
  text.clear();
  int fd = -1;
  if (int err = open_retrying(path.c_str(), O_RDONLY, fd); err != 0) return err;
  const int locked = flock_retrying(fd, LOCK_EX | LOCK_NB);
  text = read_all(fd);
  if (locked == EWOULDBLOCK) {
    ::close(fd);
    return EBUSY;
  }
  // The name may have been given to another lock file since it was opened: that one is not
  // the one read.
  struct stat opened, named;
  if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
      opened.st_dev != named.st_dev) {
    ::close(fd);
    return ENOENT;
  }
  int err = EBUSY;
  if (left_over(text)) err = ::unlink(path.c_str()) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

bool within_path_limit(const std::string&) { return true; }

std::string long_path_form(const std::string& path) { return path; }

std::string error_text(int err) { return std::strerror(err); }

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);
  return args;
}

int change_directory(const std::string& path) { return ::chdir(path.c_str()) == 0 ? 0 : errno; }

long process_id() { return static_cast<long>(::getpid()); }

std::string machine_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

int modification_time(const std::string& path, std::time_t& t) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  t = st.st_mtime;
  return 0;
}

namespace {
int failing_sync = 0;
}  // namespace

int sync(int fd) {
  if (failing_sync != 0) return failing_sync;
  while (injected(SystemCall::flush) != 0 || ::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // EINVAL: a file that cannot be synced (nothing of it waits for the disk).
    return errno == EINVAL ? 0 : errno;
  }
  return 0;
}

int sync_directory(const std::string& path) {
  if (failing_sync != 0) return failing_sync;
  int fd = -1;
  if (open_retrying(path.c_str(), O_RDONLY | O_DIRECTORY, fd) != 0) return 0;
  int err = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems sync no directory (EINVAL) or only directories opened for writing,
    // which a program cannot do (EBADF): the rename reaches the disk with their next commit.
    if (errno != EINVAL && errno != EBADF) err = errno;
    break;
  }
  ::close(fd);
  return err;
}

void make_syncs_fail(int err) { failing_sync = err; }

void make_system_call_fail(SystemCall call, unsigned long error) { failing_calls[static_cast<int>(call)] = error; }

std::vector<std::string> directory_names(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  return names;
}

bool process_runs(long id) {
  if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
  // Sends no signal: only asks whether the process is there. EPERM: it is, another user's.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

std::tm local_time(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  return local;
}

void* zeroed_pages(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_NOHUGEPAGE
  // The block is written sparsely (the value array touches a few pages in each lake's part): a
  // host that hands out 2 MB pages on its own would turn every touched page into 512.
  ::madvise(p, bytes, MADV_NOHUGEPAGE);
#endif
  return p;
}

void release_pages(void* p, std::size_t bytes) {
  if (p != nullptr) ::munmap(p, bytes);
}

void prepare_pages(void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (p == nullptr || bytes == 0) return;
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p) & ~(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(p) + bytes;
  // An older kernel does not know the advice and refuses it: the writes then fault as before.
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t dense_size(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void* dense_pages(std::size_t bytes) {
  if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - 2 * kLargePage) return nullptr;
  const std::size_t size = dense_size(bytes);
  // Mapped a large page longer, then cut to a start on a large-page boundary: a large page
  // can back only whole aligned 2 MB.
  void* raw = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::size_t tail = start + kLargePage - aligned; tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void release_dense_pages(void* p, std::size_t bytes) {
  if (p != nullptr) ::munmap(p, dense_size(bytes));
}

ConsoleFacts console_facts() { return {}; }

bool standard_error_is_terminal() { return ::isatty(2) == 1; }

std::string working_directory() {
  std::vector<char> buf(256);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

}  // namespace host
