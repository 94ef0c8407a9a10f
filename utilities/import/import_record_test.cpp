#include "import/import_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/line_end.h"
#include "support/e2e.h"

namespace {

struct ImportRecordFile : testing::Test {
  e2e::InTempDir here;
};

const std::string kHeader(kImportRecordHeader);

// Two imports in one set-up: the record is not there when this one looks, and is made by the
// other before this one writes its rows. Its rows go after the other's, with no second header;
// an import that writes no row leaves the record it found missing as it is, not there.
TEST_F(ImportRecordFile, MadeByAnotherImportMeanwhile) {
  {
    ImportRecord none;
    none.open();
  }
  EXPECT_FALSE(std::filesystem::exists("Tarnex_import.csv"));

  const std::string end(rec::kLineEnd);
  ImportRecord record;
  record.open();
  // The other import's header and row, its last line cut short.
  e2e::write_file("Tarnex_import.csv", kHeader + end + "other row");
  record.add("this row");
  record.write();
  EXPECT_EQ(e2e::read_file("Tarnex_import.csv"), kHeader + end + "other row" + end + "this row" + end);
}

// Not there at the start and not made meanwhile: made with its header by the first write.
TEST_F(ImportRecordFile, MadeWithItsFirstRows) {
  const std::string end(rec::kLineEnd);
  ImportRecord record;
  record.open();
  EXPECT_FALSE(std::filesystem::exists("Tarnex_import.csv"));
  record.add("a row");
  record.write();
  record.add("another");
  record.write();
  EXPECT_EQ(e2e::read_file("Tarnex_import.csv"), kHeader + end + "a row" + end + "another" + end);
}

}  // namespace
