#include "stations/daily_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "records/out_file.h"
#include "stations/station_fixture.h"

namespace {

using DailyFiles = StationRun;

TEST_F(DailyFiles, StoresEachRecordOfTheRangeInItsSlotAndLogsIt) {
  lakes({"05AB001", "AB123"}, 1998, 2000);
  file("05AB001_Daily_Flow_ts.csv",
       "05AB001,1,1998/01/01,9.0,B\r\n"   // the header line, skipped although it is a record
       "05AB001,1,1998/01/02,2.5,B\r\n"
       "05XY999,1,1998/01/03,7.0,B\r\n"   // another station
       "\"05AB001\",1,1998/01/04,7.0\r\n"  // quoted: never the identifier
       "05AB0012,1,1998/01/05,3.25\r\n"   // starts with the identifier: taken
       "05AB001,1,1998/02/29,4.0\r\n"     // 29 February of a common year ...
       "05AB001,1,1998/03/01,5.0\r\n"     // ... shares 1 March's slot: the later wins
       "05AB001,1,1998/04/31,6.0\r\n"
       "05AB001,1,1998/05/01,7.0,A\r\n"
       "05AB001,1,1997/12/31,1.0\r\n"     // outside the years: no log line
       "05AB001,1,2001/01/01,1.0\r\n"
       "05AB001,1,1998/06/01,8.0\r\n"
       "05AB001,1,1998/06/01,,B\r\n"      // an empty value erases the day
       "05AB001,1,1999/07/15,-2.5\r\n"    // a negative value is stored as it is
       "05AB001,1,1998/13/01,1.0\r\n"
       "05AB001,1,1998/01/00,1.0\r\n"
       "05AB001,1,2000/03/01,1.5\r\n"
       "05AB001,1,2000/12/31,2.0\r\n"
       "05AB001,1,1999/12/31,3.0\r\n"
       "\r\nDISCLAIMER\r\n\"NOTICE, with commas\"\r\n");
  // The short identifier names a file with blanks in it; the letter case of a name may differ.
  file("ab123  _daily_flow_ts.csv",
       " ID,PARAM,Date,Flow,SYM\n"
       "AB123,1,1998/01/01,1.0\n"         // the identifier must be followed by blanks
       "AB123  ,1,1998/01/02,2.0\n");
  read_daily_files(run);

  EXPECT_EQ(run.FLN(1), rec::Text<60>("05AB001_Daily_Flow_ts.csv"));
  EXPECT_EQ(run.FLN(2).view(), "AB123  _Daily_Flow_ts.csv" + std::string(35, ' '));
  EXPECT_EQ(run.lakes.COLUMNUNITS(2).view(), "        m3/s");
  EXPECT_EQ(run.lakes.COLUMNTYPE(2).view(), "       float");
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n"
            " 1 1998 2 1 2.5\n"
            " 1 1998 5 1 3.25\n"
            " 1 1998 60 1 4.0\n"
            " 1 1998 60 1 5.0\n"
            " 1 1998 121 1 6.0\n"
            " 1 1998 121 1 7.0\n"
            " 1 1998 152 1 8.0\n"
            " 1 1998 152 1 -1.0\n"
            " 2 1999 196 1 -2.5\n"
            " Date out of range, record passed over: 1998 13 1\n"
            " Date out of range, record passed over: 1998 1 0\n"
            " 3 2000 61 1 1.5\n"
            " 3 2000 366 1 2.0\n"
            " 2 1999 365 1 3.0\n"
            " Opened unit= 102  filename=AB123  _Daily_Flow_ts.csv     \n"
            " 1 1998 2 2 2.0\n");
  EXPECT_EQ(console(),
            " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n"
            " Opened unit= 102  filename=AB123  _Daily_Flow_ts.csv     \n"
            " ng = 2\n"
            " is this ok?\n");
  EXPECT_EQ(run.OUTARRAY(1, 1, 1), -1.0f);
  EXPECT_EQ(run.OUTARRAY(1, 60, 1), 5.0f);
  EXPECT_EQ(run.OUTARRAY(1, 121, 1), 7.0f);
  EXPECT_EQ(run.OUTARRAY(1, 152, 1), -1.0f);
  EXPECT_EQ(run.OUTARRAY(2, 196, 1), -2.5f);
  EXPECT_EQ(run.OUTARRAY(1, 2, 2), 2.0f);
  EXPECT_EQ(run.OUTARRAY(1, 1, 2), -1.0f);
  EXPECT_TRUE(run.DATA_FOUND);
}

TEST_F(DailyFiles, EmptyAndNegativeValuesFindNoDataAndShortFilesOnlyOpen) {
  lakes({"05AB001", "05AB002", "05AB003", "05AB004"}, 1998, 1998);
  file("05AB001_Daily_Flow_ts.csv", "header\n05AB001,1,1998/01/02,,B\n05AB00199,1,1998/01/03,-1.5\n");
  file("05AB002_Daily_Flow_ts.csv", "05AB002,1,1998/01/02,1.0\n");  // a header line only
  file("05AB003_Daily_Flow_ts.csv", "");                            // no line at all
  read_daily_files(run);  // no file for lake 4: passed over without a word
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n"
            " 1 1998 2 1 -1.0\n"
            " 1 1998 3 1 -1.5\n"
            " Opened unit= 102  filename=05AB002_Daily_Flow_ts.csv     \n"
            " Opened unit= 103  filename=05AB003_Daily_Flow_ts.csv     \n");
  EXPECT_FALSE(run.DATA_FOUND);
  EXPECT_EQ(run.OUTARRAY(1, 2, 2), -1.0f);
  EXPECT_EQ(run.station.REC_ID.view(), "05AB001");  // a longer first field is cut to 7
}

// A logged value reads back as the value stored: 123456789 is held as 123456792.
TEST_F(DailyFiles, LoggedValuesAreTheStoredValues) {
  lakes({"05AB001"}, 1998, 1998);
  file("05AB001_Daily_Flow_ts.csv",
       "h\n05AB001,1,1998/01/01,123456789\n05AB001,1,1998/01/02,0.1234567891\n05AB001,1,1998/01/03,1000000.5\n");
  read_daily_files(run);
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n"
            " 1 1998 1 1 1.2345679E+08\n"
            " 1 1998 2 1 0.12345679\n"
            " 1 1998 3 1 1000000.5\n");
}

TEST_F(DailyFiles, EndYearBeforeStartYearOpensAndReadsButStoresNothing) {
  lakes({"05AB001"}, 2000, 1999);
  file("05AB001_Daily_Flow_ts.csv", "h\n05AB001,1,1999/01/02,1.0\n05AB001,1,2000/01/02,1.0\n");
  read_daily_files(run);
  EXPECT_EQ(log(), " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n");
  EXPECT_EQ(run.OUTARRAY.data, nullptr);
  EXPECT_FALSE(run.DATA_FOUND);
}

TEST_F(DailyFiles, NaturalFlowsReadNoExport) {
  run.natural_flow = true;
  lakes({"05AB001"}, 1998, 1998);
  file("05AB001_Daily_Flow_ts.csv", "h\n05AB001,1,1998/01/02,1.0\n");
  read_daily_files(run);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(console(), " ng = 1\n is this ok?\n");
  EXPECT_EQ(run.OUTARRAY(1, 2, 1), -1.0f);
  EXPECT_EQ(run.lakes.COLUMNUNITS(1).view(), "        m3/s");
}

// REC_ID is one value for the whole run: once a record leaves it blank, no file is read on.
TEST_F(DailyFiles, BlankRecordIdentifierEndsEveryLaterRecordLoop) {
  lakes({"'", "05AB001"}, 1998, 1998);
  file("'      _Daily_Flow_ts.csv", "h\n'       ',x,1998/01/02,1.0\n'       ',x,1998/01/03,1.0\n");
  file("05AB001_Daily_Flow_ts.csv", "h\n05AB001,1,1998/01/02,1.0\n");
  read_daily_files(run);
  EXPECT_EQ(log(),
            " Opened unit= 101  filename='      _Daily_Flow_ts.csv     \n"
            " 1 1998 2 1 1.0\n"
            " Opened unit= 102  filename=05AB001_Daily_Flow_ts.csv     \n");
  EXPECT_TRUE(run.station.REC_ID.is_blank());
}

TEST_F(DailyFiles, UnreadableMatchingRecordEndsTheRunNamingFileLineAndText) {
  struct Case {
    const char* record;
    const char* told;
  } cases[] = {
      {"05AB001,1,1998/01/02,abc,B", "\"05AB001,1,1998/01/02,abc,B\": \"abc\" is not a real number"},
      {"05AB001,1,1998/01", "\"05AB001,1,1998/01\": the record ends where more values should follow"},
      {"05AB001,1,40000/01/02,1.0", "\"40000\" is not an integer from -32768 to 32767"},
      {"05AB001,'1'2004/01/01,5,", "\"'1'2004\" is not a quoted text followed by a comma, a blank, a slash"},
  };
  for (const Case& c : cases) {
    lakes({"05AB001"}, 1998, 1998);
    file("05AB001_Daily_Flow_ts.csv", std::string("h\n05XY999,bad\n") + c.record + "   \n05AB001,1,1998/01/03,1.0\n");
    try {
      read_daily_files(run);
      ADD_FAILURE() << c.record << " was read";
    } catch (const rec::Failure& f) {
      std::string what = f.what();
      EXPECT_NE(what.find("05AB001_Daily_Flow_ts.csv, line 3: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.told), std::string::npos) << what;
    }
  }
}

// The error line ends with the cause when the file shows one: on the line itself, or on an
// earlier one, which it then names.
TEST_F(DailyFiles, UnreadableExportsErrorLineGivesTheCause) {
  struct Case {
    const char* content;
    const char* told;
  } cases[] = {
      {"h\n05AB001;1;1998/01/02;4,5;B\n",
       "05AB001_Daily_Flow_ts.csv, line 2: \"05AB001;1;1998/01/02;4,5;B\": \"02;4\" is not an integer; semicolon "
       "separators or decimal commas; save it as CSV with comma separators and '.' decimals"},
      {"h\n05XY999;1;1998/01/02;4,5;B\n05AB001,1,1998/01/02,abc,B\n",
       "05AB001_Daily_Flow_ts.csv, line 3: \"05AB001,1,1998/01/02,abc,B\": \"abc\" is not a real number; line 2, "
       "\"05XY999;1;1998/01/02;4,5;B\": semicolon separators or decimal commas; save it as CSV with comma separators "
       "and '.' decimals"},
      {"h\n05AB001,1,1998/01/02,abc,B\n", "05AB001_Daily_Flow_ts.csv, line 2: \"05AB001,1,1998/01/02,abc,B\": \"abc\" "
                                          "is not a real number"},
  };
  for (const Case& c : cases) {
    lakes({"05AB001"}, 1998, 1998);
    file("05AB001_Daily_Flow_ts.csv", c.content);
    try {
      read_daily_files(run);
      ADD_FAILURE() << c.content << " was read";
    } catch (const rec::Failure& f) {
      EXPECT_EQ(std::string(f.what()), c.told);
    }
  }
}

// The download of both series: the levels (PARAM 2) follow the flows. Each is read, setting
// the record state, and passed over: no value, no log line, not even for a date that cannot
// be placed, and no record of the lake. An empty second field is no level, though REC_TEXT
// still holds the 2 of the level before; a 2 written otherwise, quoted too, is one.
TEST_F(DailyFiles, WaterLevelsArePassedOverAndCounted) {
  lakes({"05AB001", "05AB002"}, 1998, 1998);
  file("05AB001_Daily_Flow_ts.csv",
       "\"Daily Discharge (m3/s) (PARAM = 1) and Daily Water Level (m) (PARAM = 2)\"\r\n"
       " ID,PARAM,Date,Value,SYM\r\n"
       "05AB001,1,1998/01/01,4.5,B\r\n"
       "05AB001,2,1998/01/01,358.2,\r\n"
       "05AB001,2,1998/01/02,,\r\n"
       "05AB001,2,1998/13/40,358.3,\r\n"   // a date that cannot be placed: no log line either
       "05AB001,2,1997/12/31,358.4,\r\n"   // another year: counted all the same
       "05AB001,,1998/01/03,5.5,B\r\n"     // no level
       "05AB001 , 02 ,1998/01/04,358.5,\r\n"
       "05AB001,2.0,1998/01/05,6.5,B\r\n"   // not an integer 2: a flow
       "05AB001,\"2\",1998/01/06,358.6,\r\n"  // quoted, as R's write.csv writes a character column
       "05AB001,'2',1998/01/07,358.7,\r\n"
       "05AB001,\"2 \",1998/01/08,358.8,\r\n"
       "05AB001,\"2.0\",1998/01/09,7.5,B\r\n"  // quoted, still not an integer 2
       "05AB001,\"1\",1998/01/10,8.5,B\r\n");
  file("05AB002_Daily_Flow_ts.csv", "h\n05AB002,2,1998/01/01,200.5,\n");
  testing::internal::CaptureStderr();
  read_daily_files(run);
  std::string err = testing::internal::GetCapturedStderr();
  std::erase(err, '\r');  // a Windows host's line ends
  EXPECT_EQ(log(),
            " Opened unit= 101  filename=05AB001_Daily_Flow_ts.csv     \n"
            " 1 1998 1 1 4.5\n"
            " 1 1998 3 1 5.5\n"
            " 1 1998 5 1 6.5\n"
            " 1 1998 9 1 7.5\n"
            " 1 1998 10 1 8.5\n"
            " Opened unit= 102  filename=05AB002_Daily_Flow_ts.csv     \n");
  EXPECT_EQ(err,
            "tarnex: warning: 05AB001_Daily_Flow_ts.csv: 8 water-level records (PARAM 2) passed over; only flows are "
            "releases\n"
            "tarnex: warning: 05AB002_Daily_Flow_ts.csv: 1 water-level records (PARAM 2) passed over; only flows are "
            "releases\n");
  EXPECT_EQ(run.OUTARRAY(1, 1, 1), 4.5f);
  EXPECT_EQ(run.OUTARRAY(1, 2, 1), -1.0f);
  EXPECT_EQ(run.OUTARRAY(1, 4, 1), -1.0f);
  EXPECT_EQ(run.has_record, (std::vector<unsigned char>{1, 0}));
  // The last record read was a level: the record state is its own.
  EXPECT_EQ(run.station.REC_TEXT, "2");
  EXPECT_EQ(run.station.FLOW, 200.5f);
}

TEST_F(DailyFiles, RealExportFillsEveryDayOfTwoYears) {
  lakes({"04JD005"}, 2004, 2005);
  std::filesystem::copy_file(e2e::source_dir() / "tests/data/wsc/04JD005_Daily_Flow_ts.csv",
                             dir.path / "04JD005_Daily_Flow_ts.csv");
  read_daily_files(run);
  std::string text = log();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 366 + 365);
  EXPECT_NE(text.find("\n 1 2004 1 1 8.0\n"), std::string::npos);
  EXPECT_EQ(run.OUTARRAY(1, 60, 1), 3.85f);   // 29 February 2004
  EXPECT_EQ(run.OUTARRAY(1, 61, 1), 4.4f);    // 1 March 2004
  EXPECT_EQ(run.OUTARRAY(2, 365, 1), 9.4f);   // 31 December 2005
  EXPECT_EQ(run.OUTARRAY(2, 366, 1), -1.0f);
  EXPECT_TRUE(run.DATA_FOUND);
}

}  // namespace
