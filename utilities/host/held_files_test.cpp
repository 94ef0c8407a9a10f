// Putting a file in place while another program holds one of the two files open, as a viewer
// holds the earlier file or a virus scanner the new one: Windows refuses the rename then.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "host/host.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
std::string content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void make(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
#endif

// Held for 100 ms, the file is waited for and put in place; held on, the rename fails with
// EBUSY and names the file held, and the earlier file stays.
TEST(HeldFiles, ReplaceWaitsForAFileHeldOpenAndNamesOneStillHeld) {
#ifndef _WIN32
  GTEST_SKIP() << "a POSIX host renames over files that others hold open";
#else
  const fs::path dir = fs::temp_directory_path() / ("tarnex-held-" + std::to_string(host::process_id()));
  fs::create_directories(dir);
  const fs::path from = dir / "20040101_rel.tb0.tmp-this-1", to = dir / "20040101_rel.tb0";
  struct Case {
    host::HeldFile held;
    bool released;
  };
  for (const Case c : {Case{host::HeldFile::from, true}, Case{host::HeldFile::to, true},
                       Case{host::HeldFile::from, false}, Case{host::HeldFile::to, false}}) {
    const bool from_held = c.held == host::HeldFile::from;
    SCOPED_TRACE(std::string(from_held ? "the new file" : "the earlier file") +
                 (c.released ? " held for 100 ms" : " held on"));
    make(from, "this run\n");
    make(to, "earlier run\n");
    // As a scanner or a viewer opens it: reading, others may read but not delete or rename.
    HANDLE h = CreateFileW((from_held ? from : to).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::thread release;
    if (c.released)
      release = std::thread([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CloseHandle(h);
      });
    host::HeldFile held = host::HeldFile::none;
    const int result = host::replace(from.string(), to.string(), &held);
    if (c.released) {
      release.join();
      EXPECT_EQ(result, 0);
      EXPECT_EQ(content(to), "this run\n");
      EXPECT_FALSE(fs::exists(from));
    } else {
      CloseHandle(h);
      EXPECT_EQ(result, EBUSY);
      EXPECT_EQ(held, c.held);
      EXPECT_EQ(content(to), "earlier run\n");
      fs::remove(from);
    }
  }
  fs::remove_all(dir);
#endif
}

}  // namespace
