// `tarnex stations HYDAT --add ID...`: a row per station appended to the set-up's rules table,
// all or none, the table's own bytes kept as they were.
#pragma once

#include <string>
#include <vector>

#include "import/catalogue.h"
#include "lakes/rules_rows.h"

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
// or that it is UTF-16 text.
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

// Writes the table as every durable file is written: under a temporary name, forced to the
// disk, then put in place. Throws rec::Failure naming the file.
void write_rules_table(const std::string& name, const std::string& bytes);
