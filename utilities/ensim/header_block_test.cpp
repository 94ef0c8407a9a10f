/*
 * Checks the header block against its full text for both file kinds, and the clock reading for its
 * form. The block tests pass a made-up clock, so the expected dates are constant; the clock test
 * uses the host's real time and can therefore check only digits, the decimal point and upper
 * bounds.
 */
#include "ensim/header_block.h"

#include <gtest/gtest.h>

#include "state/run.h"
#include "support/e2e.h"

namespace {

// Stands in for read_local_clock; the texts must already have its form, ccyymmdd and hhmmss.sss,
// because write_header_block cuts them by column.
LocalClock clock_at(const char* day, const char* time) {
  LocalClock c;
  c.CDAY = day;
  c.TIME = time;
  return c;
}

TEST(HeaderBlock, BothKindsLineByLine) {
  ::Run run;
  // Needed before either block is written, since the writer takes the writer, source, name and
  // projection texts from the run.
  set_header_settings(run);
  std::string release, points;
  // Month, day, hour and minute below ten show that their leading zeros are kept.
  write_header_block(release, run, EnsimKind::release_series, clock_at("20160307", "090512.345"));
  // The last millisecond of a year shows that the seconds are cut off, not rounded: 23:59 stays on
  // 2016-12-31.
  write_header_block(points, run, EnsimKind::point_set, clock_at("20161231", "235959.999"));
  // The whole text is compared at once, so a missing record, a changed order or lost trailing
  // blanks fail here.
  EXPECT_EQ(e2e::lf_text(release),
            "########################################\n"
            ":FileType tb0  ASCII  EnSim 1.0         \n"
            "#                                       \n"
            "# DataType               Time Series    \n"
            "#                                       \n"
            ":Application             MERIDANE       \n"
            ":Version                 2.1.23         \n"
            ":WrittenBy          Tarnex.exe                              \n"
            ":CreationDate       2016-03-07  09:05\n"
            "#                                       \n"
            "#---------------------------------------\n"
            ":SourceFile                   WSC flow_data                 \n"
            "#                                       \n"
            ":Name               ReservoirReleases                       \n"
            "#                                       \n"
            ":Projection         LATLONG   \n"
            ":Ellipsoid          WGS84     \n"
            "#                                       \n");
  // The same run gives the same block but for the file type, data type, name and creation date.
  EXPECT_EQ(e2e::lf_text(points),
            "########################################\n"
            ":FileType pt2  ASCII  EnSim 1.0         \n"
            "#                                       \n"
            "# DataType               EnSim PT2 Set  \n"
            "#                                       \n"
            ":Application             MERIDANE       \n"
            ":Version                 2.1.23         \n"
            ":WrittenBy          Tarnex.exe                              \n"
            ":CreationDate       2016-12-31  23:59\n"
            "#                                       \n"
            "#---------------------------------------\n"
            ":SourceFile                   WSC flow_data                 \n"
            "#                                       \n"
            ":Name             Initial Lake Elevation\n"
            "#                                       \n"
            ":Projection         LATLONG   \n"
            ":Ellipsoid          WGS84     \n"
            "#                                       \n");
}

TEST(HeaderBlock, ClockGivesDigitsOfLocalDateAndTime) {
  const LocalClock c = read_local_clock();
  const std::string day(c.CDAY.view()), time(c.TIME.view());
  for (char ch : day) EXPECT_TRUE(ch >= '0' && ch <= '9') << day;
  for (std::size_t k = 0; k < time.size(); ++k) {
    // Index 6, counted from 0, follows the six digits of hhmmss.
    if (k == 6)
      EXPECT_EQ(time[k], '.') << time;
    else
      EXPECT_TRUE(time[k] >= '0' && time[k] <= '9') << time;
  }
  // Runs after the digit checks; the hour is the first two characters of the time.
  EXPECT_LE(std::stoi(time.substr(0, 2)), 23);
  // The month is at offset 4 here, which is column 5 for part().
  EXPECT_LE(std::stoi(day.substr(4, 2)), 12);
}

}  // namespace
