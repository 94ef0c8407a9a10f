// Why a file that a person saved from a spreadsheet or an editor cannot be read: a look at its
// lines, one after the other, once a read of it has failed. The usual causes are a spreadsheet's
// regional settings (semicolons between values, commas as decimal points), Unicode (UTF-16)
// text, rows that were cleared rather than deleted, and rows cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rec {

// UTF-16 text: a UTF-16 byte-order mark, or ASCII text with a zero byte in every second place.
bool looks_utf16(std::string_view head);

// A file's first line without the UTF-8 byte-order mark that Notepad and spreadsheets put first.
std::string_view without_utf8_mark(std::string_view first_line);

// What the file should hold.
struct LineRules {
  bool header = false;     // line 1 is a header: its fields name the columns, rows follow it
  std::size_t values = 0;  // the values a row needs; 0: rows are not counted
  bool csv = true;         // a table saved from a spreadsheet, else text written in an editor
  char separator = ',';    // between a table's cells: ',' or, for a table saved so, ';'
  bool lone_cr = false;    // lines end in CR alone when the file's first bytes do (as it is read)
};

struct LineProblem {
  long line = 0;     // from 1
  std::string text;  // the line as messages quote it (quoted_start)
  std::string cause; // the cause, and its fix
};

// The first line, up to line `last` (where the read failed; 0: to the end), that shows a cause:
// UTF-16 text (line 1), semicolon or tab separators or decimal commas (in a table of comma
// separators), a row of bare separators, a row with fewer values than it needs. False when none does; `problem` then holds
// line `last` and its text. The file is looked up by name as every input is.
bool find_line_problem(std::string_view name, const LineRules& rules, long last, LineProblem& problem);

// A line as messages quote it: whole up to 100 characters, a longer one by its first 100 and
// "..."; a control character shown as '?'.
std::string quoted_start(std::string_view line);

}  // namespace rec
