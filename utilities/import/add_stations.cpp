#include "import/add_stations.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "host/host.h"
#include "host/host_files.h"
#include "import/shown_text.h"
#include "import/station_list.h"
#include "records/cell_separator.h"
#include "records/durable_file.h"
#include "records/format.h"
#include "records/line_end.h"
#include "records/line_problem.h"
#include "records/source.h"
#include "records/out_file.h"

namespace {

std::string all_bytes(const std::string& name) {
  int fd = -1;
  if (int err = open_input(name, fd); err != 0) throw rec::Failure(name + ": cannot be opened: " + std::strerror(err));
  std::string bytes;
  char block[65536];
  std::size_t got = 0;
  int err = 0;
  while ((err = host::read(fd, block, sizeof block, got)) == 0 && got > 0) bytes.append(block, got);
  host::close(fd);
  if (err != 0) throw rec::Failure(name + ": cannot be read: " + std::strerror(err));
  return bytes;
}

// What in an archive's identifier the run cannot take as it stands: a list-directed read of a
// text ends at a comma, blank or slash and takes a quote for a delimiter, and the run keeps 7
// characters of it; in a table of semicolons, a semicolon ends the cell. Empty when nothing.
std::string unreadable_in(std::string_view id, char separator) {
  if (id.size() > 7) return "of " + std::to_string(id.size()) + " characters";
  for (std::size_t k = 0; k < id.size(); ++k) {
    const auto c = static_cast<unsigned char>(id[k]);
    const auto next = k + 1 < id.size() ? static_cast<unsigned char>(id[k + 1]) : 0;
    if (c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) return "holding a control character";
    if (c == ',') return "holding a comma";
    if (c == '"' || c == '\'') return "holding a quote";
    if (c == ' ') return "holding a blank";
    if (c == '/') return "holding a slash";
    if (c == ';' && separator == ';') return "holding a semicolon, the table's separator";
  }
  return {};
}

// The station's name as the table's last cell: quoted where it holds a separator or a quote.
std::string name_cell(const std::string& name, char separator) {
  if (name.empty()) return "\"\"";
  std::string cell = csv_cell(name);
  if (separator == ';' && cell.front() != '"' && name.find(';') != std::string::npos) cell = '"' + name + '"';
  return cell;
}

// A number of the row with the table's decimal mark.
void put_number(std::string& out, float value, int decimals, char decimal) {
  const std::size_t start = out.size();
  rec::put_fixed_plain(out, value, decimals);
  for (std::size_t k = start; k < out.size(); ++k)
    if (out[k] == '.') out[k] = decimal;
}

std::string names(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
  return text;
}

}  // namespace

RulesTable read_rules_table(const std::string& name) {
  RulesTable table;
  table.name = find_input(name);
  if (table.name.empty()) {
    table.name = name;
    return table;
  }
  table.exists = true;
  // A new file put in place of a table of several names would be the table under this name
  // alone, the others keeping the old one without a word.
  if (const int names = host::link_count(host::link_target(host_path(table.name))); names > 1)
    throw rec::Failure(table.name + " is one file under " + std::to_string(names) +
                       " names (hard links): the table written anew would leave the other names the old one; make it "
                       "a file of its own (or a symbolic link to the shared table) and run again");
  TableProblem problem;
  std::vector<std::string> warnings;  // the table's own, not this command's to give
  if (!read_rules_rows(table.name, table.rows, problem, warnings, &table.cleared_from)) {
    if (problem.line > 0)
      throw rec::Failure(table.name + ", line " + std::to_string(problem.line) + ": \"" + problem.text +
                         "\": " + problem.cause);
    throw rec::Failure(table.name + ": " + problem.cause);
  }
  table.bytes = all_bytes(table.name);
  // A table of a header alone reads in UTF-16 too; rows in UTF-8 after it would be lost to it.
  if (rec::looks_utf16(table.bytes))
    throw rec::Failure(table.name + ": the file is UTF-16 text; save it as CSV UTF-8");
  return table;
}

RowForm row_form(const RulesTable& table) {
  const char eol = row_line_end(table.bytes).back();
  const std::size_t lf = table.bytes.find(eol);
  const char separator = rec::cell_separator(rec::without_utf8_mark(table.bytes.substr(0, lf)));
  if (separator != ';') return {};
  // The first number of a row that has a decimal mark tells it: columns 1, 2 and 5 to 12.
  std::string_view rest = lf == std::string::npos ? std::string_view() : std::string_view(table.bytes).substr(lf + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find(eol);
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (int cell = 0; cell < 12; ++cell) {
      const std::string_view value = line.substr(0, line.find(';'));
      if (cell != 2 && cell != 3 && value.find(',') != std::string_view::npos) return {';', ','};
      if (cell != 2 && cell != 3 && value.find('.') != std::string_view::npos) return {';', '.'};
      if (value.size() == line.size()) break;
      line.remove_prefix(value.size() + 1);
    }
  }
  return {';', ','};
}

std::string table_with_rows(const RulesTable& table, const std::vector<std::string>& ids,
                            const std::vector<CatalogueStation>& catalogue, const std::string& hydat,
                            std::vector<AddedRow>& added) {
  added.clear();
  std::vector<std::string> keys;
  for (const std::string& id : ids) {
    const std::string key = station_key(id);
    for (const std::string& k : keys)
      if (k == key) throw rec::Failure(id + " given twice");
    keys.push_back(key);
  }
  for (std::size_t k = 0; k < keys.size(); ++k)
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      if (station_key(table.rows[r].IDSTA.trimmed()) == keys[k])
        throw rec::Failure(ids[k] + " is in " + table.name + " already: lake " + std::to_string(r + 1) + ", line " +
                           std::to_string(table.rows[r].line));
  const RowForm form = row_form(table);
  std::vector<std::string> unknown;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const CatalogueStation* s = find_station(catalogue, keys[k]);
    if (s == nullptr) {
      unknown.push_back(ids[k]);
      continue;
    }
    if (const std::string what = unreadable_in(without_blanks(s->id), form.separator); !what.empty())
      throw rec::Failure(hydat + " lists the identifier \"" + blank_controls(s->id) + "\", " + what +
                         ", which the run cannot take as it stands (it reads at most 7 characters, without commas, "
                         "quotes, blanks, slashes or control characters)");
    if (!s->located)
      throw rec::Failure(blank_controls(s->id) + " has no location in " + hydat + " (LATITUDE, LONGITUDE): write its row by hand");
    added.push_back({s, 0, 0, 0});
  }
  if (!unknown.empty()) throw rec::Failure("not in " + hydat + ": " + names(unknown));

  std::int64_t sta_no = 0;
  for (const RulesRow& row : table.rows)
    if (row.STA_NO > sta_no || &row == &table.rows.front()) sta_no = row.STA_NO;
  if (sta_no + static_cast<std::int64_t>(added.size()) > std::numeric_limits<std::int32_t>::max())
    throw rec::Failure(table.name + ": STA_NO " + std::to_string(sta_no) +
                       " leaves no larger whole number a row can hold (2147483647 at most)");

  // The bytes as they are up to the cleared rows after the last lake, if any, then the rows, each
  // ended as the table's lines are.
  std::string bytes = table.bytes;
  const std::string end(row_line_end(bytes));
  long line = 0;
  if (table.cleared_from > 0) {
    std::size_t cut = 0;
    for (; line + 1 < table.cleared_from; ++line) {
      cut = bytes.find(end.back(), cut);
      // The rows were read with these line ends: a line they counted is there.
      if (cut == std::string::npos)
        throw rec::Failure(table.name + ": changed while it was read (line " + std::to_string(line + 1) +
                           " is gone): run again");
      ++cut;
    }
    bytes.resize(cut);
  } else {
    for (char c : bytes) line += c == end.back();
  }
  const std::string separator(1, form.separator);
  // A table of nothing but perhaps a byte-order mark gets the header, which the run skips; one
  // whose last line has no line end gets one there, and its own last row none.
  bool open_end = false;
  if (rec::without_utf8_mark(bytes).empty()) {
    bytes += std::string(kRulesHeader) + end;
    ++line;
  } else if (bytes.back() != end.back()) {
    open_end = true;
    bytes += end;
    ++line;
  }
  for (std::size_t k = 0; k < added.size(); ++k) {
    AddedRow& a = added[k];
    a.line = ++line;
    a.lake = static_cast<long>(table.rows.size() + k + 1);
    a.sta_no = ++sta_no;
    put_number(bytes, a.station->longitude, 4, form.decimal);
    bytes += separator;
    put_number(bytes, a.station->latitude, 4, form.decimal);
    bytes += separator;
    rec::put_int_plain(bytes, a.sta_no);
    bytes += separator + std::string(without_blanks(a.station->id));
    for (int cell = 0; cell < 9; ++cell) bytes += separator;
    bytes += name_cell(a.station->name, form.separator);
    if (k + 1 < added.size() || !open_end) bytes += end;
  }
  return bytes;
}

std::string_view row_line_end(std::string_view bytes) {
  if (rec::lines_end_in_cr(bytes.substr(0, rec::kLineEndHead))) return "\r";
  const std::size_t lf = bytes.find('\n');
  if (lf == std::string_view::npos) return rec::kLineEnd;
  return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

void lock_rules_table(const std::string& name, FileLock& lock) {
  std::string table = find_input(name);
  if (table.empty()) table = name;
  // Beside the file a link names, where every --add that changes it, through any link, looks.
  const std::string target = host::link_target(host_path(table));
  LockHolder holder;
  const int err = lock.take(target, kRulesLockWait, holder);
  if (err == EBUSY) {
    const std::string by = holder.named ? "tarnex stations --add, process " + std::to_string(holder.process) + " of " +
                                              blank_controls(holder.machine) + ","
                                        : "another tarnex stations --add";
    throw rec::Failure(holder.lock + " is there: " + by + " is changing " + table +
                       "; run again once it has ended (should none run any more, delete " + holder.lock + ")");
  }
  if (err != 0) throw rec::Failure("cannot write " + target + ".lock: " + host::error_text(err));
}

void write_rules_table(const std::string& name, const std::string& bytes) {
  DurableFile file;
  if (int err = file.open(name); err != 0) throw rec::Failure("cannot write " + name + ": " + host::error_text(err));
  file.out().direct(bytes);
  file.commit();
}
