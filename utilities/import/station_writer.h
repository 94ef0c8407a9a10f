// A station file written as its days come: the daily export's layout the run reads (` ID,PARAM,
// Date,Flow,SYM`, then `ID,1,yyyy/mm/dd,value,symbol`), or the Flow_ file's (`ID,Date,Flow`, then
// `ID,yyyy-mm-dd,value`). CR LF ends every line on every host, as the provider writes them.
// Each file goes under a temporary name and waits there, complete and on the disk, to be put in
// place once every source has been read.
#pragma once

#include <string>
#include <string_view>

#include "import/import_stations.h"
#include "import/station_days.h"
#include "records/durable_file.h"

class StationWriter {
 public:
  // A writer of daily exports, or with flow_file of Flow_ files.
  explicit StationWriter(bool flow_file) : flow_file_(flow_file) {}

  // Starts the station's file (under file.name); it is opened with the first day.
  void begin(const Station& station, StationFile& file);
  // A day with a value, each later than the one before.
  void day(const Day& day);
  // Ends the file: with a day written it waits, finished, in file.file (file.written). Throws
  // rec::Failure naming a file that cannot be written.
  void end();

 private:
  bool flow_file_;
  const Station* station_ = nullptr;
  StationFile* file_ = nullptr;
  Date month_ = 0;      // yyyymm of the days before
  std::string prefix_;  // their line between the identifier and the day: ",1,yyyy/mm/" or ",yyyy-mm-"
  DurableFile out_;     // the station's file, used again from station to station
  bool open_ = false;
};
