#include "stations/flow_files.h"

#include "records/input.h"
#include "state/run.h"

namespace {

// The log record of a matching record whose fields cannot be read. REC_ID holds NULs until
// the run's first record is read; they are shown as blanks.
void write_error_record(LakeScan& scan) {
  static const rec::Layout kError("('Error:  ', A7, 3I5)");
  const StationRecord& s = *scan.s;
  rec::Text<7> id = s.REC_ID;
  for (char& c : id.c)
    if (c == '\0') c = ' ';
  rec::write_formatted(*scan.log, kError, {id, s.YEAR, s.MONTH, s.DAY});
  scan.logged();
}

bool fill_gap(LakeScan& scan, const rec::FileRecords&, std::string_view) {
  StationRecord& s = *scan.s;
  // A failed read leaves FLOW at -1, so the record fills nothing; it is placed all the same.
  if (read_record_fields(scan, false, nullptr) != 0) {
    if (!scan.known.REC_ID || !scan.known.date()) return false;
    write_error_record(scan);
  }
  std::int32_t k = 0, slot = 0;
  const Placed placed = place_record(scan, k, slot);
  if (placed != Placed::yes) return placed == Placed::no;
  if (scan.run != nullptr)
    fill_flow_value(*scan.run, scan.i, {k, slot, s.FLOW});
  else
    scan.values->push_back({k, slot, s.FLOW});
  return true;
}

}  // namespace

void fill_flow_value(Run& run, std::int32_t i, const StationValue& v) {
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  // Only a day without data takes the value: the first pass's values of 0 or more stay.
  float value = run.OUTARRAY(v.k, v.slot, i);
  if (value < 0.0f) {
    run.filled_by_flow.mark(v.k, v.slot, i);
    value = v.flow;
    run.OUTARRAY.set(v.k, v.slot, i, value);
  }
  if (value >= 0.0f) run.DATA_FOUND = true;
}

void name_flow_file(const rec::Text<7>& id, rec::Text<512>& line, rec::Text<60>& name) {
  static const rec::Layout kName("('Flow_', A7, '.csv')");
  static const rec::Layout kRead("(A16)");
  rec::write_formatted(line, kName, {id});
  rec::read_text_fields(line.view(), kRead, {name});
}

// The dates are written 1998-07-15; a minus sign becomes a comma too.
void scan_flow_file(LakeScan& scan, rec::FileRecords& file) { read_station_records(scan, file, '-', fill_gap); }

void read_flow_files(Run& run) {
  rec::FileRecords file;
  for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) {
    name_flow_file(run.lakes.IDSTA(i), run.LINE, run.FLN(i));
    if (!open_station_file(run.FLN(i), file)) continue;
    write_unit_lines(run, "Opened unit=", i);
    hint_layout(run, i, layout_of(file), true);
    rec::skip_record(file);  // the header, whatever it holds
    LakeScan scan = run_scan(run, i);
    scan_flow_file(scan, file);
    close_station_file(file);
    write_unit_lines(run, "Closed unit=", i);
  }
  write_lake_count_lines(run);
}
