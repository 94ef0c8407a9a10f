#include "lakes/rules_rows.h"

#include <cstring>

#include "host/host_files.h"
#include "records/cell_separator.h"
#include "records/format.h"
#include "records/line_problem.h"

namespace {

constexpr std::size_t kValues = 12;

// The records of one row as the file gives them, noting the first that holds more than blanks:
// the line the row starts on, which the read passes over blank lines to reach. A line of
// semicolons is given as the read takes it, with commas; a cleared first line as a slash, which
// ends the read with every value as it was.
class RowRecords final : public rec::RecordSource {
 public:
  RowRecords(rec::FileRecords& file, char separator, std::string& buffer, std::string& first, RulesRow& row,
             long& rows_seen)
      : file_(file), separator_(separator), buffer_(buffer), first_(first), row_(row), rows_seen_(rows_seen) {}
  int next(std::string_view& rec) override {
    const int got = file_.next(rec);
    records_read_ = file_.records_read();
    if (got != 1 || rec::trim_right(rec).empty()) return got;
    ++rows_seen_;
    if (row_.line == 0) {
      row_.line = records_read_;
      if (rec::cleared_row(rec, separator_)) {
        row_.cleared = true;
        first_.assign(rec);
        rec = "/";
        return got;
      }
      rec = rec::as_list_line(rec, separator_, buffer_);
      first_.assign(rec);
      return got;
    }
    rec = rec::as_list_line(rec, separator_, buffer_);
    return got;
  }
  std::string_view name() const override { return file_.name(); }

 private:
  rec::FileRecords& file_;
  char separator_;
  std::string& buffer_;
  std::string& first_;
  RulesRow& row_;
  long& rows_seen_;
};

// Names in order, a run of three or more that follow each other as "first to last":
// "A", "A and B", "COEFF1 to DEPTH", "LONG, COEFF1 to COEFF3 and DEPTH".
std::string named_runs(const std::vector<long>& positions, std::string (*name)(const void*, long), const void* of) {
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < positions.size();) {
    std::size_t end = k + 1;
    while (end < positions.size() && positions[end] == positions[end - 1] + 1) ++end;
    if (end - k >= 3) {
      parts.push_back(name(of, positions[k]) + " to " + name(of, positions[end - 1]));
    } else {
      for (std::size_t m = k; m < end; ++m) parts.push_back(name(of, positions[m]));
    }
    k = end;
  }
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k)
    text += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
  return text;
}

std::string line_number(const void*, long line) { return std::to_string(line); }

// A header field as a column name: no blanks or quotes around it.
std::string_view column_name(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '"' || field.front() == '\''))
    field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '"' || field.back() == '\''))
    field.remove_suffix(1);
  return field;
}

}  // namespace

int RulesFile::open(std::string_view name) {
  name_ = std::string(rec::trim_right(name));
  int fd = -1;
  if (int status = open_input(name_, fd); status != 0) return status;
  file_.attach(fd, name_, true);
  lone_cr_ = file_.end_records_at_lone_cr();
  // Line 1 is a header, whatever it holds; its fields name the columns in warnings, and its
  // separator is the table's.
  columns_.clear();
  separator_ = ',';
  std::string_view header;
  if (file_.next(header) != 1) return 0;
  header = rec::without_utf8_mark(header);
  separator_ = rec::cell_separator(header);
  for (;;) {
    const std::size_t comma = header.find(separator_);
    columns_.emplace_back(column_name(header.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return 0;
}

int RulesFile::next(RulesRow& row, rec::ReadError* err) {
  row.line = 0;
  row.cleared = false;
  first_.clear();
  RowRecords src(file_, separator_, list_line_, first_, row, rows_seen_);
  return rec::read_list(src, {row.XSTA, row.YSTA, row.STA_NO, row.IDSTA, row.COEFF1, row.COEFF2, row.COEFF3,
                              row.COEFF4, row.COEFF5, row.COEFF6, row.COEFF7, row.COEFF8},
                        err);
}

void RulesFile::warnings(const RulesRow& row, std::vector<std::string>& out) const {
  if (row.cleared) return;
  std::string at = name_ + ", line ";
  rec::put_int_plain(at, row.line);
  at += ": ";
  if (row.IDSTA.is_blank()) {
    out.push_back(at + "the row has no identifier (column 4), so no station file is read for its lake; "
                       "fill in its identifier");
    return;
  }
  // An empty cell leaves its value as the row started: 0, or for the station number, which
  // nothing uses, the one of the row before. One warning names every empty cell of the row.
  rec::ListItem items[kValues];
  const std::size_t n = rec::list_items(first_, items);
  std::vector<long> empty;
  bool station_number = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (!items[k].null) continue;
    empty.push_back(static_cast<long>(k));
    station_number = station_number || k == 2;
  }
  if (empty.empty()) return;
  const auto column = [](const void* of, long k) {
    const std::vector<std::string>& names = *static_cast<const std::vector<std::string>*>(of);
    const std::size_t c = static_cast<std::size_t>(k);
    return c < names.size() && !names[c].empty() ? names[c] : "column " + std::to_string(k + 1);
  };
  std::string text = at + named_runs(empty, column, &columns_) + (empty.size() == 1 ? " is empty; " : " are empty; ");
  std::string sta_no = std::to_string(row.STA_NO);
  if (!station_number)
    text += empty.size() == 1 ? "it is taken as 0" : "each is taken as 0";
  else if (empty.size() == 1)
    text += "it is taken as " + sta_no + ", the row before's";
  else
    text += "each is taken as 0, " + column(&columns_, 2) + " as " + sta_no + ", the row before's";
  out.push_back(text);
}

TableProblem RulesFile::problem(const RulesRow& row, const rec::ReadError& err) const {
  // Where the read failed: at the value it could not read, or, out of values, where the row began.
  const long failed = err.value.empty() && row.line != 0 ? row.line : err.record;
  rec::LineProblem look;
  if (!rec::find_line_problem(name_, {true, kValues, true, separator_, true}, failed, look))
    look.cause = rec::describe_read_error(err, "the table");
  return {look.line, look.text, look.cause};
}

std::string lone_cr_warning(std::string_view name) {
  const std::string shown(rec::trim_right(name));
  return shown + ": its lines end in CR alone (a spreadsheet's \"Macintosh\" CSV), read as lines all the same; save " +
         shown + " as \"CSV UTF-8\" for other programs";
}

bool read_rules_rows(std::string_view name, std::vector<RulesRow>& rows, TableProblem& problem,
                     std::vector<std::string>& warnings, long* cleared_from) {
  rows.clear();
  if (cleared_from != nullptr) *cleared_from = 0;
  RulesFile table;
  if (int status = table.open(name); status != 0) {
    problem = {0, "", std::string("cannot be opened: ") + std::strerror(status)};
    return false;
  }
  if (table.lines_end_in_cr()) warnings.push_back(lone_cr_warning(name));
  if (table.separator() == ';') warnings.push_back(semicolon_table_warning(rec::trim_right(name)));
  // The run reads as many rows as there are lines holding more than blanks after the header:
  // a row that takes values from the lines after it leaves the last rows without a line.
  std::vector<long> cleared;  // the cleared rows since the last that holds a value
  for (;;) {
    RulesRow row;
    if (!rows.empty()) row.STA_NO = rows.back().STA_NO;  // the run keeps one station number
    rec::ReadError err;
    const int status = table.next(row, &err);
    if (status < 0 && row.line == 0 && table.rows_seen() == static_cast<long>(rows.size())) break;
    if (status != 0) {
      problem = table.problem(row, err);
      return false;
    }
    if (row.cleared)
      cleared.push_back(row.line);
    else
      cleared.clear();
    table.warnings(row, warnings);
    rows.push_back(row);
  }
  // Cleared rows after the last lake are none.
  if (!cleared.empty()) {
    rows.resize(rows.size() - cleared.size());
    warnings.push_back(cleared_rows_warning(rec::trim_right(name), cleared));
    if (cleared_from != nullptr) *cleared_from = cleared.front();
  }
  return true;
}

std::string semicolon_table_warning(std::string_view name) {
  return std::string(name) +
         ": read with ';' between cells and ',' or '.' as the decimal mark (the CSV of a spreadsheet whose decimal "
         "mark is the comma)";
}

std::string cleared_rows_warning(std::string_view name, const std::vector<long>& lines) {
  const bool one = lines.size() == 1;
  return std::string(name) + (one ? ", line " : ", lines ") + named_runs(lines, line_number, nullptr) +
         (one ? ": a cleared row (separators alone) after the last lake: not a lake, passed over"
              : ": cleared rows (separators alone) after the last lake: not lakes, passed over");
}
