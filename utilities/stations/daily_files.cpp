#include "stations/daily_files.h"

#include <string>

#include "records/input.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/value_array.h"
#include "stations/station_files.h"

namespace {

void set_column_texts(Run& run) {
  for (std::int32_t i = 1; i <= run.n; ++i) {
    run.lakes.COLUMNUNITS(i) = "        m3/s";
    run.lakes.COLUMNTYPE(i) = "       float";
  }
}

// The export of lake i is named after all 7 characters of its identifier, trailing blanks
// included: "AB123  _Daily_Flow_ts.csv".
void name_daily_files(Run& run) {
  static const rec::Layout kName("(A7, A18)");
  static const rec::Layout kRead("(A25)");
  for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) {
    rec::write_formatted(run.LINE, kName, {run.lakes.IDSTA(i), "_Daily_Flow_ts.csv"});
    rec::read_text_fields(run.LINE.view(), kRead, {run.FLN(i)});
  }
}

// A record that carries the lake's identifier but not the values a daily record needs
// means the export is not what it claims to be: the run ends and says where.
[[noreturn]] void fail_unreadable(Run& run, std::int32_t i, const rec::FileRecords& file, std::string_view raw,
                                  const rec::ReadError& err) {
  std::string_view text = raw.empty() ? run.LINE.trimmed() : rec::trim_right(raw.substr(0, run.LINE.size()));
  std::string message = std::string(run.FLN(i).trimmed()) + ", line " + std::to_string(file.records_read()) +
                        ": \"" + std::string(text) + "\": ";
  if (err.value.empty())
    message += std::string("the record ends where ") + err.expected + " should follow";
  else
    message += "\"" + err.value + "\" is not " + err.expected;
  fail_run(message);
}

void store_daily_record(Run& run, std::int32_t i, const rec::FileRecords& file, std::string_view raw) {
  StationRecord& s = run.station;
  rec::ReadError err;
  if (rec::read_list(run.LINE.view(), {s.REC_ID, s.REC_TEXT, s.YEAR, s.MONTH, s.DAY, s.FLOW}, &err) != 0)
    fail_unreadable(run, i, file, raw, err);
  std::int32_t k = 0, slot = 0;
  if (!place_record(run, k, slot)) return;
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  // Stored whatever it is: an empty value (-1) or a later record for the same day replaces
  // what an earlier record put there.
  run.OUTARRAY.set(k, slot, i, s.FLOW);
  run.log.list({k, s.YEAR, slot, i, s.FLOW});
  if (s.FLOW >= 0.0f) run.DATA_FOUND = true;
}

}  // namespace

void read_daily_files(Run& run) {
  create_value_array(run);
  set_column_texts(run);
  // With natural flows the daily values could never reach a release file, so the exports
  // are neither named nor read.
  if (!run.natural_flow) {
    name_daily_files(run);
    rec::FileRecords file;
    for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) {
      if (!open_station_file(run, i, file)) continue;
      rec::skip_record(file);  // the header, whatever it holds
      read_station_records(run, i, file, '/', store_daily_record);
      close_station_file(file);
    }
  }
  write_lake_count_lines(run);
}
