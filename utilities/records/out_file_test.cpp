#include "records/out_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/host.h"
#include "support/e2e.h"

// Records taken in blocks reach the file at the same records as when written one by one, so
// a write that fails fails at the same point of the run.
TEST(OutFile, RecordsInBlocksAreWrittenOutAfterTheSameRecords) {
  e2e::TempDir dir;
  auto open = [&](rec::OutFile& out, const char* name) {
    int fd = -1;
    ASSERT_EQ(host::open_write((dir.path / name).string(), fd), 0);
    out.attach(fd, name, true);
  };
  rec::OutFile single, blocks;
  open(single, "single");
  open(blocks, "blocks");
  std::string block;
  for (int k = 0; k < 300000; ++k) {
    const std::string line = " " + std::to_string(k) + " 2004 " + std::to_string(k % 366) + " 3 1.25" + std::string(rec::kLineEnd);
    single.buffer() += line;
    single.written();
    block += line;
    if (k % 7919 == 0 || k == 299999) {
      blocks.records(block);
      block.clear();
      EXPECT_EQ(std::filesystem::file_size(dir.path / "blocks"), std::filesystem::file_size(dir.path / "single")) << k;
    }
  }
  single.close();
  blocks.close();
  EXPECT_EQ(e2e::read_file(dir.path / "blocks"), e2e::read_file(dir.path / "single"));
}
