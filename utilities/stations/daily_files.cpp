#include "stations/daily_files.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "records/format.h"
#include "records/input.h"
#include "records/line_problem.h"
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

// Why a file cannot be read, for its error line: the layout it holds when the run does not read
// that one, else what the first line that shows a cause (from line 2 on) shows.
std::string unreadable_because(const LakeScan& scan, long failed) {
  const std::string_view name = scan.name->trimmed();
  if (const std::string what = unread_layout(scan.layout); !what.empty())
    return "; the file holds " + what + ", which the run does not read: " +
           layout_advice(scan.layout, name_in_folder(name), false, scan.CHOICE);
  rec::LineProblem problem;
  if (!rec::find_line_problem(name, {true, 0, true}, failed, problem)) return {};
  if (problem.line == failed) return "; " + problem.cause;
  std::string at = "; line ";
  rec::put_int_plain(at, problem.line);
  return at + ", \"" + problem.text + "\": " + problem.cause;
}

// A record that carries the lake's identifier but not the values a daily record needs
// means the export is not what it claims to be: the run ends and says where, and why when the
// file shows it.
[[noreturn]] void fail_unreadable(const LakeScan& scan, const rec::FileRecords& file, std::string_view raw,
                                  const rec::ReadError& err) {
  std::string_view text = rec::trim_right(raw.empty() ? scan.record : raw.substr(0, scan.record.size()));
  std::string message = std::string(scan.name->trimmed()) + ", line " + std::to_string(file.records_read()) +
                        ": \"" + std::string(text) + "\": " + rec::describe_read_error(err, "the record");
  fail_run(message + unreadable_because(scan, file.records_read()));
}

// The provider's download of both series puts the water levels (PARAM 2) after the flows
// (PARAM 1) in one file. The test is on the record's own second field: an empty one is no
// level, whatever an earlier record left in REC_TEXT.
bool is_water_level(const StationRecord& s, std::string_view record) {
  // A flow at a glance: the read left REC_TEXT "1", from this record or, when its second field
  // was empty, from one before; neither is a level.
  if (s.REC_TEXT.c[0] == '1' && s.REC_TEXT.c[1] == ' ') return false;
  // The common shape, an identifier, a comma, one digit and a comma; any other as a read takes
  // its items.
  std::size_t end = 0;
  while (end < record.size() && record[end] != ',' && record[end] != ' ' && record[end] != '\'' && record[end] != '"')
    ++end;
  if (end + 2 < record.size() && record[end] == ',' && record[end + 2] == ',' && record[end + 1] >= '0' &&
      record[end + 1] <= '9')
    return record[end + 1] == '2';
  rec::ListItem items[2];
  if (rec::list_items(record, items) != 2 || items[1].null) return false;
  // As the read takes the value: one pair of quotes of either kind and the blanks inside taken
  // off, so "2" (a character column as R's write.csv writes it) is a level too; "2.0" is not.
  std::string_view param = items[1].text;
  if (param.size() >= 2 && (param[0] == '"' || param[0] == '\'') && param.back() == param[0])
    param = param.substr(1, param.size() - 2);
  while (!param.empty() && param.front() == ' ') param.remove_prefix(1);
  while (!param.empty() && param.back() == ' ') param.remove_suffix(1);
  std::int64_t value = 0;
  return rec::parse_int(param, value) == 0 && value == 2;
}

bool store_daily_record(LakeScan& scan, const rec::FileRecords& file, std::string_view raw) {
  StationRecord& s = *scan.s;
  rec::ReadError err;
  std::string_view flow_text;  // the log line takes FLOW's digits from here when it can
  if (read_record_fields(scan, true, &err, &flow_text) != 0) fail_unreadable(scan, file, raw, err);
  // A water level is read as every record is, then passed over: not a release.
  if (is_water_level(s, scan.record)) {
    ++scan.levels;
    return true;
  }
  std::int32_t k = 0, slot = 0;
  const Placed placed = place_record(scan, k, slot);
  if (placed != Placed::yes) return placed == Placed::no;
  // Stored whatever it is, with its symbol (the fifth field): an empty value (-1) or a later
  // record for the same day replaces what an earlier record put there.
  const std::uint8_t symbol = record_symbol(scan, raw, flow_text, 6);
  if (scan.run != nullptr)
    store_daily_value(*scan.run, scan.i, {k, slot, s.FLOW, symbol});
  else if (scan.days != nullptr && slot <= DayBlock::kDaySlots && k <= scan.days->years)
    scan.days->store(k, slot, s.FLOW, symbol);
  else
    scan.values->push_back({k, slot, s.FLOW, symbol});
  rec::write_list_numbers(*scan.log, {k, s.YEAR, slot, scan.i}, s.FLOW, flow_text);
  scan.logged();
  return true;
}

}  // namespace

void warn_water_levels(Run& run, std::int32_t i, std::int64_t levels) {
  if (levels == 0) return;
  std::string text(run.FLN(i).trimmed());
  text += ": ";
  rec::put_int_plain(text, levels);
  warn_run(run, text + " water-level records (PARAM 2) passed over; only flows are releases");
}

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
  // The symbols likewise, into the lake's part of DaySymbols, which the block's symbols are laid
  // out as; the export is the first to write that part too.
  if (days.symbolled && run.symbols.data) {
    std::memcpy(run.symbols.data.get() + run.symbols.index(1, 1, i) + days.symbols_first,
                days.symbols.data() + days.symbols_first, days.symbols_end - days.symbols_first);
    run.symbols.any = true;
  }
}

void store_daily_value(Run& run, std::int32_t i, const StationValue& v) {
  run.has_record[static_cast<std::size_t>(i - 1)] = 1;
  run.OUTARRAY.set(v.k, v.slot, i, v.flow);
  run.symbols.set(v.k, v.slot, i, v.symbol);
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
      LakeScan scan = run_scan(run, i);
      scan.layout = layout_of(file);
      hint_layout(run, i, scan.layout, false);
      rec::skip_record(file);  // the header, whatever it holds
      scan_daily_file(scan, file);
      warn_water_levels(run, i, scan.levels);
      close_station_file(file);
    }
  }
  write_lake_count_lines(run);
}
