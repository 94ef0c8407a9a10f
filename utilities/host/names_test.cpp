// The host calls with names beyond ASCII, given in UTF-8 as the program holds them: Western
// European accents, and Polish, Greek and Inuktitut syllabics, which no single Windows ANSI code
// page holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"

namespace fs = std::filesystem;

namespace {

fs::path from_utf8(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

bool lists(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

TEST(HostNames, EveryCallTakesAndGivesUtf8Names) {
  const fs::path before = fs::current_path();
  const fs::path root = fs::temp_directory_path() / ("tarnex-names-" + std::to_string(host::process_id()));
  const std::string folder = "\u1403\u14c4\u1483\u144e\u1450\u1466 Za\u017c\u00f3\u0142\u0107";
  fs::create_directories(root / from_utf8(folder));

  // The working folder, by a full name and by a relative one.
  ASSERT_EQ(host::change_directory(utf8(root / from_utf8(folder))), 0);
  EXPECT_EQ(fs::current_path(), fs::canonical(root / from_utf8(folder)));
  ASSERT_EQ(host::change_directory(".."), 0);
  EXPECT_TRUE(host::is_directory(folder));
  ASSERT_EQ(host::change_directory(folder), 0);

  const std::string first = "H\u00e9l\u00e8ne.csv", second = "\u03bb\u03af\u03bc\u03bd\u03b5\u03c2.csv";
  int fd = -1;
  ASSERT_EQ(host::create_new(first, fd), 0);
  EXPECT_EQ(host::write(fd, "05AA008", 7), 0);
  EXPECT_EQ(host::close(fd), 0);
  EXPECT_TRUE(host::exists(first));
  EXPECT_FALSE(host::is_directory(first));
  EXPECT_EQ(host::check_writable(first), 0);
  EXPECT_TRUE(lists(host::working_directory_names(), first));
  EXPECT_TRUE(lists(host::directory_names(utf8(root)), folder));

  ASSERT_EQ(host::replace(first, second), 0);
  EXPECT_FALSE(host::exists(first));
  ASSERT_EQ(host::open_read(second, fd), 0);
  char text[16] = {};
  std::size_t got = 0;
  EXPECT_EQ(host::read(fd, text, sizeof text, got), 0);
  EXPECT_EQ(std::string(text, got), "05AA008");
  EXPECT_EQ(host::close(fd), 0);
  ASSERT_EQ(host::open_write(second, fd), 0);
  EXPECT_EQ(host::close(fd), 0);
  EXPECT_EQ(host::remove(second), 0);
  EXPECT_FALSE(host::exists(second));

  fs::current_path(before);
  fs::remove_all(root);
}

}  // namespace
