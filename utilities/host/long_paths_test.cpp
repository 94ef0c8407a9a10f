// Windows reaches a path of more than 259 characters only when long paths are turned on, or in
// its \\?\ form, which the host layer gives a temporary file whose path alone passes the limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/host.h"

namespace {

TEST(LongPaths, FormThatPassesTheLimit) {
  const std::string deep = std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\..\\" + std::string(100, 'f') +
                           "\\lake_rules.csv.~tarnex-lab-7-4242.tmp";
#ifndef _WIN32
  for (const std::string& path : {std::string("lake_rules.csv"), deep}) {
    EXPECT_TRUE(host::within_path_limit(path));
    EXPECT_EQ(host::long_path_form(path), path);
  }
#else
  EXPECT_TRUE(host::within_path_limit("lake_rules.csv"));
  EXPECT_EQ(host::long_path_form("..\\..\\resrl\\20040101_rel.tb0"), "..\\..\\resrl\\20040101_rel.tb0");

  // Made full, its .. resolved (the \\?\ form takes every name as it stands), and prefixed.
  EXPECT_FALSE(host::within_path_limit(deep));
  const std::string full = host::long_path_form(deep);
  EXPECT_TRUE(full.starts_with("\\\\?\\")) << full;
  EXPECT_EQ(full.find("\\..\\"), std::string::npos) << full;
  EXPECT_TRUE(full.ends_with(std::string(100, 'd') + "\\" + std::string(100, 'f') +
                             "\\lake_rules.csv.~tarnex-lab-7-4242.tmp"))
      << full;
  EXPECT_TRUE(host::within_path_limit(full));
  EXPECT_EQ(host::long_path_form(full), full);

  // On a share: \\?\UNC\server\share\...
  const std::string share = "\\\\server\\share\\" + std::string(250, 's') + "\\x.tmp";
  EXPECT_EQ(host::long_path_form(share), "\\\\?\\UNC\\server\\share\\" + std::string(250, 's') + "\\x.tmp");

  const std::string text = host::error_text(ENAMETOOLONG);
  EXPECT_NE(text.find("259"), std::string::npos) << text;
  EXPECT_NE(text.find("LongPathsEnabled"), std::string::npos) << text;
#endif
}

}  // namespace
