#include "stations/flow_files.h"

#include "records/input.h"
#include "state/run.h"
#include "stations/station_files.h"

namespace {

// "Flow_", all 7 characters of the identifier, ".csv".
void name_flow_file(Run& run, std::int32_t i) {
  static const rec::Layout kName("('Flow_', A7, '.csv')");
  static const rec::Layout kRead("(A16)");
  rec::write_formatted(run.LINE, kName, {run.lakes.IDSTA(i)});
  rec::read_text_fields(run.LINE.view(), kRead, {run.FLN(i)});
}

// The log record of a matching record whose fields cannot be read. REC_ID holds NULs until
// the run's first record is read; they are shown as blanks.
void write_error_record(Run& run) {
  static const rec::Layout kError("('Error:  ', A7, 3I5)");
  const StationRecord& s = run.station;
  rec::Text<7> id = s.REC_ID;
  for (char& c : id.c)
    if (c == '\0') c = ' ';
  run.log.formatted(kError, {id, s.YEAR, s.MONTH, s.DAY});
}

void fill_gap(Run& run, std::int32_t i, const rec::FileRecords&, std::string_view) {
  StationRecord& s = run.station;
  // A failed read leaves FLOW at -1, so the record fills nothing; it is placed all the same.
  if (rec::read_list(run.LINE.view(), {s.REC_ID, s.YEAR, s.MONTH, s.DAY, s.FLOW}) != 0) write_error_record(run);
  std::int32_t k = 0, slot = 0;
  if (!place_record(run, k, slot)) return;
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  // Only a day without data takes the value: the first pass's values of 0 or more stay.
  float value = run.OUTARRAY(k, slot, i);
  if (value < 0.0f) {
    run.filled_by_flow.mark(k, slot, i);
    value = s.FLOW;
    run.OUTARRAY.set(k, slot, i, value);
  }
  if (value >= 0.0f) run.DATA_FOUND = true;
}

}  // namespace

void read_flow_files(Run& run) {
  rec::FileRecords file;
  for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) {
    name_flow_file(run, i);
    if (!open_station_file(run, i, file)) continue;
    rec::skip_record(file);  // the header, whatever it holds
    // The dates are written 1998-07-15; a minus sign becomes a comma too.
    read_station_records(run, i, file, '-', fill_gap);
    close_station_file(file);
    write_unit_lines(run, "Closed unit=", i);
  }
  write_lake_count_lines(run);
}
