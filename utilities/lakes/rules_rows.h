// The rows of the lake-rules table as the run's reading pass reads them: the row read that the
// run and other commands share, the warnings a row that reads yet is not what was meant gives,
// and the look at a table that cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/input.h"
#include "records/source.h"
#include "records/text.h"

// One row of the rules table as the run's reading pass reads it.
struct RulesRow {
  float XSTA = 0, YSTA = 0;
  std::int32_t STA_NO = 0;
  rec::Text<7> IDSTA;
  float COEFF1 = 0, COEFF2 = 0, COEFF3 = 0, COEFF4 = 0, COEFF5 = 0, COEFF6 = 0, COEFF7 = 0, COEFF8 = 0;
  long line = 0;  // the row's line in the file, from 1
  // A row cleared rather than deleted: separators and blanks alone, read as a row of its own
  // whose values stay as the row started.
  bool cleared = false;
};

// Why a table cannot be read: the line (from 1; 0 when the file itself cannot be opened), the
// line as messages quote it, and the cause with its fix.
struct TableProblem {
  long line = 0;
  std::string text;
  std::string cause;
};

// Every row of the rules table `name` (looked up as the run looks it up), read with the run's row
// read (the same twelve values and rules) but without console lines, log or stops. False with
// `problem` set when the table cannot be read. Warnings the run would give (lines that end in CR
// alone, a table of semicolons, empty cells, a row without an identifier, cleared rows after the last lake) are
// appended to `warnings` as their text without the "tarnex: warning: " prefix. Cleared rows
// before the last lake are rows (row.cleared): the lakes after them keep their numbers; those
// after it are not, and `cleared_from`, when given, is set to the line of the first of them
// (0 when there is none).
bool read_rules_rows(std::string_view name, std::vector<RulesRow>& rows, TableProblem& problem,
                     std::vector<std::string>& warnings, long* cleared_from = nullptr);

// The warning that a table of semicolons was read as one of commas, and how.
std::string semicolon_table_warning(std::string_view name);

// The warning that the cleared rows on the lines given, after the last lake, are not lakes.
std::string cleared_rows_warning(std::string_view name, const std::vector<long>& lines);

// The warning, without "tarnex: warning: ", on a table whose lines end in CR alone.
std::string lone_cr_warning(std::string_view name);

// The table open for its rows: line 1, the header, taken; then one row after the other.
class RulesFile {
 public:
  // Opens the table looked up by name; 0 or the error number.
  int open(std::string_view name);
  int close() { return file_.close(); }

  // Reads the next row into `row`: one list-directed read of the twelve values from the next
  // line holding more than blanks (row.line), a line with fewer values taking the rest from
  // the lines after it. An empty cell leaves its value as `row` held it; a cleared line is a
  // row of its own (row.cleared) that leaves every value so. The read's status.
  int next(RulesRow& row, rec::ReadError* err);

  // What the row read last holds silently, as warning texts: one for its empty cells, by their
  // columns' names, with the values kept, or one for a missing identifier. None for a cleared
  // row, which is the caller's to judge.
  void warnings(const RulesRow& row, std::vector<std::string>& out) const;

  // The table's separator between cells: ',' or, in a table saved so, ';'.
  char separator() const { return separator_; }
  // The first line of the row read last as the read took it; a cleared row's as it stands.
  std::string_view first_line() const { return first_; }

  // After a failed read: where the table shows why it cannot be read, or else where the read
  // failed and what it met there.
  TableProblem problem(const RulesRow& row, const rec::ReadError& err) const;

  // Whether the table's lines end in CR alone (a spreadsheet's "Macintosh" CSV), which are read
  // as lines all the same.
  bool lines_end_in_cr() const { return lone_cr_; }

  // Lines holding more than blanks that the rows read so far have taken: the rows the run
  // counts, once the table has been read to its end.
  long rows_seen() const { return rows_seen_; }

 private:
  rec::FileRecords file_;
  std::string name_;
  std::vector<std::string> columns_;  // the header's column names
  std::string first_;                 // the first line of the row read last, as the read took it
  long rows_seen_ = 0;
  bool lone_cr_ = false;
  char separator_ = ',';
  std::string list_line_;  // a line of semicolons as the read takes it
};
