// The separator between a table's cells. A spreadsheet saves CSV with the list separator of its
// regional settings: where the decimal mark is the comma (French, among others), cells are
// separated by semicolons and numbers written 12,5. Such a table is read as the same table
// saved with commas.
#pragma once

#include <string>
#include <string_view>

namespace rec {

// ';' when the header line holds a semicolon and no comma, else ','.
char cell_separator(std::string_view header);

// The line as a list-directed read takes it. In a ';' table, each ';' between cells becomes ','
// and each ',' a decimal point, outside quoted text; a ',' table's line is the line itself.
// The result is a view of the line or of buffer.
std::string_view as_list_line(std::string_view line, char separator, std::string& buffer);

// A row whose cells hold nothing: separators and blanks only, as a spreadsheet saves a row that
// was cleared rather than deleted.
bool cleared_row(std::string_view line, char separator);

}  // namespace rec
