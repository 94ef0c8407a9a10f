// The state of one run: settings, tables and open files, owned here and filled in place by
// the phases in their order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/out_file.h"
#include "records/source.h"
#include "records/text.h"
#include "records/durable_file.h"
#include "state/day_symbols.h"
#include "state/filled_days.h"
#include "state/lake_tables.h"
#include "state/station_record.h"
#include "state/table.h"
#include "state/value_array.h"

struct Run {
  // Settings from the dialogue; fixed once it ends.
  rec::Text<1> answer1;       // first character of the natural-flow answer
  bool natural_flow = false;  // answer y or Y: weir formula, release data ignored
  std::int32_t START_YEAR = 0;
  std::int32_t END_YEAR = 0;
  // END_YEAR - START_YEAR + 1; zero or negative when reversed. Held in 64 bits so that no pair
  // of 32-bit years can overflow it.
  std::int64_t year_count = 0;
  std::int32_t CHOICE = 0;      // 1 lake_rules.csv, 2 lake_rules_vantu.csv

  Table<rec::Text<60>> FLN;  // file names: rules files, station files, yearly files
  rec::Text<512> LINE;       // scratch line, also a one-record in-memory file

  // Header settings written into both output files.
  rec::Text<10> COORDSYS_TEMP;
  rec::Text<10> ellipsoid;
  rec::Text<30> source;
  rec::Text<40> written_by;
  rec::Text<40> name;
  rec::Text<10> start_time;

  rec::OutFile console;        // standard output
  rec::OutFile log;            // Tarnex_info.txt, unit 51
  rec::FileRecords answers;    // standard input
  // While the year loop runs: the directories its yearly files were put in place in, forced
  // to the disk once each when the loop ends.
  DirectoryChanges* year_directories = nullptr;

  std::int32_t n = 0;  // lake count: rules-table rows, then lake_count from the first year on
  LakeTables lakes;

  ValueArray OUTARRAY;
  bool DATA_FOUND = false;  // some stored value is 0 or more
  FilledDays filled_by_flow;  // the days the flow files filled, for the gap report
  DaySymbols symbols;  // the symbol of each stored day, for the reports
  // has_record[i - 1]: a station pass placed a record of lake i (rules-table order) in the value
  // array, whatever its value; set by the run's own thread where a placed record's value is taken
  // in. It tells a lake whose files hold no record of it for the run's years from one whose
  // records hold no value, for the warning after the run. Sized with the value array.
  std::vector<unsigned char> has_record;
  // unread_layout[i - 1]: lake i's first station file in a layout the run does not read, as the
  // hint on standard error said it ("05AB007_Daily_Flow_ts.csv holds a month-column
  // download"), or empty: the warning after the run gives it as its reason. Sized likewise.
  std::vector<std::string> unread_layout;
  StationRecord station;

  // What the year loop left, for the summary line a person watching standard error gets when
  // the run completes: the lake-days of the gap report (days x release-file columns) and those
  // without a value, and whether Tarnex_gaps.csv was written.
  std::int64_t lake_days = 0;
  std::int64_t lake_days_missing = 0;
  bool gap_table_written = false;

  Run() { FLN.resize(999); }
};
