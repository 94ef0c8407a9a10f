#include "stations/station_files.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "records/input.h"
#include "stations/station_fixture.h"

namespace {

using StationFiles = StationRun;

int matched = 0;
std::string matched_line;

void count_match(::Run& run, std::int32_t, const rec::FileRecords&, std::string_view raw) {
  ++matched;
  matched_line = std::string(run.LINE.trimmed()) + (raw.empty() ? " (no record)" : "");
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
    int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);  // every read of it fails
    ASSERT_GE(fd, 0);
    rec::FileRecords file;
    file.attach(fd, "a directory", true);
    read_station_records(run, 1, file, '/', count_match);
    EXPECT_EQ(log(),
              " Problems reading 05AB001_Daily_Flow_ts.csv" + std::string(35, ' ') + "\n" +
                  " for year  1998  month  7\n" + " ios= " + std::to_string(EISDIR) + "\n");
    EXPECT_EQ(matched, calls);
    if (calls == 1) {
      EXPECT_EQ(matched_line, "05AB001,1,1998,07,15,2.5 (no record)");
    }
  }
}

}  // namespace
