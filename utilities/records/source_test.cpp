#include "records/source.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/e2e.h"

// A read error met while asking whether a record is left must come out of the next read,
// not be taken for the end of the file.
TEST(FileRecords, ReadErrorSeenByAtEndIsReportedByNext) {
  e2e::TempDir dir;
  int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);  // read() on it fails: EISDIR
  ASSERT_GE(fd, 0);
  rec::FileRecords f;
  f.attach(fd, "a directory", true);
  EXPECT_FALSE(f.at_end());
  std::string_view rec;
  EXPECT_EQ(f.next(rec), EISDIR);
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(f.next(rec), 0);
}

TEST(FileRecords, LinesWithCrLfAndLastLineWithoutLineEnd) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "f", "a\r\n\nlast");
  int fd = ::open((dir.path / "f").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  rec::FileRecords f;
  f.attach(fd, "f", true);
  std::string_view rec;
  ASSERT_EQ(f.next(rec), 1);
  EXPECT_EQ(rec, "a");
  ASSERT_EQ(f.next(rec), 1);
  EXPECT_EQ(rec, "");
  ASSERT_FALSE(f.at_end());
  ASSERT_EQ(f.next(rec), 1);
  EXPECT_EQ(rec, "last");
  EXPECT_EQ(f.records_read(), 3);
  EXPECT_TRUE(f.at_end());
}
