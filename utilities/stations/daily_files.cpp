#include "stations/daily_files.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "records/input.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/value_array.h"

namespace {

void set_column_texts(Run& run) {
  for (std::int32_t i = 1; i <= run.n; ++i) {
    run.lakes.COLUMNUNITS(i) = "        m3/s";
    run.lakes.COLUMNTYPE(i) = "       float";
  }
}

// A record that carries the lake's identifier but not the values a daily record needs
// means the export is not what it claims to be: the run ends and says where.
[[noreturn]] void fail_unreadable(const LakeScan& scan, const rec::FileRecords& file, std::string_view raw,
                                  const rec::ReadError& err) {
  std::string_view text = rec::trim_right(raw.empty() ? scan.record : raw.substr(0, scan.record.size()));
  std::string message = std::string(scan.name->trimmed()) + ", line " + std::to_string(file.records_read()) +
                        ": \"" + std::string(text) + "\": " + rec::describe_read_error(err, "the record");
  fail_run(message);
}

bool store_daily_record(LakeScan& scan, const rec::FileRecords& file, std::string_view raw) {
  StationRecord& s = *scan.s;
  rec::ReadError err;
  std::string_view flow_text;  // the log line takes FLOW's digits from here when it can
  if (read_record_fields(scan, true, &err, &flow_text) != 0) fail_unreadable(scan, file, raw, err);
  std::int32_t k = 0, slot = 0;
  const Placed placed = place_record(scan, k, slot);
  if (placed != Placed::yes) return placed == Placed::no;
  // Stored whatever it is: an empty value (-1) or a later record for the same day replaces
  // what an earlier record put there.
  if (scan.run != nullptr)
    store_daily_value(*scan.run, scan.i, {k, slot, s.FLOW});
  else if (scan.days != nullptr && slot <= DayBlock::kDaySlots && k <= scan.days->years)
    scan.days->store(k, slot, s.FLOW);
  else
    scan.values->push_back({k, slot, s.FLOW});
  rec::write_list_numbers(*scan.log, {k, s.YEAR, slot, scan.i}, s.FLOW, flow_text);
  scan.logged();
  return true;
}

}  // namespace

void store_daily_block(Run& run, std::int32_t i, const DayBlock& days) {
  if (days.first == days.end) return;
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  // The block is the lake's part of the array from its first element; the daily export is the
  // first to write that part, so the slots between the values it stored are -1 there too.
  // Its pages are touched here for the first time: had all at once, they cost less.
  std::uint32_t* to = run.OUTARRAY.data.get() + run.OUTARRAY.index(1, 1, i) + days.first;
  const std::size_t bytes = (days.end - days.first) * sizeof(std::uint32_t);
  host::prepare_pages(to, bytes);
  std::memcpy(to, days.bits.data() + days.first, bytes);
  if (days.valued) run.DATA_FOUND = true;
}

void store_daily_value(Run& run, std::int32_t i, const StationValue& v) {
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  run.OUTARRAY.set(v.k, v.slot, i, v.flow);
  if (v.flow >= 0.0f) run.DATA_FOUND = true;
}

// The export of lake i is named after all 7 characters of its identifier, trailing blanks
// included: "AB123  _Daily_Flow_ts.csv".
void name_daily_file(const rec::Text<7>& id, rec::Text<512>& line, rec::Text<60>& name) {
  static const rec::Layout kName("(A7, A18)");
  static const rec::Layout kRead("(A25)");
  rec::write_formatted(line, kName, {id, "_Daily_Flow_ts.csv"});
  rec::read_text_fields(line.view(), kRead, {name});
}

void scan_daily_file(LakeScan& scan, rec::FileRecords& file) { read_station_records(scan, file, '/', store_daily_record); }

void start_daily_files(Run& run) {
  create_value_array(run);
  set_column_texts(run);
  // With natural flows the daily values could never reach a release file, so the exports
  // are neither named nor read.
  if (!run.natural_flow)
    for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) name_daily_file(run.lakes.IDSTA(i), run.LINE, run.FLN(i));
}

void read_daily_files(Run& run) {
  start_daily_files(run);
  read_daily_exports(run);
}

void read_daily_exports(Run& run) {
  if (!run.natural_flow) {
    rec::FileRecords file;
    for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) {
      if (!open_station_file(run.FLN(i), file)) continue;
      write_unit_lines(run, "Opened unit=", i);
      rec::skip_record(file);  // the header, whatever it holds
      LakeScan scan = run_scan(run, i);
      scan_daily_file(scan, file);
      close_station_file(file);
    }
  }
  write_lake_count_lines(run);
}
