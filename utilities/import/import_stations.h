// The stations an import makes files for: the identifiers of the rules table's rows, each
// matched against the sources with letter case aside.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/dates.h"
#include "import/day_set.h"
#include "records/text.h"
#include "records/durable_file.h"
#include "state/day_symbols.h"

// A row of the rules table that names the station: where the table puts its lake.
struct TableRow {
  rec::Text<7> id;  // the identifier as the row spells it
  float x = 0.0f;   // longitude
  float y = 0.0f;   // latitude
  long line = 0;
};

// What a source gave one of a station's files.
struct FileShare {
  int source = -1;
  DaySpan days;
};

// One of a station's two files, ID_Daily_Flow_ts.csv or Flow_ID.csv, and what the import does
// with it.
struct StationFile {
  // The file there when there is one, under its own name (its letter case may differ from the
  // identifier's), else the name formed from the identifier: the one name it is written under.
  std::string name;
  bool there = false;
  bool keep = false;  // there, and not to be replaced (no --replace)
  // The days the sources give it (to a kept file: would give it), and by which source, in the
  // order the sources are taken.
  DaySet got;
  DaySpan span;
  // Those days by their symbol as the run tells it (symbol_of; kNoSymbol counts the days
  // without one).
  std::array<std::int64_t, kSymbolKinds> by_symbol{};
  std::vector<FileShare> from;
  FinishedFile file;     // the new file, whole under its temporary name, to be put in place
  bool written = false;  // file holds it
  // The file there, read only when the import needs its days.
  bool read = false;
  DaySet held;             // its days with a value
  std::string unreadable;  // why its days cannot be told; empty when they can
};

// A month of a station whose HYDAT row holds values on days its NO_DAYS leaves out: those days
// are not taken.
struct PastNoDays {
  int year = 0;
  int month = 0;
  std::int64_t no_days = 0;
  std::uint32_t days = 0;  // bit d - 1: day d holds a value
};

// What a source holds of a station, and what became of it.
struct SourceShare {
  int source = -1;
  bool levels = false;  // it holds water levels of the station
  DaySpan flows;        // its days with a flow value
  std::int32_t used = 0;  // of those, the days a file of the station takes (written or kept) from it
  // When it holds days it does not give: who gives them instead, a source or, as -1, the daily
  // file there that is kept; in the order met.
  std::vector<int> given_by;
  // A download whose rows of the station are water levels alone, though the station has flows
  // (in another source or a file there): the wrong download, not a level gauge.
  bool level_download = false;
  // HYDAT's months with values past NO_DAYS, in the order read.
  std::vector<PastNoDays> past_no_days;
};

struct Station {
  std::string key;  // the identifier without blanks around it, in upper case
  rec::Text<7> id;  // as the run holds it for the first row naming it: 7 characters, letter case kept
  std::vector<TableRow> rows;
  // Its files: the daily file takes the days of the first source with flows of it, the Flow_
  // file the days later sources hold and the daily file lacks (with --fill, every source's).
  StationFile daily;
  StationFile flow;
  int first = -1;  // the source whose days make the daily file; -1: none (or --fill)
  std::vector<SourceShare> sources;  // the sources that hold flows or levels of it, in order
  DaySpan kept_out;  // days of the sources that a kept Flow_ file keeps from the station
  // Why its files are left as they were though --replace was given, or empty.
  std::string refused;
  // What HYDAT says of it.
  std::string name;      // HYDAT's name, empty when no HYDAT source has it
  bool located = false;  // HYDAT's location is known
  double latitude = 0.0;
  double longitude = 0.0;
  std::string no_location;  // HYDAT has the station but no location: what it holds instead
};

// The share of the source in the station, made when it has none.
SourceShare& share_of(Station& station, int source);
// Notes that the source holds water levels of the station.
inline void note_levels(Station& station, int source) { share_of(station, source).levels = true; }
// True when some source holds a flow value of the station; water levels.
bool has_flows(const Station& station);
bool has_levels(const Station& station);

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
  // identifier perhaps in other letter case).
  void add(const TableRow& row);

  std::vector<Station>& all() { return stations_; }

  // The station an identifier of a source names, blanks and double quotes around it and letter
  // case aside; nullptr when it is no station of the table.
  Station* find(std::string_view id);

 private:
  std::vector<Station> stations_;                             // in the order of the table
  std::vector<std::pair<std::uint64_t, std::size_t>> index_;  // packed key, station; sorted
};
