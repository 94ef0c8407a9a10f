// A station file written as its days come: the daily export's layout the run reads (` ID,PARAM,
// Date,Flow,SYM`, then `ID,1,yyyy/mm/dd,value,symbol`), or the Flow_ file's (`ID,Date,Flow,SYM`,
// then `ID,yyyy-mm-dd,value,symbol`). CR LF ends every line on every host, as the provider writes
// them.
// Each file goes under a temporary name and waits there, complete and on the disk, to be put in
// place once every source has been read.
#pragma once

#include <string>
#include <string_view>

#include "import/import_stations.h"
#include "import/station_days.h"
#include "records/durable_file.h"

// Appends a day's symbol as a station file holds it: the source's text as the run tells it
// (symbol_text), with each character that could end or split the field where the run reads it
// (a blank, a comma, '/' and '-', which the run's passes make commas, a quote, a line end) or
// that is no ASCII letter, digit, '.', '_', '+' or '#' written as '_'. The run then reads the
// whole text as the field, and tells it as the source's text is told: E stays estimated, "E B"
// (E_B) and "/" (_) another symbol.
void put_symbol(std::string& line, std::string_view symbol);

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
