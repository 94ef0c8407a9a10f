// The two report writers on identifiers that CSV or XML give a meaning to, and the dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "support/e2e.h"
#include "support/xml_check.h"

namespace {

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
  return file.buffer();
}

TEST(GapFiles, IdentifiersStayInTheirColumnAndTheirText) {
  const char* ids[] = {"AB,123", "Q\"x'<>&", "\x01\xe9Z"};
  GapReport report;
  report.wanted = true;
  report.first_year = report.last_year = 2005;
  report.columns = 3;
  for (std::int32_t i = 1; i <= 3; ++i) report.rows.push_back(row(2005, i, ids[i - 1]));

  const std::vector<std::string> table = e2e::split_lines(written(write_gap_table, report));
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1], "2005,1,1,\"AB,123\",365,300,0,65,2005-03-01,2005-12-31,40");
  EXPECT_EQ(table[2], "2005,2,2,\"Q\"\"x'<>&\",365,300,0,65,2005-03-01,2005-12-31,40");

  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(written(write_gap_picture, report)));
  std::vector<const xml::Element*> titles;
  svg->collect("title", titles);
  ASSERT_EQ(titles.size(), 4u);  // the picture's own, then one per cell
  EXPECT_EQ(titles[1]->text.substr(0, 15), "AB,123 (lake 1)");
  EXPECT_EQ(titles[2]->text.substr(0, 16), "Q\"x'<>& (lake 2)");
  EXPECT_EQ(titles[3]->text.substr(0, 12), "??Z (lake 3)");
}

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
  EXPECT_EQ(titles.size(), 1u);
}

TEST(GapFiles, DaysOfTheYearByTheCalendarOfTheSlots) {
  struct Case {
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
