// What the host layer makes of a system call's own errors, each given to the call itself: a
// Windows error code on Windows, errno elsewhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "host/host.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// The system call fails while the object lives, even when a test ends early.
struct FailingCall {
  FailingCall(host::SystemCall call, unsigned long error) : call(call) { host::make_system_call_fail(call, error); }
  ~FailingCall() { host::make_system_call_fail(call, 0); }
  host::SystemCall call;
};

struct Scratch {
  Scratch() : dir(fs::temp_directory_path() / ("tarnex-errors-" + std::to_string(host::process_id()))) {
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  fs::path dir;
};

// A file system that cannot flush a file (a network share, a virtual machine's shared folder)
// leaves it as written: done. Every other failure stays the error it is.
TEST(SystemErrors, FlushRefusedByTheFileSystemIsDone) {
  struct Case {
    unsigned long error;
    int result;
    const char* what;
  };
#ifdef _WIN32
  const Case cases[] = {
      {ERROR_INVALID_FUNCTION, 0, "a file system that cannot flush"},
      {ERROR_NOT_SUPPORTED, 0, "a file system that does not support flushing"},
      {ERROR_DISK_FULL, ENOSPC, "a full disk"},
      {ERROR_ACCESS_DENIED, EACCES, "access denied"},
      {ERROR_INVALID_PARAMETER, EINVAL, "a bad parameter"},
      {ERROR_NETNAME_DELETED, EIO, "a share gone"},
  };
#else
  const Case cases[] = {
      {EINVAL, 0, "a file that cannot be synced"},
      {EIO, EIO, "a failing disk"},
      {ENOSPC, ENOSPC, "a full disk"},
      {EDQUOT, EDQUOT, "a quota"},
  };
#endif
  Scratch scratch;
  const std::string path = (scratch.dir / "20040101_rel.tb0").string();
  int fd = -1;
  ASSERT_EQ(host::create_new(path, fd), 0);
  ASSERT_EQ(host::write(fd, "x\n", 2), 0);
  for (const Case& c : cases) {
    FailingCall failing(host::SystemCall::flush, c.error);
    EXPECT_EQ(host::sync(fd), c.result) << c.what;
  }
  EXPECT_EQ(host::sync(fd), 0);
  EXPECT_EQ(host::close(fd), 0);
}

// A file just opened that cannot be looked at is reported with the system's error, not taken
// for a directory; a directory is still EISDIR.
TEST(SystemErrors, FailedLookAtAnOpenedFileGivesItsOwnError) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows refuses to open a directory as a file: nothing is looked at after the open";
#else
  Scratch scratch;
  const std::string path = (scratch.dir / "lake_rules.csv").string();
  int fd = -1;
  ASSERT_EQ(host::create_new(path, fd), 0);
  ASSERT_EQ(host::close(fd), 0);
  for (const int error : {EIO, EOVERFLOW, ENOMEM}) {
    FailingCall failing(host::SystemCall::file_status, static_cast<unsigned long>(error));
    EXPECT_EQ(host::open_read(path, fd), error);
  }
  EXPECT_EQ(host::open_read(scratch.dir.string(), fd), EISDIR);
  ASSERT_EQ(host::open_read(path, fd), 0);
  EXPECT_EQ(host::close(fd), 0);
#endif
}

}  // namespace
