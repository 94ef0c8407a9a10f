/*
 * Lets a semicolon table be read as a comma table: the separator found in the header decides
 * whether a row is rewritten in the caller's buffer or returned untouched.
 */
#include "records/cell_separator.h"

namespace rec {

char cell_separator(std::string_view header) {
  return header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos ? ';' : ',';
}

std::string_view as_list_line(std::string_view line, char separator, std::string& buffer) {
  if (separator != ';') return line;
  buffer.assign(line);
  bool cell_start = true;
  for (std::size_t k = 0; k < buffer.size(); ++k) {
    const char c = buffer[k];
    if (cell_start && (c == '"' || c == '\'')) {
      // Quoted text runs to its closing quote; a doubled quote stands for one.
      for (++k; k < buffer.size(); ++k) {
        if (buffer[k] != c) continue;
        if (k + 1 < buffer.size() && buffer[k + 1] == c) {
          ++k;
          continue;
        }
        break;
      }
      // Here k is on the closing quote, or past the end when none closes, which leaves the rest of
      // the line unchanged.
      cell_start = false;
      continue;
    }
    if (c == ';') {
      buffer[k] = ',';
      cell_start = true;
    } else if (c == ',') {
      buffer[k] = '.';
      cell_start = false;
    } else if (c != ' ') {
      // Blanks leave the flag alone, so in 1; "x;y" the quote still opens quoted text.
      cell_start = false;
    }
  }
  // The view holds only until buffer is next changed or destroyed.
  return buffer;
}

bool cleared_row(std::string_view line, char separator) {
  bool separators = false;
  for (char c : line) {
    if (c == separator)
      separators = true;
    else if (c != ' ')
      return false;
  }
  // False for an empty or all-blank line.
  return separators;
}

}  // namespace rec
