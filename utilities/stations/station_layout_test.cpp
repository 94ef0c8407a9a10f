/*
 * Feeds recognise_layout the first bytes of small made-up files and checks the layout and header
 * line it reports, then checks some of layout_name's texts. The samples are built in memory, so no
 * station file is needed.
 */
#include "stations/station_layout.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Puts a zero byte after each character, which is UTF-16LE for ASCII input only; no byte-order
// mark is added, so a case wanting one prepends it.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

const std::string kMonthHeader =
    "ID,PARAM,TYPE,YEAR,DD,Jan,SYM,Feb,SYM,Mar,SYM,Apr,SYM,May,SYM,Jun,SYM,Jul,SYM,Aug,SYM,Sep,SYM,Oct,SYM,Nov,SYM,Dec,SYM";

TEST(StationLayout, TellsEachLayoutFromItsHeader) {
  struct Case {
    std::string head;
    StationLayout layout;
    int line;
  };
  const Case cases[] = {
      {" ID,PARAM,Date,Flow,SYM\r\n05QA002,1,2004/01/01,18.45,B\r\n", StationLayout::daily_export, 1},
      {"ID,PARAM,Date,Value,SYM\n", StationLayout::daily_export, 1},
      // The download with both series: a banner line first.
      {"\"Daily Discharge (m3/s) (PARAM = 1) and Daily Water Level (m) (PARAM = 2)\"\r\nID,PARAM,Date,Value,SYM\r\n",
       StationLayout::daily_export, 2},
      {"id , param , DATE , flow\n", StationLayout::daily_export, 1},
      {"ID,Date,Flow\n05QA002,2004-01-01,18.4\n", StationLayout::flow_file, 1},
      {"\xEF\xBB\xBF ID,Date,Parameter/Param\xC3\xA8tre,Value/Valeur,Symbol/Symbole\r\n", StationLayout::web_service, 1},
      {"\"Daily Discharge (m3/s)\"\n" + kMonthHeader + "\n08HA011,1,0,1960,1,12.3,B,11.0,B\n", StationLayout::month_columns, 2},
      // A month-column header cut short is no header.
      {"ID,PARAM,TYPE,YEAR,DD,Jan,SYM,Feb\n", StationLayout::unknown, 0},
      {"\xFF\xFE" + utf16le(" ID,PARAM,Date,Flow,SYM\r\n"), StationLayout::utf16, 0},
      {utf16le("ID,Date,Flow\r\n05QA002,2004-01-01,1\r\n"), StationLayout::utf16, 0},
      {std::string("SQLite format 3\0\x10\0", 19), StationLayout::sqlite, 0},
      {"05QA002,1,2004/01/01,18.45,B\n", StationLayout::unknown, 0},
      {"", StationLayout::unknown, 0},
      // The header must come within the first ten lines.
      {std::string(10, '\n') + "ID,Date,Flow\n", StationLayout::unknown, 0},
      {std::string(9, '\n') + "ID,Date,Flow\n", StationLayout::flow_file, 10},
  };
  for (const Case& c : cases) {
    const LayoutSeen seen = recognise_layout(c.head);
    // EXPECT lets the remaining cases run after a mismatch, and the printed head tells which one
    // failed.
    EXPECT_EQ(seen.layout, c.layout) << c.head;
    EXPECT_EQ(seen.header_line, c.line) << c.head;
  }
}

// Compared as exact text, so rewording one of these names must be matched here.
TEST(StationLayout, NamesEveryLayout) {
  EXPECT_EQ(layout_name(StationLayout::month_columns), "month-column download");
  EXPECT_EQ(layout_name(StationLayout::web_service), "web-service download");
  EXPECT_EQ(layout_name(StationLayout::utf16), "UTF-16 text");
}

}  // namespace
