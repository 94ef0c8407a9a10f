#include "import/csv_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/out_file.h"

namespace {

// The days as they are handed on, one string each: "begin ID", "yyyymmdd value symbol", "end".
struct Collected final : StationDays {
  std::vector<std::string> got;
  void begin(Station& station, int source) override {
    got.push_back("begin " + std::string(station.id.view()) + " " + std::to_string(source));
  }
  void day(Date date, float value, std::string_view symbol) override {
    got.push_back(std::to_string(date) + " " + std::to_string(value) + " " + std::string(symbol));
  }
  void end() override { got.push_back("end"); }
};

StationSet table() {
  StationSet stations;
  stations.add({rec::Text<7>("08HA011"), 0.0f, 0.0f, 2});
  stations.add({rec::Text<7>("08HA012"), 0.0f, 0.0f, 3});
  return stations;
}

// A download in memory is read as a file is: other stations' lines, banners and levels passed
// over, the days in date order, a day given twice taken from its later line.
TEST(CsvBytes, HandsOnEachStationsDaysInDateOrder) {
  StationSet stations = table();
  Collected days;
  read_csv_bytes("\"Daily Discharge\"\r\nID,PARAM,Date,Value,SYM\r\n"
                 "08HA011,1,1960/01/02,12.5,B\r\n08ha011,1,1960/01/01,11,\r\n08ZZ000,1,1960/01/01,abc,\r\n"
                 "08HA011,1,1960/01/03,8.5,\r\n08HA011,1,1960/01/03,9.25,E\r\n08HA012,2,2011/01/01,10.0,\r\n"
                 "DISCLAIMER",
                 "d.csv", StationLayout::daily_export, 1, stations, days);
  EXPECT_EQ(days.got, (std::vector<std::string>{"begin 08HA011 1", "19600101 11.000000 ", "19600102 12.500000 B",
                                                "19600103 9.250000 E", "end"}));
  EXPECT_TRUE(has_levels(stations.all()[1]));
}

// A line of a table station that cannot be read stops the read before any day is handed on.
TEST(CsvBytes, UnreadableLineStopsBeforeAnyDay) {
  StationSet stations = table();
  Collected days;
  try {
    read_csv_bytes(" ID,Date,Parameter,Value,Symbol\n08HA011,2023-01-01,discharge,1,\n08HA012,2023-02-30,discharge,2,\n",
                   "w.csv", StationLayout::web_service, 0, stations, days);
    FAIL() << "no failure";
  } catch (const rec::Failure& f) {
    EXPECT_STREQ(f.what(),
                 "w.csv, line 3: \"08HA012,2023-02-30,discharge,2,\": \"2023-02-30\" is not a date of the calendar "
                 "written yyyy-mm-dd");
  }
  EXPECT_TRUE(days.got.empty());
}

}  // namespace
