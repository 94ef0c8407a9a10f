#include "stations/station_files.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "records/input.h"
#include "stations/station_fixture.h"
#include "stations/station_readers.h"
#include "support/platform.h"

namespace {

using StationFiles = StationRun;

int matched = 0;
std::string matched_line;

bool count_match(LakeScan& scan, const rec::FileRecords&, std::string_view raw) {
  ++matched;
  matched_line = std::string(rec::trim_right(scan.record)) + (raw.empty() ? " (no record)" : "");
  return true;
}

// A read that fails is reported and the loop goes on with CHR as the last record left it:
// the whole record when it matched, else its first 7 characters, which cannot match.
TEST_F(StationFiles, FailedReadIsReportedAndCarriesOnWithChr) {
  lakes({"05AB001"}, 1998, 1998);
  run.FLN(1) = "05AB001_Daily_Flow_ts.csv";
  run.station.YEAR = 1998;
  run.station.MONTH = 7;
  run.station.REC_ID = "05AB001";
  for (auto [chr, calls] : {std::pair<std::string_view, int>{"05AB001,1,1998/07/15,2.5", 1}, {"05XY999", 0}}) {
    clear_output();
    matched = 0;
    rec::read_chars(chr, run.station.CHR);
    rec::FileRecords file;
    file.attach(e2e::open_write_only(dir.path / "w"), "a file open for writing only", true);  // reads fail
    LakeScan scan = run_scan(run, 1);
    read_station_records(scan, file, '/', count_match);
    // The status is the host's error number.
    const std::string told = log();
    const std::string head = " Problems reading 05AB001_Daily_Flow_ts.csv" + std::string(35, ' ') + "\n" +
                             " for year  1998  month  7\n" + " ios= ";
    ASSERT_EQ(told.substr(0, head.size()), head);
    EXPECT_GT(std::stoi(told.substr(head.size())), 1) << told;
    EXPECT_EQ(told.find('\n', head.size()), told.size() - 1) << told;
    EXPECT_EQ(matched, calls);
    if (calls == 1) {
      EXPECT_EQ(matched_line, "05AB001,1,1998,07,15,2.5 (no record)");
      EXPECT_EQ(run.LINE.trimmed(), "05AB001,1,1998,07,15,2.5");
    }
  }
}

std::vector<std::string> matched_chr, matched_full_line;

bool keep_buffers(LakeScan& scan, const rec::FileRecords&, std::string_view) {
  matched_chr.emplace_back(scan.s->CHR.data(), scan.s->CHR.size());
  matched_full_line.emplace_back(scan.record);
  return true;
}

// CHR and LINE hold all 512 characters of a record, blanks after it, whatever longer record
// or other content they held before: records of every length in turn, matching or not. The
// handler reads each matching record whole; LINE holds the last one when the loop ends.
TEST_F(StationFiles, ChrAndLineHoldEachRecordBlankFilled) {
  lakes({"05AB001"}, 1998, 1998);
  run.FLN(1) = "05AB001_Daily_Flow_ts.csv";
  run.station.REC_ID = "05AB001";
  const std::vector<std::string> records = {
      "05AB001,1,1998/07/15,2.5,B,a tail of text / with slashes and more " + std::string(40, '/'),
      "05AB001,1,1998/07/16,3.5",
      "05XY999,1,1998/07/17,4.5,B,another lake's record, longer than all the others " + std::string(80, 'z'),
      "05AB001,1,1998/07/18,5",
      "05AB0",
      "05AB001/" + std::string(600, 'q'),
      "05AB001,1,1998/07/19,6",
      "",
      "05AB001",
      "05XY9",
  };
  std::string content;
  for (const std::string& r : records) content += r + "\r\n";
  file("05AB001_Daily_Flow_ts.csv", content);
  // What CHR and LINE start with: anything but blanks.
  run.station.CHR.fill('x');
  run.LINE.fill('y');
  std::string chr(512, 'x'), line(512, 'y');
  std::vector<std::string> want_chr;
  for (std::string r : records) {
    r.resize(512, ' ');
    for (char& c : r)
      if (c == '/') c = ',';
    if (r.compare(0, 7, "05AB001") != 0) {
      chr.replace(0, 7, r, 0, 7);
      continue;
    }
    chr = line = r;
    want_chr.push_back(r);
  }
  matched_chr.clear();
  matched_full_line.clear();
  rec::FileRecords f;
  ASSERT_TRUE(open_station_file(run.FLN(1), f));
  LakeScan scan = run_scan(run, 1);
  read_station_records(scan, f, '/', keep_buffers);
  EXPECT_EQ(matched_chr, want_chr);
  EXPECT_EQ(matched_full_line, want_chr);
  EXPECT_EQ(std::string(run.station.CHR.data(), 512), chr);
  EXPECT_EQ(std::string(run.LINE.view()), line);
}

}  // namespace

namespace {

// The symbol each record gives its day, through both passes, on one processor and with readers
// working ahead (the daily export's values in a block, the flow file's kept one by one): the
// daily export's fifth field, the flow file's fourth where it has one; a later record that
// replaces a value replaces its symbol.
TEST_F(StationFiles, EachStoredDayKeepsItsRecordsSymbol) {
  struct Day {
    const char* daily;  // the export's records of day d of January 2004, after "05AB001,1,2004/01/dd"
    const char* flow;   // the flow file's, after "05AB001,2004-01-dd"
    float value;
    std::uint8_t symbol;
  } days[] = {
      {",1.5,E", nullptr, 1.5f, kEstimated},
      {",1.5,A", nullptr, 1.5f, kPartialDay},
      {",1.5,B", nullptr, 1.5f, kIce},
      {",1.5,D", nullptr, 1.5f, kDry},
      {",1.5,S", nullptr, 1.5f, kOtherSymbol},
      {",1.5,e", nullptr, 1.5f, kEstimated},
      {",1.5,\"B\"", nullptr, 1.5f, kIce},
      {",1.5, B ", nullptr, 1.5f, kIce},            // blanks around a value
      {",1.5", nullptr, 1.5f, kNoSymbol},           // no fifth field
      {",1.5,", nullptr, 1.5f, kNoSymbol},          // an empty one
      {",1.5,,B", nullptr, 1.5f, kNoSymbol},        // the sixth field is no symbol
      {",1.5,EB", nullptr, 1.5f, kOtherSymbol},
      {",,E", nullptr, -1.0f, kEstimated},          // kept with the day, which has no value
      {",1.5 E", nullptr, 1.5f, kEstimated},        // a blank separates values too
      {",1.5E0,B", nullptr, 1.5f, kIce},            // a value of another form
      {",1.5,B\n05AB001,1,2004/01/16,2.5,", nullptr, 2.5f, kNoSymbol},  // replaced, with none
      {",1.5,\n05AB001,1,2004/01/17,2.5,A", nullptr, 2.5f, kPartialDay},
      {nullptr, ",3.5,E", 3.5f, kEstimated},        // the flow file's fourth field
      {nullptr, ",3.5", 3.5f, kNoSymbol},
      {nullptr, ",3.5,", 3.5f, kNoSymbol},
      {",1.5,B", ",3.5,E", 1.5f, kIce},             // the export's value stays, and its symbol
      {",-2.5,E", ",3.5,A", 3.5f, kPartialDay},     // a negative one is filled, its symbol too
      {nullptr, ",,E\n05AB001,2004-01-23,4.5,D", 4.5f, kDry},  // the first gives no value
  };
  std::string daily = " ID,PARAM,Date,Flow,SYM\n", flow = "ID,Date,Flow,SYM\n";
  for (std::size_t d = 1; d <= std::size(days); ++d) {
    const std::string date = (d < 10 ? "0" : "") + std::to_string(d);
    if (days[d - 1].daily != nullptr) daily += "05AB001,1,2004/01/" + date + days[d - 1].daily + "\n";
    if (days[d - 1].flow != nullptr) flow += "05AB001,2004-01-" + date + days[d - 1].flow + "\n";
  }
  file("05AB001_Daily_Flow_ts.csv", daily);
  file("Flow_05AB001.csv", flow);
  for (int readers : {1, 3}) {
    SCOPED_TRACE(readers);
    ::Run r;
    r.n = 1;
    r.lakes.IDSTA.resize(1);
    r.lakes.COLUMNUNITS.resize(1);
    r.lakes.COLUMNTYPE.resize(1);
    r.lakes.IDSTA(1) = "05AB001";
    r.START_YEAR = r.END_YEAR = 2004;
    r.year_count = 1;
    read_station_files(r, readers);
    for (std::int32_t d = 1; d <= static_cast<std::int32_t>(std::size(days)); ++d) {
      EXPECT_EQ(r.OUTARRAY(1, d, 1), days[d - 1].value) << "day " << d;
      EXPECT_EQ(r.symbols(1, d, 1), days[d - 1].symbol) << "day " << d;
    }
    EXPECT_EQ(r.symbols(1, 366, 1), kNoSymbol);
    EXPECT_TRUE(r.symbols.any);
  }
}

}  // namespace
