#include "lakes/rules_table.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "lakes/rules_rows.h"
#include "records/cell_separator.h"
#include "records/input.h"
#include "records/line_problem.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/units.h"

namespace {

// Opens the rules table named by FLN entry CHOICE; 0 or the error number.
int open_rules(Run& run, rec::FileRecords& file) {
  const rec::Text<60>& name = run.FLN(run.CHOICE);
  int fd = -1;
  int status = open_input(name, fd);
  if (status == 0) file.attach(fd, std::string(name.trimmed()), true);
  return status;
}

// A read the program does not expect to fail (an I/O error) ends the run with a report.
void fail_read(const rec::FileRecords& file, int status, long record) {
  fail_run("cannot read " + std::string(file.name()) + " near line " + std::to_string(record) + ": error " +
           std::to_string(status));
}

void size_storage(Run& run) {
  LakeTables& t = run.lakes;
  try {
    for (Table<float>* table : {&t.XSTA, &t.YSTA, &t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5,
                                &t.COEFF6, &t.COEFF7, &t.COEFF8})
      table->resize(run.n);
    t.IDSTA.resize(run.n);
    t.NEW_LAKE.resize(run.n);
    t.COLUMNUNITS.resize(run.n);
    t.COLUMNTYPE.resize(run.n);
  } catch (const std::bad_alloc&) {
    stop_run(run, kStopLakeStorage, "not enough memory for the lake tables of " + std::to_string(run.n) + " lakes");
  }
}

// A table saved without its header line: line 1 is passed over whatever it holds, so the first
// lake is lost and every lake number of a sub-basin list points one row down. Said before the
// list is read, when line 1 reads as a lake's row: its twelve values in their columns' forms.
void warn_row_as_header(Run& run, std::string_view header, char separator) {
  header = rec::without_utf8_mark(header);
  std::string buffer;
  const std::string_view line = rec::as_list_line(header, separator, buffer);
  rec::ListItem items[12];
  if (rec::list_items(line, items) < 12) return;
  for (int k = 0; k < 4; ++k)
    if (items[k].null) return;  // x, y, station number and identifier make a lake's row
  RulesRow row;
  if (rec::read_list(line, {row.XSTA, row.YSTA, row.STA_NO, row.IDSTA, row.COEFF1, row.COEFF2, row.COEFF3, row.COEFF4,
                            row.COEFF5, row.COEFF6, row.COEFF7, row.COEFF8}) != 0)
    return;
  warn_run(run, std::string(run.FLN(run.CHOICE).trimmed()) + ", line 1: \"" + rec::quoted_start(header) +
                    "\": a lake's row, taken as the header line, so lake " + std::string(row.IDSTA.trimmed()) +
                    " is not in the run; put the header line above the rows");
}

}  // namespace

void count_rules(Run& run) {
  rec::FileRecords file;
  int status = open_rules(run, file);
  if (status != 0) {
    rec::OutFile& con = run.console;
    con.list({"problem opening lake_rules.csv"});
    con.list({"lake_rules.csv must be in the resrl_cws_data dir"});
    con.list({"Tarnex must be run in the same directory"});
    con.list({"rel files will be written to the resrl directory"});
    con.list({"ill files will be written to the level directory"});
    con.list({"ios=", status});
    con.list({});
    stop_run(run, kStopRulesOpen,
             std::string(run.FLN(run.CHOICE).trimmed()) + " is there but cannot be read: " + std::strerror(status) +
                 "; it must be a file Tarnex may read");
  }
  run.console.list({"opened lake_rules.csv"});
  // A spreadsheet's "Macintosh" CSV: its lines are read as the same table saved with CR LF would be.
  if (file.end_records_at_lone_cr()) warn_run(run, lone_cr_warning(run.FLN(run.CHOICE).view()));

  // Line 1 is a header, whatever it holds (one that reads as a lake's row is warned about),
  // and tells the separator between cells. Every further line holding more than blanks is a
  // lake row, whatever its values are, but for rows cleared rather than deleted after the last
  // one that holds a value: those are no lakes.
  const std::string_view name = run.FLN(run.CHOICE).trimmed();
  char separator = ',';
  std::string_view header;
  if (file.next(header) == 1) {
    separator = rec::cell_separator(rec::without_utf8_mark(header));
    if (separator == ';') warn_run(run, semicolon_table_warning(name));
    warn_row_as_header(run, header, separator);
  }
  std::int32_t count = 0;
  std::vector<long> cleared;
  for (;;) {
    std::string_view record;
    status = file.next(record);
    if (status == 0) break;
    if (status != 1) fail_read(file, status, file.records_read() + 1);
    if (rec::trim_right(record).empty()) continue;
    if (rec::cleared_row(record, separator)) {
      cleared.push_back(file.records_read());
      continue;
    }
    count += static_cast<std::int32_t>(cleared.size()) + 1;
    cleared.clear();
  }
  if (!cleared.empty()) warn_run(run, cleared_rows_warning(name, cleared));
  run.n = count;
  run.console.list({"no locations found =", run.n});
  file.close();

  // The file-name table and the output formats hold 999 lakes.
  if (run.n > kFileNames) {
    run.console.list({run.FLN(run.CHOICE).trimmed(), " lists", run.n, "lakes; at most", kFileNames,
                      "are supported"});
    stop_run(run, kStopTooManyLakes,
             std::string(run.FLN(run.CHOICE).trimmed()) + " lists " + std::to_string(run.n) +
                 " lakes; the yearly files hold at most " + std::to_string(kFileNames) + ": split the table");
  }
  size_storage(run);
}

void read_rules(Run& run) {
  RulesFile table;
  int status = table.open(run.FLN(run.CHOICE).view());
  if (status != 0) {
    run.console.list({"problems opening", run.FLN(run.CHOICE).part(1, 50)});
    run.console.list({"ios=", status});
    run.console.list({});
    stop_run(run, kStopRulesReopen,
             std::string(run.FLN(run.CHOICE).trimmed()) + " cannot be opened again for its rows: " +
                 std::strerror(status) + "; it was removed or changed while Tarnex ran: run it again");
  }
  run.log.list({"Lake rules:"});

  static const rec::Layout kEcho("(2F12.3, A12, E15.3, 99F12.3)");
  LakeTables& t = run.lakes;
  std::vector<std::string> warnings;
  // The lakes the run writes: those of the sub-basin list, or every one.
  std::vector<bool> written(static_cast<std::size_t>(run.n) + 1, false);
  for (std::int32_t k = 1; k <= t.lake_count; ++k) {
    const std::int32_t lake = t.NEW_LAKE(k);
    if (lake >= 1 && lake <= run.n) written[static_cast<std::size_t>(lake)] = true;
  }
  for (std::int32_t j = 1; j <= run.n; ++j) {
    // A short row borrows its last values from the next line; a missing row or a value
    // that does not fit its column fails the read. The tables start at zero, and one station
    // number serves every row.
    RulesRow row;
    row.STA_NO = t.STA_NO;
    rec::ReadError err;
    status = table.next(row, &err);
    // A cleared row keeps its lake number for the lakes after it; the run writes none.
    const bool cleared_and_written = status == 0 && row.cleared && written[static_cast<std::size_t>(j)];
    if (status != 0 || cleared_and_written) {
      rec::OutFile& con = run.console;
      con.list({});
      con.list({"Error reading", run.FLN(run.CHOICE).part(1, 50)});
      con.list({"Prossible cause: missing coefficient values"});
      con.list({"Last line read:"});
      if (j > 1) {
        std::int32_t p = j - 1;
        con.list({t.XSTA(p), t.YSTA(p), t.IDSTA(p), t.COEFF1(p), t.COEFF2(p), t.COEFF3(p), t.COEFF4(p),
                  t.COEFF5(p), t.COEFF6(p), t.COEFF7(p), t.COEFF8(p)});
      }
      std::string text(run.FLN(run.CHOICE).trimmed());
      text += ", line ";
      if (cleared_and_written) {
        rec::put_int_plain(text, row.line);
        stop_run(run, kStopRulesRead,
                 text + ": \"" + rec::quoted_start(table.first_line()) + "\": a cleared row (separators alone) as lake " +
                     std::to_string(j) + ", which the run would write; delete the row (the lakes after it move up "
                     "one number), or leave lake " + std::to_string(j) + " out of sub_basin_lakes.txt");
      }
      // The lines above show neither where nor why: standard error does.
      const TableProblem problem = table.problem(row, err);
      rec::put_int_plain(text, problem.line);
      say_run(run, text + ": \"" + problem.text + "\": " + problem.cause);
      stop_run(run, kStopRulesRead);
    }
    t.XSTA(j) = row.XSTA;
    t.YSTA(j) = row.YSTA;
    t.STA_NO = row.STA_NO;
    t.IDSTA(j) = row.IDSTA;
    t.COEFF1(j) = row.COEFF1;
    t.COEFF2(j) = row.COEFF2;
    t.COEFF3(j) = row.COEFF3;
    t.COEFF4(j) = row.COEFF4;
    t.COEFF5(j) = row.COEFF5;
    t.COEFF6(j) = row.COEFF6;
    t.COEFF7(j) = row.COEFF7;
    t.COEFF8(j) = row.COEFF8;
    run.log.formatted(kEcho, {t.XSTA(j), t.YSTA(j), t.IDSTA(j), t.COEFF1(j), t.COEFF2(j), t.COEFF3(j),
                              t.COEFF4(j), t.COEFF5(j), t.COEFF6(j), t.COEFF7(j), t.COEFF8(j)});
    table.warnings(row, warnings);
    for (const std::string& w : warnings) warn_run(run, w);
    warnings.clear();
  }
  table.close();
}
