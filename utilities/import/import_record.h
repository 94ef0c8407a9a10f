// Tarnex_import.csv, beside the rules table: where each station file came from. Every import
// appends one row per station file it wrote (a file kept, or left as it was by --replace, gets
// none), so the newest row of a file is its last; rows are never rewritten.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "import/hydat.h"
#include "import/import_stations.h"

inline constexpr std::string_view kImportRecordName = "Tarnex_import.csv";
inline constexpr std::string_view kImportRecordHeader =
    "when,file,station,source,hydat_version,hydat_date,first_day,last_day,days_with_value,estimated,partial_day,ice,"
    "dry,other_symbol";

// A source of the import as the record names it.
struct RecordedSource {
  std::string name;  // as messages call it
  bool archive = false;
  HydatVersion version;  // of an archive
};

// The moment of an import as the record gives it: local time, "2026-03-14 09:26:53".
std::string record_time(const std::tm& t);

// The row of a station file written, without its line end: when, the file's name, the station's
// identifier as its lines spell it, the sources that gave it days (names in the order taken,
// "; " between them), the version and date of each HYDAT among them (likewise), its first and
// last day (yyyy-mm-dd), its days with a value and, of those, the days with each symbol:
// estimated, partial day, ice, dry, other. A text that holds a comma, a quote or the like is
// quoted.
std::string import_record_row(std::string_view when, const Station& station, const StationFile& file,
                              const std::vector<RecordedSource>& sources);

// The record open for appending. The rows an import adds go at the file's end in one write,
// forced to the disk; a file that is not there, or is empty, gets the header line first, and one
// whose last line has no line end (saved so by an editor, or cut short when an import was
// stopped in the middle of its write) gets one before them, so that no row is ever joined to
// another. The rows end as the file's first line does (CR LF or LF); a new file's as the host's
// text files.
class ImportRecord {
 public:
  ImportRecord() = default;
  ImportRecord(const ImportRecord&) = delete;
  ImportRecord& operator=(const ImportRecord&) = delete;
  ~ImportRecord();

  // Opens the record in the working directory before any station file goes in place; one that
  // is not there is made by the first write. Throws rec::Failure naming it when it cannot be read
  // or opened for writing.
  void open();
  // A row (import_record_row), written by write().
  void add(const std::string& row);
  // Appends the rows added since the last write. Throws rec::Failure naming the record when the
  // write or the sync fails.
  void write();

 private:
  int fd_ = -1;
  std::string line_end_;
  std::string before_rows_;  // the header, or a line end for a last line without one
  std::string pending_;      // the rows that go at the end with the next write
  std::size_t rows_ = 0;  // rows in pending_
};
