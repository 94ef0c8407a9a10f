#include "lakes/rules_rows.h"

#include <cstring>

#include "host/host_files.h"
#include "records/format.h"
#include "records/line_problem.h"

namespace {

constexpr std::size_t kValues = 12;

// The records of one row as the file gives them, noting the first that holds more than blanks:
// the line the row starts on, which the read passes over blank lines to reach.
class RowRecords final : public rec::RecordSource {
 public:
  RowRecords(rec::FileRecords& file, std::string& first, long& line, long& rows_seen)
      : file_(file), first_(first), line_(line), rows_seen_(rows_seen) {}
  int next(std::string_view& rec) override {
    const int got = file_.next(rec);
    records_read_ = file_.records_read();
    if (got == 1 && !rec::trim_right(rec).empty()) {
      ++rows_seen_;
      if (line_ == 0) {
        line_ = records_read_;
        first_.assign(rec);
      }
    }
    return got;
  }
  std::string_view name() const override { return file_.name(); }

 private:
  rec::FileRecords& file_;
  std::string& first_;
  long& line_;
  long& rows_seen_;
};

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
  // Line 1 is a header, whatever it holds; its fields name the columns in warnings.
  columns_.clear();
  std::string_view header;
  if (file_.next(header) != 1) return 0;
  header = rec::without_utf8_mark(header);
  for (;;) {
    const std::size_t comma = header.find(',');
    columns_.emplace_back(column_name(header.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return 0;
}

int RulesFile::next(RulesRow& row, rec::ReadError* err) {
  row.line = 0;
  first_.clear();
  RowRecords src(file_, first_, row.line, rows_seen_);
  return rec::read_list(src, {row.XSTA, row.YSTA, row.STA_NO, row.IDSTA, row.COEFF1, row.COEFF2, row.COEFF3,
                              row.COEFF4, row.COEFF5, row.COEFF6, row.COEFF7, row.COEFF8},
                        err);
}

void RulesFile::warnings(const RulesRow& row, std::vector<std::string>& out) const {
  std::string at = name_ + ", line ";
  rec::put_int_plain(at, row.line);
  at += ": ";
  if (row.IDSTA.is_blank()) {
    out.push_back(at + "the row has no identifier (column 4), so no station file is read for its lake; "
                       "delete the row if it was cleared");
    return;
  }
  // An empty cell leaves its value as the row started: 0, or for the station number, which
  // nothing uses, the one of the row before.
  rec::ListItem items[kValues];
  const std::size_t n = rec::list_items(first_, items);
  const float* reals[kValues] = {&row.XSTA,   &row.YSTA,   nullptr,     nullptr,     &row.COEFF1, &row.COEFF2,
                                 &row.COEFF3, &row.COEFF4, &row.COEFF5, &row.COEFF6, &row.COEFF7, &row.COEFF8};
  for (std::size_t k = 0; k < n; ++k) {
    if (!items[k].null) continue;
    std::string text = at + "column ";
    rec::put_int_plain(text, static_cast<std::int64_t>(k + 1));
    if (k < columns_.size() && !columns_[k].empty()) text += " (" + columns_[k] + ")";
    text += " is empty; the run takes ";
    if (reals[k] != nullptr)
      rec::put_list_real(text, *reals[k]);
    else
      rec::put_int_plain(text, row.STA_NO);
    out.push_back(text + " for it");
  }
}

TableProblem RulesFile::problem(const RulesRow& row, const rec::ReadError& err) const {
  // Where the read failed: at the value it could not read, or, out of values, where the row began.
  const long failed = err.value.empty() && row.line != 0 ? row.line : err.record;
  rec::LineProblem look;
  if (!rec::find_line_problem(name_, {true, kValues, true, true}, failed, look)) look.cause = rec::describe_read_error(err, "the table");
  return {look.line, look.text, look.cause};
}

std::string lone_cr_warning(std::string_view name) {
  const std::string shown(rec::trim_right(name));
  return shown + ": its lines end in CR alone (a spreadsheet's \"Macintosh\" CSV), read as lines all the same; save " +
         shown + " as \"CSV UTF-8\" for other programs";
}

bool read_rules_rows(std::string_view name, std::vector<RulesRow>& rows, TableProblem& problem,
                     std::vector<std::string>& warnings) {
  rows.clear();
  RulesFile table;
  if (int status = table.open(name); status != 0) {
    problem = {0, "", std::string("cannot be opened: ") + std::strerror(status)};
    return false;
  }
  // The run reads as many rows as there are lines holding more than blanks after the header:
  // a row that takes values from the lines after it leaves the last rows without a line.
  if (table.lines_end_in_cr()) warnings.push_back(lone_cr_warning(name));
  for (;;) {
    RulesRow row;
    if (!rows.empty()) row.STA_NO = rows.back().STA_NO;  // the run keeps one station number
    rec::ReadError err;
    const int status = table.next(row, &err);
    if (status < 0 && row.line == 0 && table.rows_seen() == static_cast<long>(rows.size())) return true;
    if (status != 0) {
      problem = table.problem(row, err);
      return false;
    }
    table.warnings(row, warnings);
    rows.push_back(row);
  }
}
