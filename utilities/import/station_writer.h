// A station's days from one source, written to its file as it comes: the daily export's
// layout the run reads (` ID,PARAM,Date,Flow,SYM`, then `ID,1,yyyy/mm/dd,value,symbol`), or
// with --fill the Flow_ file's (`ID,Date,Flow`, then `ID,yyyy-mm-dd,value`). CR LF ends every
// line on every host, as the provider writes them. Each file goes under a temporary name and
// waits there, complete and on the disk, to be put in place once every source has been read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/dates.h"
#include "import/import_stations.h"
#include "import/station_days.h"
#include "records/durable_file.h"

class StationWriter final : public StationDays {
 public:
  explicit StationWriter(bool fill) : fill_(fill) {}

  // Starts the days of the station from the source.
  void begin(Station& station, int source) override;
  // A day with a value, each later than the one before; the file is opened with the first.
  void day(Date date, float value, std::string_view symbol) override;
  // Ends the station. With a day written it takes the source, its days are counted and its
  // file (unless kept) waits, finished, to be put in place; without one it stays as it was.
  // Throws rec::Failure naming a file that cannot be written.
  void end() override;

 private:
  void open_file();

  bool fill_;
  Station* station_ = nullptr;
  int source_ = -1;
  Date first_ = 0;
  Date last_ = 0;
  std::int32_t days_ = 0;
  Date month_ = 0;      // yyyymm of the days before
  std::string prefix_;  // their line between the identifier and the day: ",1,yyyy/mm/" or ",yyyy-mm-"
  std::string rest_;    // a line after its identifier
  DurableFile file_;    // the station's file, used again from station to station
  bool open_ = false;
};
