#include "records/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A file read ahead, whole or in part, gives the records that reading as it goes gives, with
// the same numbers; a file read whole can be read again from a mark.
TEST(FileRecords, ReadAheadGivesTheSameRecords) {
  e2e::TempDir dir;
  std::string content;
  for (int k = 0; k < 40000; ++k) content += "record " + std::to_string(k) + (k % 3 == 0 ? "\r\n" : "\n");
  content += std::string(700000, 'x') + "\nlast";  // a line longer than a block, no line end at the end
  e2e::write_file(dir.path / "f", content);
  auto records = [&](std::size_t cap) {
    int fd = -1;
    EXPECT_EQ(host::open_read((dir.path / "f").string(), fd), 0);
    rec::FileRecords f;
    f.attach(fd, "f", true);
    bool whole = cap == 0 || f.read_ahead(cap);
    std::vector<std::string> got;
    std::string_view rec;
    rec::FileRecords::Mark mark;
    for (int pass = 0; pass < (cap > content.size() ? 2 : 1); ++pass) {
      if (pass == 1) f.rewind(mark);
      while (!f.at_end()) {
        EXPECT_EQ(f.next(rec), 1);
        got.push_back(std::string(rec) + "#" + std::to_string(f.records_read()));
        if (f.records_read() == 5) mark = f.mark();
      }
    }
    EXPECT_EQ(whole, cap == 0 || cap > content.size()) << cap;
    return got;
  };
  const std::vector<std::string> plain = records(0);
  ASSERT_EQ(plain.size(), 40002u);
  EXPECT_EQ(records(1000), plain);
  std::vector<std::string> twice = plain;
  twice.insert(twice.end(), plain.begin() + 5, plain.end());
  EXPECT_EQ(records(content.size() + 1), twice);
}

// A read error met reading ahead comes out of the read that needs the bytes.
TEST(FileRecords, ReadErrorMetReadingAheadIsReportedByNext) {
  e2e::TempDir dir;
  rec::FileRecords f;
  f.attach(e2e::open_write_only(dir.path / "w"), "a file open for writing only", true);
  EXPECT_FALSE(f.read_ahead(1 << 20));
  std::string_view rec;
  EXPECT_GT(f.next(rec), 1);
  EXPECT_TRUE(f.at_end());
}

// Bytes in memory are cut into the records a file of those bytes gives, with the same numbers:
// a CR is dropped only right before an LF, a last line without a line end counts.
TEST(MemoryRecords, GivesTheRecordsOfTheSameBytesInAFile) {
  e2e::TempDir dir;
  auto all = [](rec::RecordSource& source) {
    std::vector<std::string> got;
    std::string_view rec;
    while (source.next(rec) == 1) got.push_back(std::string(rec) + "#" + std::to_string(source.records_read()));
    EXPECT_EQ(source.next(rec), 0);
    return got;
  };
  const std::string contents[] = {"", "\n", "\r\n", "\n\n", "a\r\n\nlast", "x\r", "a\rb\r\r\nc", std::string("n\0l\n", 4)};
  for (const std::string& content : contents) {
    e2e::write_file(dir.path / "f", content);
    int fd = -1;
    ASSERT_EQ(host::open_read((dir.path / "f").string(), fd), 0);
    rec::FileRecords file;
    file.attach(fd, "f", true);
    rec::MemoryRecords memory(content, "f");
    EXPECT_EQ(all(memory), all(file)) << content;
  }
}
