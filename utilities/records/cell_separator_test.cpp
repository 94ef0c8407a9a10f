#include "records/cell_separator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CellSeparator, SemicolonsOnlyWhenTheHeaderHasNoComma) {
  EXPECT_EQ(rec::cell_separator("LONG;LAT;STA_NO;ID"), ';');
  EXPECT_EQ(rec::cell_separator("\xEF\xBB\xBFLONG;LAT"), ';');
  EXPECT_EQ(rec::cell_separator("LONG,LAT,STA_NO,ID"), ',');
  EXPECT_EQ(rec::cell_separator("LONG;LAT,STA_NO"), ',');  // both: the comma table's read and its causes
  EXPECT_EQ(rec::cell_separator("LONG LAT"), ',');
  EXPECT_EQ(rec::cell_separator(""), ',');
}

TEST(CellSeparator, ListLineOfASemicolonRow) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {"-93,1953;50,1625;1;05QA002;12,50;;0,0", "-93.1953,50.1625,1,05QA002,12.50,,0.0"},
      {"-93.1953;50.1625;1;05QA002", "-93.1953,50.1625,1,05QA002"},  // points stay points
      // Quoted text keeps its semicolons and commas, a doubled quote included.
      {"1;\"A;B,C\";'it''s; x';2,5", "1,\"A;B,C\",'it''s; x',2.5"},
      {"1; \"x;y\" ;2", "1, \"x;y\" ,2"},
      // A quote inside a cell opens nothing.
      {"1;L'ETANG;2,5", "1,L'ETANG,2.5"},
      {";;;", ",,,"},
  };
  for (const Case& c : cases) {
    std::string buffer;
    EXPECT_EQ(rec::as_list_line(c.line, ';', buffer), c.expected) << c.line;
  }
  std::string buffer;
  EXPECT_EQ(rec::as_list_line("1,5;2", ',', buffer), "1,5;2");
}

TEST(CellSeparator, ClearedRows) {
  EXPECT_TRUE(rec::cleared_row(",,,,,,,,,,,,", ','));
  EXPECT_TRUE(rec::cleared_row(" , ,", ','));
  EXPECT_TRUE(rec::cleared_row(";;;", ';'));
  EXPECT_FALSE(rec::cleared_row(";;;", ','));
  EXPECT_FALSE(rec::cleared_row("   ", ','));  // a blank line is no row at all
  EXPECT_FALSE(rec::cleared_row(",,,,x", ','));
  EXPECT_FALSE(rec::cleared_row(",,\"\",", ','));
}

}  // namespace
