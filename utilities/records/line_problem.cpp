#include "records/line_problem.h"

#include "host/host_files.h"
#include "records/cell_separator.h"
#include "records/format.h"
#include "records/input.h"
#include "records/source.h"
#include "records/text.h"

namespace rec {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kShown = 100;
// Bytes enough to tell UTF-16 text and show its first line.
constexpr std::size_t kHead = 4096;

// The first line of UTF-16 text as the characters it stands for: ASCII ones as they are, any
// other as '?'.
std::string utf16_first_line(std::string_view head) {
  bool big = head.starts_with("\xFE\xFF");
  if (big || head.starts_with("\xFF\xFE"))
    head.remove_prefix(2);
  else
    big = !head.empty() && head[0] == '\0';  // ASCII in big-endian order has its zero byte first
  std::string line;
  for (std::size_t k = 0; k + 1 < head.size() && line.size() <= kShown; k += 2) {
    const char low = big ? head[k + 1] : head[k];
    const char high = big ? head[k] : head[k + 1];
    if (high == '\0' && low == '\n') break;
    if (high == '\0' && low == '\r') continue;
    line += high == '\0' ? low : '?';
  }
  return quoted_start(line);
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A quoted value of digits, a comma and digits: a number with a decimal comma, which a
// spreadsheet quotes in a file whose separator is the comma.
bool decimal_comma(std::string_view item) {
  if (item.size() < 2 || (item.front() != '"' && item.front() != '\'') || item.back() != item.front()) return false;
  item = item.substr(1, item.size() - 2);
  if (!item.empty() && (item.front() == '-' || item.front() == '+')) item.remove_prefix(1);
  const std::size_t comma = item.find(',');
  return comma != std::string_view::npos && all_digits(item.substr(0, comma)) && all_digits(item.substr(comma + 1));
}

// The names a header line gives its columns: its fields between separators that are not
// empty, or, without separators, its values.
std::size_t header_names(std::string_view header, char separator) {
  ListItem items[64];
  if (header.find(separator) == std::string_view::npos) return list_items(header, items);
  std::size_t names = 0;
  for (;;) {
    const std::size_t comma = header.find(separator);
    const std::string_view field = header.substr(0, comma);
    if (field.find_first_not_of(" \"'") != std::string_view::npos) ++names;
    if (comma == std::string_view::npos) return names;
    header.remove_prefix(comma + 1);
  }
}

// The cause that a row or line shows, with its fix; empty when it shows none.
std::string cause_of(std::string_view line, long number, const LineRules& rules, std::size_t names) {
  const std::string separators_fix = rules.csv ? "save it as CSV with comma separators and '.' decimals"
                                               : "write '.' decimals and blanks or commas between values";
  if (line.find_first_not_of(",; \t") == std::string_view::npos)
    return std::string(rules.csv ? "a row" : "a line") + " of bare separators; delete it";
  // A table of semicolons has its decimal commas read as points.
  const bool semicolons = rules.separator == ';';
  if (!semicolons && line.find(';') != std::string_view::npos)
    return "semicolon separators or decimal commas; " + separators_fix;
  std::string buffer;
  line = as_list_line(line, rules.separator, buffer);
  ListItem items[64];
  const std::size_t n = list_items(line, items);
  for (std::size_t k = 0; k < n && !semicolons; ++k)
    if (!items[k].null && decimal_comma(items[k].text)) return "decimal commas; " + separators_fix;
  if (line.find('\t') != std::string_view::npos) return "tab separators; " + separators_fix;
  if (rules.values == 0 || n >= rules.values) return {};
  std::string cause = "line ";
  put_int_plain(cause, number);
  cause += " has ";
  put_int_plain(cause, static_cast<std::int64_t>(n));
  cause += n == 1 ? " value; " : " values; ";
  cause += names >= rules.values ? "the header names " : "a row needs ";
  put_int_plain(cause, static_cast<std::int64_t>(names >= rules.values ? names : rules.values));
  return cause + "; fill in the missing values";
}

}  // namespace

std::string_view without_utf8_mark(std::string_view first_line) {
  if (first_line.starts_with(kUtf8Mark)) first_line.remove_prefix(kUtf8Mark.size());
  return first_line;
}

bool looks_utf16(std::string_view head) {
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
  // Without a byte-order mark: ASCII text in UTF-16 has a zero byte in every second place.
  if (head.size() < 8) return false;
  int zeros[2] = {0, 0};
  const std::size_t n = head.size() < 64 ? head.size() & ~std::size_t{1} : 64;
  for (std::size_t k = 0; k < n; ++k)
    if (head[k] == '\0') ++zeros[k % 2];
  const int half = static_cast<int>(n / 2);
  return (zeros[0] == half && zeros[1] == 0) || (zeros[1] == half && zeros[0] == 0);
}

std::string quoted_start(std::string_view line) {
  line = trim_right(line);
  bool cut_off = false;
  if (line.size() > kShown) {
    // Not the first bytes of a character cut in two.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    line = line.substr(0, cut);
    cut_off = true;
  }
  std::string shown(cut_off ? line : trim_right(line));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (cut_off) shown += "...";
  return shown;
}

bool find_line_problem(std::string_view name, const LineRules& rules, long last, LineProblem& problem) {
  problem = {last, {}, {}};
  int fd = -1;
  if (open_input(name, fd) != 0) return false;
  FileRecords file;
  file.attach(fd, std::string(name), true);
  if (rules.lone_cr) file.end_records_at_lone_cr();
  file.read_ahead(kHead);
  if (looks_utf16(file.buffered())) {
    problem = {1, utf16_first_line(file.buffered()),
               std::string("the file is UTF-16 text; save it as ") + (rules.csv ? "CSV UTF-8" : "UTF-8 text")};
    return true;
  }
  std::size_t names = 0;
  std::string_view line;
  while ((last <= 0 || file.records_read() < last) && file.next(line) == 1) {
    const long number = file.records_read();
    if (number == 1) line = without_utf8_mark(line);
    if (number == last) problem.text = quoted_start(line);
    if (rules.header && number == 1) {
      names = header_names(line, rules.separator);
      continue;
    }
    if (trim_right(line).empty()) continue;
    // A row cleared rather than deleted, in a table whose rows are counted, is read as a row of
    // its own: no cause.
    if (rules.header && rules.values > 0 && cleared_row(line, rules.separator)) continue;
    if (std::string cause = cause_of(line, number, rules, names); !cause.empty()) {
      problem = {number, quoted_start(line), std::move(cause)};
      return true;
    }
  }
  return false;
}

}  // namespace rec
