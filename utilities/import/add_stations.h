// `tarnex stations HYDAT --add ID...`: a row per station appended to the set-up's rules table,
// all or none, the table's own bytes kept as they were.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "import/catalogue.h"
#include "lakes/rules_rows.h"
#include "records/file_lock.h"

// The header line of a table made anew: the example set-up's.
inline constexpr std::string_view kRulesHeader =
    "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH";

// The rules table as it is before the rows are added.
struct RulesTable {
  std::string name;    // as found in the working directory (letter case aside), or to be made
  bool exists = false;
  std::string bytes;   // every byte of it, byte-order mark and line ends included
  std::vector<RulesRow> rows;  // the rows the run reads from it
  long cleared_from = 0;  // the first line of the cleared rows after the last lake, which are none; or 0
};

// How long --add waits for another that changes the table.
inline constexpr std::chrono::milliseconds kRulesLockWait{1000};

// Takes the lock of the table named name (lake_rules.csv or lake_rules_vantu.csv, looked up as
// the run looks it up; through a symbolic link, of the file it names), waiting for another --add
// that holds it as long as kRulesLockWait. Throws rec::Failure with the line that names the lock
// and who holds it, or why it cannot be made.
void lock_rules_table(const std::string& name, FileLock& lock);

// How the rows --add writes are spelt: the table's separator between cells, and the decimal
// mark of its rows (a table of semicolons is a spreadsheet's whose decimal mark is the comma,
// unless its rows show points).
struct RowForm {
  char separator = ',';
  char decimal = '.';
};
RowForm row_form(const RulesTable& table);

// Reads the table named name (lake_rules.csv or lake_rules_vantu.csv), looked up as the run looks
// it up; a table that is not there is one to make. Throws rec::Failure with the line that says
// why a table that is there cannot be read (the import's form: "NAME, line L: "text": cause"),
// that it is UTF-16 text, or that it has more than one name (hard links).
RulesTable read_rules_table(const std::string& name);

// A row appended, for the console.
struct AddedRow {
  const CatalogueStation* station;
  long line = 0;         // in the table as written
  long lake = 0;         // the lake number the run gives it
  std::int64_t sta_no = 0;
};

// The table's bytes with a row for each identifier in ids, in their order: longitude and
// latitude with four decimals, STA_NO the table's largest plus one (1, 2, ... in a table without
// rows), the archive's identifier, eight empty cells, the name as a thirteenth cell, so that the
// twelfth is an empty cell inside the row (a trailing one the run would not take as a value).
// A table made anew gets the example's header; the rows end as the table's first line does
// (CR LF or LF; the host's in a table without one), and a table whose last line has no line end
// keeps it so. The rows take the place of cleared rows after the last lake, and have the
// table's form (row_form). Throws rec::Failure with the line that refuses it all: an identifier given
// twice, already in the table or not in the catalogue, a station without a location, a STA_NO
// beyond a 32-bit integer. hydat names the archive in those lines.
std::string table_with_rows(const RulesTable& table, const std::vector<std::string>& ids,
                            const std::vector<CatalogueStation>& catalogue, const std::string& hydat,
                            std::vector<AddedRow>& added);

// The line end of the rows added to a table of these bytes: its own (CR LF, LF, or the CR alone
// of a spreadsheet's "Macintosh" CSV), the host's in a table without one.
std::string_view row_line_end(std::string_view bytes);

// Writes the table as every durable file is written: under a temporary name, forced to the
// disk, then put in place. Throws rec::Failure naming the file.
void write_rules_table(const std::string& name, const std::string& bytes);
