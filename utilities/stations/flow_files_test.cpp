#include "stations/flow_files.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "stations/daily_files.h"
#include "stations/station_fixture.h"

namespace {

using FlowFiles = StationRun;

TEST_F(FlowFiles, FillOnlyDaysBelowZeroAndLogOnlyWhatCannotBeRead) {
  lakes({"05AB001"}, 1998, 1998);
  file("05AB001_Daily_Flow_ts.csv",
       "h\n05AB001,1,1998/01/01,5.0\n05AB001,1,1998/01/02,-3.0\n05AB001,1,1998/01/03,0.0\n");
  file("Flow_05AB001.csv",
       "05AB001,1998-01-09,9.0\n"      // the header line, skipped although it is a record
       "05AB001,1998-01-01,1.0\n"      // the first pass's 5.0 stays
       "05AB001,1998-01-02,2.0\n"      // replaces the first pass's negative value
       "05AB001,1998-01-03,3.0\n"      // the first pass's 0.0 stays
       "05AB001,1998-01-04,-1.5\n"     // the sign becomes a comma: an empty value
       "05AB001,1998/01/05,4.0\n"      // the read stops at the slash: month and day of the record before
       "05AB001,1998-01-06,,x\n"       // an empty value
       "05AB001,1998-01-07,\n"         // the line ends before the value: cannot be read
       "05AB001,1998-01-10,10.0\n"
       "05AB001,1998-01-10,11.0\n"     // the first value of the day wins
       "05AB001,1998-01-11,abc\n"
       "05AB001,1998-13-01,1.0\n"
       "05XY999,1998-01-12,12.0\n");
  read_daily_files(run);
  clear_output();
  read_flow_files(run);

  EXPECT_EQ(run.FLN(1), rec::Text<60>("Flow_05AB001.csv"));
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=Flow_05AB001.csv              \n"
            "Error:  05AB001 1998    1    7\n"
            "Error:  05AB001 1998    1   11\n"
            " Date out of range, record passed over: 1998 13 1\n"
            " Closed unit= 101  filename=Flow_05AB001.csv              \n");
  EXPECT_EQ(console(),
            " Opened unit= 101  filename=Flow_05AB001.csv              \n"
            " Closed unit= 101  filename=Flow_05AB001.csv              \n"
            " ng = 1\n"
            " is this ok?\n");
  const float expected[13] = {5.0f, 2.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 10.0f, -1.0f, -1.0f, -1.0f};
  for (std::int32_t slot = 1; slot <= 13; ++slot) EXPECT_EQ(run.OUTARRAY(1, slot, 1), expected[slot - 1]) << slot;
}

TEST_F(FlowFiles, NaturalFlowsStillFillAndFindData) {
  run.natural_flow = true;
  lakes({"05AB001", "05AB002", "05AB003"}, 1998, 1999);
  file("05AB001_Daily_Flow_ts.csv", "h\n05AB001,1,1999/01/02,7.0\n");  // not read with natural flows
  file("Flow_05AB001.csv", "h\n05AB001,1999-01-02,2.5\n");
  file("Flow_05AB002.csv", "h\n");  // a header line only; no file for lake 3
  read_daily_files(run);
  ASSERT_FALSE(run.DATA_FOUND);
  read_flow_files(run);
  EXPECT_EQ(run.OUTARRAY(2, 2, 1), 2.5f);
  EXPECT_TRUE(run.DATA_FOUND);
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=Flow_05AB001.csv              \n"
            " Closed unit= 101  filename=Flow_05AB001.csv              \n"
            " Opened unit= 102  filename=Flow_05AB002.csv              \n"
            " Closed unit= 102  filename=Flow_05AB002.csv              \n");
}

// The identifier is compared after the minus signs have become commas.
TEST_F(FlowFiles, IdentifierWithMinusNeverMatches) {
  lakes({"05-AB01"}, 1998, 1998);
  file("Flow_05-AB01.csv", "h\n05-AB01,1998-01-02,2.5\n");
  read_daily_files(run);
  read_flow_files(run);
  EXPECT_EQ(run.OUTARRAY(1, 2, 1), -1.0f);
  EXPECT_NE(log().find(" Closed unit= 101  filename=Flow_05-AB01.csv"), std::string::npos);
}

// Before the run has read any record REC_ID holds NULs and the date fields 0: the error
// record shows blanks and zeros, never NUL bytes.
TEST_F(FlowFiles, ErrorRecordBeforeAnyFieldIsSetShowsBlanksAndZeros) {
  lakes({",AB1234"}, 1998, 1998);  // the first value of the line is then empty
  file("Flow_,AB1234.csv", "h\n,AB1234,1998-01-02,2.5\n");
  read_daily_files(run);
  read_flow_files(run);
  EXPECT_NE(log().find("\nError:  " + std::string(7, ' ') + "    0    0    0\n"), std::string::npos) << log();
}

// A name may never lead out of the working directory.
TEST_F(FlowFiles, IdentifierWithSlashOrBackslashNamesNoFile) {
  lakes({"AB/1234", "AB\\1234"}, 1998, 1998);
  file("AB/1234_Daily_Flow_ts.csv", "h\nAB/1234,1,1998/01/02,1.0\n");
  file("Flow_AB/1234.csv", "h\nAB/1234,1998-01-02,1.0\n");
  file("AB\\1234_Daily_Flow_ts.csv", "h\n");
  read_daily_files(run);
  read_flow_files(run);
  EXPECT_EQ(log(), "");
}

}  // namespace
