// The release picture of a long run: about 1,000 pixels for 40 years, a one-day spike kept as
// the top of its pixel column's band, days without a value, estimated and under ice marked under
// the row, and the tooltip's figures.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "state/run.h"
#include "support/xml_check.h"

namespace {

// A vertical stroke of a path: its x and its extent from top to bottom.
struct Stroke {
  double x;
  long top, bottom;
};

// The strokes of a path made of M x y, m dx dy and v dy; h draws across, for the marks.
std::vector<Stroke> strokes(const std::string& d, long& across) {
  std::vector<Stroke> out;
  double x = 0;
  long y = 0;
  across = 0;
  std::size_t at = 0;
  auto number = [&]() {
    while (at < d.size() && d[at] == ' ') ++at;
    std::size_t used = 0;
    const double v = std::stod(d.substr(at), &used);
    at += used;
    return v;
  };
  while (at < d.size()) {
    const char c = d[at++];
    if (c == 'M' || c == 'm') {
      const double dx = number(), dy = number();
      x = c == 'M' ? dx : x + dx;
      y = c == 'M' ? static_cast<long>(dy) : y + static_cast<long>(dy);
    } else if (c == 'v') {
      const long len = static_cast<long>(number());
      out.push_back({x, y, y + len});
      y += len;
    } else if (c == 'h') {
      const double len = number();
      across += static_cast<long>(len);
      x += len;
    } else {
      ADD_FAILURE() << "unexpected '" << c << "' in " << d;
      break;
    }
  }
  return out;
}

TEST(ReleasePicture, FortyYearsInAThousandPixelsKeepAOneDaySpike) {
  ::Run run;
  run.START_YEAR = 1971;
  run.END_YEAR = 2010;
  run.year_count = 40;
  run.n = 1;
  run.lakes.IDSTA.resize(1);
  run.lakes.NEW_LAKE.resize(1);
  run.lakes.IDSTA(1) = "05AB001";
  run.lakes.NEW_LAKE(1) = 1;
  run.lakes.lake_count = 1;
  create_value_array(run);
  // 10 on every day, 2 on the days of 1980; 1000 on 15 July 1990 (day 196); none on 1 to 3
  // March 2000 (days 61 to 63 of a year divisible by 4).
  for (std::int32_t k = 1; k <= 40; ++k)
    for (std::int32_t d = 1; d <= 366; ++d) run.OUTARRAY.set(k, d, 1, k == 10 ? 2.0f : 10.0f);
  run.OUTARRAY.set(20, 196, 1, 1000.0f);
  for (std::int32_t d = 61; d <= 63; ++d) run.OUTARRAY.set(30, d, 1, -1.0f);
  // The spike estimated, and a day without a value marked so too, which is neither counted nor
  // marked; every day of 1971 under ice.
  run.symbols.set(20, 196, 1, kEstimated);
  run.symbols.set(30, 62, 1, kEstimated);
  for (std::int32_t d = 1; d <= 365; ++d) run.symbols.set(1, d, 1, kIce);
  GapReport report;
  report.wanted = true;
  report.first_year = 1971;
  report.last_year = 2010;
  report.columns = 1;

  rec::OutFile file;
  write_release_picture(file, run, report);
  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(file.buffer()));
  EXPECT_LE(std::stol(svg->attrs["width"]), 1300);

  std::vector<const xml::Element*> groups;
  svg->collect("g", groups);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_NE(groups[0]->child("title"), nullptr);
  // 14,610 days, 3 without a value; the mean of 14,240 days of 10, 366 of 2 and the spike.
  EXPECT_EQ(groups[0]->child("title")->text,
            "05AB001 (lake 1): largest 1000.000 on 1990-07-15; mean 9.867 and median 10.000 of the 14607 days with "
            "a value, 1 estimated (E) and 365 under ice (B); 3 days without one");

  std::vector<const xml::Element*> paths;
  groups[0]->collect("path", paths);
  ASSERT_EQ(paths.size(), 4u);  // the bands, then the marks: missing, estimated, under ice
  long across = 0;
  const std::vector<Stroke> band = strokes(paths[0]->attrs.at("d"), across);
  ASSERT_GE(band.size(), 900u);
  ASSERT_LE(band.size(), 1000u);
  // The spike alone reaches the top pixel of the row; 10 and 2 lie at the bottom.
  long highest = band[0].top;
  std::size_t tops = 0;
  for (const Stroke& s : band) {
    highest = std::min(highest, s.top);
    EXPECT_GE(s.bottom - s.top, 1);
  }
  for (const Stroke& s : band)
    if (s.top == highest) ++tops;
  EXPECT_EQ(tops, 1u);
  EXPECT_EQ(band.back().bottom - highest, 32);
  // One short run of marks for the three days, one pixel column wide or two.
  const std::vector<Stroke> marks = strokes(paths[1]->attrs.at("d"), across);
  EXPECT_TRUE(marks.empty());
  EXPECT_GE(across, 1);
  EXPECT_LE(across, 2);
  EXPECT_EQ(paths[1]->attrs.at("stroke"), "#a50026");
  // The spike's pixel column alone is marked estimated; 1971's 365 days are the first 25 pixel
  // columns of 15 days, marked under ice in one run.
  EXPECT_EQ(paths[2]->attrs.at("stroke"), "#762a83");
  EXPECT_TRUE(strokes(paths[2]->attrs.at("d"), across).empty());
  EXPECT_EQ(across, 1);
  EXPECT_EQ(paths[3]->attrs.at("stroke"), "#35978f");
  EXPECT_EQ(paths[3]->attrs.at("d").find('m'), std::string::npos) << paths[3]->attrs.at("d");
  strokes(paths[3]->attrs.at("d"), across);
  EXPECT_EQ(across, 25);
}

// With a second processor the later half of the rows is made on a thread of its own, or both
// halves on threads begun before the file is opened: the file is the one the run makes alone,
// for an odd count of columns and for a single one.
TEST(ReleasePicture, BothProcessorsMakeTheSameFile) {
  for (const std::int32_t columns : {7, 1}) {
    ::Run run;
    run.START_YEAR = 1999;
    run.END_YEAR = 2002;
    run.year_count = 4;
    run.n = columns;
    run.lakes.IDSTA.resize(columns);
    run.lakes.NEW_LAKE.resize(columns);
    for (std::int32_t i = 1; i <= columns; ++i) {
      run.lakes.IDSTA(i) = "05AB00" + std::to_string(i);
      run.lakes.NEW_LAKE(i) = i;
    }
    run.lakes.lake_count = columns;
    create_value_array(run);
    for (std::int32_t i = 1; i <= columns; ++i)
      for (std::int32_t k = 1; k <= 4; ++k)
        for (std::int32_t d = 1; d <= 366; ++d)
          if ((d * 7 + k * 3 + i) % 11 != 0) run.OUTARRAY.set(k, d, i, static_cast<float>((d * i + k) % 97) / 4.0f);
    GapReport report;
    report.wanted = true;
    report.first_year = 1999;
    report.last_year = 2002;
    report.columns = columns;

    rec::OutFile alone, both, begun_ahead;
    write_release_picture(alone, run, report, 1);
    write_release_picture(both, run, report, 2);
    ReleaseRowsAhead ahead;
    ahead.start(run, report);
    write_release_picture(begun_ahead, run, report, 2, &ahead);
    EXPECT_GT(alone.buffer().size(), 1000u);
    EXPECT_EQ(both.buffer(), alone.buffer()) << columns << " columns";
    EXPECT_EQ(begun_ahead.buffer(), alone.buffer()) << columns << " columns, rows begun ahead";
  }
}

}  // namespace
