#include "stations/station_files.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "records/input.h"
#include "stations/station_fixture.h"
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
