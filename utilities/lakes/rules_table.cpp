#include "lakes/rules_table.h"

#include <new>
#include <string>

#include "host/host_files.h"
#include "lakes/rules_rows.h"
#include "records/input.h"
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
void fail_read(const rec::FileRecords& file, int status, const rec::ReadError& err) {
  fail_run("cannot read " + std::string(file.name()) + " near line " + std::to_string(err.record) + ": error " +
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
    stop_run(run, kStopLakeStorage);
  }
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
    stop_run(run, kStopRulesOpen);
  }
  run.console.list({"opened lake_rules.csv"});

  // Line 1 is a header, whatever it holds; every further line holding more than blanks is
  // a lake row, whatever its values are.
  rec::skip_record(file);
  std::int32_t count = 0;
  for (;;) {
    rec::ReadError err;
    status = rec::read_list(file, {run.LINE}, &err);
    if (status < 0) break;
    // A first value that cannot be read still makes its line a row: the reading pass
    // reports it.
    if (status > 0 && status != rec::kBadValue) fail_read(file, status, err);
    ++count;
  }
  run.n = count;
  run.console.list({"no locations found =", run.n});
  file.close();

  // The file-name table and the output formats hold 999 lakes.
  if (run.n > kFileNames) {
    run.console.list({run.FLN(run.CHOICE).trimmed(), " lists", run.n, "lakes; at most", kFileNames,
                      "are supported"});
    stop_run(run, kStopTooManyLakes);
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
    stop_run(run, kStopRulesReopen);
  }
  run.log.list({"Lake rules:"});

  static const rec::Layout kEcho("(2F12.3, A12, E15.3, 99F12.3)");
  LakeTables& t = run.lakes;
  for (std::int32_t j = 1; j <= run.n; ++j) {
    // A short row borrows its last values from the next line; a missing row or a value
    // that does not fit its column fails the read. The tables start at zero, and one station
    // number serves every row.
    RulesRow row;
    row.STA_NO = t.STA_NO;
    status = table.next(row, nullptr);
    if (status != 0) {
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
  }
  table.close();
}
