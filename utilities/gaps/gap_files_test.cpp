// The two report writers on identifiers that CSV or XML give a meaning to, and the dates.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "support/e2e.h"
#include "support/xml_check.h"

namespace {

// A 2005 row whose numbers agree: 365 days less 300 with a value leave the 65 missing that the
// table shows, and day 60 is 1 March, after 31 + 28 days. The symbol counts are left as GapRow
// starts them.
GapRow row(std::int32_t year, std::int32_t column, const char* id) {
  GapRow r;
  r.year = year;
  r.column = column;
  r.lake = column;
  r.id = id;
  r.days = 365;
  r.with_value = 300;
  r.first_missing = 60;
  r.last_missing = 365;
  r.longest_gap = 40;
  return r;
}

// An unopened file keeps what is written in its buffer (far below the size that flushes it).
template <class Write>
std::string written(Write write, const GapReport& report) {
  rec::OutFile file;
  write(file, report);
  // Returned by value, since the file and its buffer end with this call.
  return file.buffer();
}

TEST(GapFiles, IdentifiersStayInTheirColumnAndTheirText) {
  // The comma needs quoting in CSV, and the quotation mark needs doubling there; <, > and & have
  // to be escaped in XML. Byte 1 is not allowed in XML, and byte E9 before a Z is not valid UTF-8.
  const char* ids[] = {"AB,123", "Q\"x'<>&", "\x01\xe9Z"};
  GapReport report;
  report.wanted = true;
  report.first_year = report.last_year = 2005;
  report.columns = 3;
  for (std::int32_t i = 1; i <= 3; ++i) report.rows.push_back(row(2005, i, ids[i - 1]));

  const std::vector<std::string> table = e2e::split_lines(written(write_gap_table, report));
  // The header line and one line for each of the three rows. An assertion, because the lines are
  // indexed below.
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1], "2005,1,1,\"AB,123\",365,300,0,65,2005-03-01,2005-12-31,40,0,0,0,0,0");
  EXPECT_EQ(table[2], "2005,2,2,\"Q\"\"x'<>&\",365,300,0,65,2005-03-01,2005-12-31,40,0,0,0,0,0");

  std::unique_ptr<xml::Element> svg;
  // Parsing is a check in itself: an unescaped < or & from an identifier would make the picture
  // malformed.
  ASSERT_NO_THROW(svg = xml::parse(written(write_gap_picture, report)));
  std::vector<const xml::Element*> titles;
  svg->collect("title", titles);
  ASSERT_EQ(titles.size(), 4u);  // the picture's own, then one per cell
  // Only the start is compared: six characters of identifier and nine of " (lake 1)" make 15.
  EXPECT_EQ(titles[1]->text.substr(0, 15), "AB,123 (lake 1)");
  EXPECT_EQ(titles[2]->text.substr(0, 16), "Q\"x'<>& (lake 2)");
  // The two bytes that cannot stand in the picture each show as a question mark, so the identifier
  // keeps its length.
  EXPECT_EQ(titles[3]->text.substr(0, 12), "??Z (lake 3)");
}

// Three years but no rows: both writers have to cope with a report that has nothing to show.
TEST(GapFiles, NoColumnsGiveTheHeaderAndAnEmptyGrid) {
  GapReport report;
  report.wanted = true;
  report.first_year = 2004;
  report.last_year = 2006;
  EXPECT_EQ(e2e::split_lines(written(write_gap_table, report)).size(), 1u);
  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(written(write_gap_picture, report)));
  std::vector<const xml::Element*> titles;
  svg->collect("title", titles);
  // The picture's own title alone, so no cell was drawn.
  EXPECT_EQ(titles.size(), 1u);
}

// Each cell's foot shows the shares of its days with a value that came estimated and under ice,
// over the cell's 17 pixels, rounded, a single day keeping a pixel and the two never wider than
// the cell; its hover text counts them, and the other symbols where there are any.
TEST(GapFiles, CellsShowAndCountTheirSymbols) {
  struct Case {
    std::int32_t with_value, estimated, partial, ice, dry, other;
    // Estimated comes first, then ice. With 1 and 364 of 365 days, 17 / 365 rounds to 0 but is
    // kept at 1, and 364 gives 17, cut to the 16 that are left. With 50 and 50 of 100, both shares
    // are 8.5: the first rounds to 9 and the second gets 8.
    std::vector<std::pair<long, std::string>> strip;  // width and colour of each bar
    // Empty for a cell without values: the hover text then has to end before the counts.
    const char* counts;                               // the end of the hover text
  } cases[] = {
      {300, 0, 0, 0, 0, 0, {}, "; of the 300 with a value, 0 estimated (E), 0 under ice (B)"},
      {0, 0, 0, 0, 0, 0, {}, ""},
      {1, 1, 0, 0, 0, 0, {{17, "#762a83"}}, "; of the 1 with a value, 1 estimated (E), 0 under ice (B)"},
      {365, 1, 0, 364, 0, 0, {{1, "#762a83"}, {16, "#35978f"}},
       "; of the 365 with a value, 1 estimated (E), 364 under ice (B)"},
      {100, 50, 0, 50, 0, 0, {{9, "#762a83"}, {8, "#35978f"}},
       "; of the 100 with a value, 50 estimated (E), 50 under ice (B)"},
      {200, 0, 3, 10, 2, 1, {{1, "#35978f"}},
       "; of the 200 with a value, 0 estimated (E), 10 under ice (B), 3 partial (A), 2 dry (D), 1 with another "
       "symbol"},
  };
  for (const Case& c : cases) {
    GapReport report;
    report.wanted = true;
    report.first_year = report.last_year = 2005;
    report.columns = 1;
    // Only the value and symbol counts are replaced; the missing days keep the helper's numbers,
    // which this test does not look at.
    GapRow r = row(2005, 1, "05AB001");
    r.with_value = c.with_value;
    r.by_symbol[kEstimated] = c.estimated;
    r.by_symbol[kPartialDay] = c.partial;
    r.by_symbol[kIce] = c.ice;
    r.by_symbol[kDry] = c.dry;
    r.by_symbol[kOtherSymbol] = c.other;
    report.rows.push_back(r);
    SCOPED_TRACE(c.counts);

    const std::vector<std::string> table = e2e::split_lines(written(write_gap_table, report));
    ASSERT_EQ(table.size(), 2u);
    // The five symbol counts close the line in this order. The leading comma keeps an expected 1
    // from matching the end of 11.
    EXPECT_TRUE(table[1].ends_with("," + std::to_string(c.estimated) + "," + std::to_string(c.partial) + "," +
                                   std::to_string(c.ice) + "," + std::to_string(c.dry) + "," + std::to_string(c.other)))
        << table[1];

    std::unique_ptr<xml::Element> svg;
    ASSERT_NO_THROW(svg = xml::parse(written(write_gap_picture, report)));
    std::vector<const xml::Element*> rects;
    svg->collect("rect", rects);
    const xml::Element* cell = nullptr;
    std::vector<std::pair<long, std::string>> strip;
    long next_x = 0;
    // Goes through the rectangles in document order. One with a title is the cell, those after it
    // are its bars, and those before it are passed over while cell is still null.
    for (const xml::Element* e : rects) {
      if (e->child("title") != nullptr) {
        cell = e;
        next_x = std::stol(e->attrs.at("x"));
      } else if (cell != nullptr) {
        // The bars lie over the cell; without this the pointer would meet them instead of the cell
        // that carries the hover text.
        EXPECT_EQ(e->attrs.at("pointer-events"), "none");
        // The first bar starts at the cell's left edge and the next where the one before ended,
        // with no gap or overlap.
        EXPECT_EQ(std::stol(e->attrs.at("x")), next_x);
        EXPECT_EQ(std::stol(e->attrs.at("y")), std::stol(cell->attrs.at("y")) + 11);
        next_x += std::stol(e->attrs.at("width"));
        strip.emplace_back(std::stol(e->attrs.at("width")), e->attrs.at("fill"));
      }
    }
    // Guards the use of cell below, which would otherwise read through a null pointer.
    ASSERT_NE(cell, nullptr);
    // Widths, colours and order have to match. Partial, dry and other days get no bar: the last
    // case has all three and expects the ice bar alone.
    EXPECT_EQ(strip, c.strip);
    EXPECT_TRUE(cell->child("title")->text.ends_with(std::string("filled by the Flow_ file") + c.counts))
        << cell->child("title")->text;
  }
}

// Covers both sides of a month's end in leap and common years. 1900 counts as a leap year here,
// unlike in the Gregorian calendar, so its day 60 is 29 February.
TEST(GapFiles, DaysOfTheYearByTheCalendarOfTheSlots) {
  struct Case {
    // Day 335 of 2004 and day 334 of 2005 are both 30 November, the leap day making the
    // difference.
    std::int32_t year, day, month, day_of_month;
  } cases[] = {
      {2004, 1, 1, 1},    {2004, 60, 2, 29},  {2005, 60, 3, 1},    {1900, 60, 2, 29}, {2004, 335, 11, 30},
      {2004, 366, 12, 31}, {2005, 365, 12, 31}, {2005, 334, 11, 30}, {2005, 31, 1, 31}, {2005, 32, 2, 1},
  };
  for (const Case& c : cases) {
    const MonthDay md = month_day(c.year, c.day);
    EXPECT_EQ(md.month, c.month) << c.year << " day " << c.day;
    EXPECT_EQ(md.day, c.day_of_month) << c.year << " day " << c.day;
  }
}

}  // namespace
