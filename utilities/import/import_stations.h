// The stations an import makes files for: the identifiers of the rules table's rows, each
// matched against the sources with letter case aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/dates.h"
#include "records/text.h"
#include "records/durable_file.h"

// A row of the rules table that names the station: where the table puts its lake.
struct TableRow {
  rec::Text<7> id;  // the identifier as the row spells it
  float x = 0.0f;   // longitude
  float y = 0.0f;   // latitude
  long line = 0;
};

// A later source that also holds flows of a station, which it does not give: a station's days
// all come from the first source with flows of it.
struct LaterFlows {
  int source = -1;
  bool catalogue = false;  // first and last are the years HYDAT's catalogue lists (yyyy0101, yyyy1231)
  Date first = 0;          // its first and last day with a value; 0 when unknown
  Date last = 0;
};

struct Station {
  std::string key;  // the identifier without blanks around it, in upper case
  rec::Text<7> id;  // as the run holds it for the first row naming it: 7 characters, letter case kept
  std::vector<TableRow> rows;
  // Its file, named and written with id.
  std::string file_name;  // ID_Daily_Flow_ts.csv, or Flow_ID.csv with --fill
  bool keep = false;      // a file of that name is there and is not to be replaced
  std::string there;      // that file's name as it is there (its letter case may differ)
  FinishedFile file;      // written in full under a temporary name, to be put in place
  // What the sources hold of it.
  int source = -1;       // the source (from 0, in the order given) that gave its flows; -1: none
  bool levels = false;   // a source holds water levels of it
  std::string name;      // HYDAT's name, empty when no HYDAT source has it
  bool located = false;  // HYDAT's location is known
  double latitude = 0.0;
  double longitude = 0.0;
  std::string no_location;  // HYDAT has the station but no location: what it holds instead
  Date first = 0;  // its first and last day with a value
  Date last = 0;
  std::int32_t days = 0;  // its days with a value
  std::vector<LaterFlows> later;  // by source, in the order given
  // HYDAT's values on days its rows' NO_DAYS leaves out, which are not taken: "12 days in 2
  // months, left out: 2013-03 days 21-31 (NO_DAYS 20), ...", for the station's warning; empty
  // when there are none.
  std::string past_no_days;
};

// Notes that the source, later than the one that gave the station's flows, has a value of it
// on that day.
void note_later_flow(Station& station, int source, Date date);

// The text without the blanks and tabs around it.
std::string_view without_blanks(std::string_view s);
// An identifier as stations are found by: blanks around it taken off, letters in upper case.
std::string station_key(std::string_view id);

// The first character of an identifier that keeps its station file's name from being a plain
// name in the folder on every system: a directory separator ('/', '\\'), a drive's or a
// stream's colon, a character Windows refuses in a name (* ? < > | "), or a control character.
// -1 when there is none.
int unplain_character(std::string_view id);

class StationSet {
 public:
  // A row of the table: a new station, or one more row of a station already there (its
  // identifier perhaps in other letter case). fill chooses the file's name.
  void add(const TableRow& row, bool fill);

  std::vector<Station>& all() { return stations_; }

  // The station an identifier of a source names, blanks and double quotes around it and letter
  // case aside; nullptr when it is no station of the table.
  Station* find(std::string_view id);

 private:
  std::vector<Station> stations_;                             // in the order of the table
  std::vector<std::pair<std::uint64_t, std::size_t>> index_;  // packed key, station; sorted
};
