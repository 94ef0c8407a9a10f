#include "records/source.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "support/e2e.h"
#include "support/platform.h"

// A read error met while asking whether a record is left must come out of the next read,
// not be taken for the end of the file.
TEST(FileRecords, ReadErrorSeenByAtEndIsReportedByNext) {
  e2e::TempDir dir;
  rec::FileRecords f;
  f.attach(e2e::open_write_only(dir.path / "w"), "a file open for writing only", true);
  EXPECT_FALSE(f.at_end());
  std::string_view rec;
  EXPECT_GT(f.next(rec), 1);  // an error number, which the host chooses
  EXPECT_TRUE(f.at_end());
  EXPECT_EQ(f.next(rec), 0);
}

TEST(FileRecords, LinesWithCrLfAndLastLineWithoutLineEnd) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "f", "a\r\n\nlast");
  int fd = -1;
  ASSERT_EQ(host::open_read((dir.path / "f").string(), fd), 0);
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
