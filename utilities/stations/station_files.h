// What the two passes over the per-lake station files share: opening a lake's file, the
// record loop with its identifier test, placing a record's date, and the lines both passes
// write.
//
// A lake's record loop is a scan (LakeScan). On the one-processor path a scan works on the
// run itself: the record state carried from file to file, LINE, the log, the value array. A
// reader working ahead of the run scans a later lake's file on its own: it starts knowing
// nothing of the record state the earlier files will leave, keeps its log records and stored
// values for the run to take in lake order, and gives up as soon as a record needs state it
// does not know (the run then scans that file itself).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/input.h"
#include "records/out_file.h"
#include "records/source.h"
#include "records/text.h"
#include "state/day_symbols.h"
#include "state/station_record.h"
#include "state/value_array.h"
#include "stations/station_layout.h"

struct Run;

// The parts of the carried record state that a scan knows: all of it on the one-processor
// path; working ahead, what the file's own records have set.
struct KnownState {
  bool REC_ID = true;
  bool REC_TEXT = true;
  bool YEAR = true;
  bool MONTH = true;
  bool DAY = true;
  bool FLOW = true;
  std::size_t chr = 512;  // CHR's first characters: all, 7 (only other stations' records) or none
  bool line = true;       // LINE, which a record of the lake sets whole

  static KnownState nothing() { return {false, false, false, false, false, false, 0, false}; }
  bool date() const { return YEAR && MONTH && DAY; }
};

// A value a record puts into the value array for lake i, with its symbol, kept by a reader
// working ahead.
struct StationValue {
  std::int32_t k = 0;
  std::int32_t slot = 0;
  float flow = 0.0f;
  std::uint8_t symbol = kNoSymbol;
};

// A reader's stored daily values of one lake in slots 1..kDaySlots, laid out as the lake's part
// of the value array (year index fastest, as ValueArray holds its bits): the run puts the
// stretch written in place in one copy instead of a store per value, which would each reach a
// new line of the array. Values of later slots go the StationValue way.
struct DayBlock {
  static constexpr std::int32_t kDaySlots = 366;
  std::int32_t years = 0;
  std::vector<std::uint32_t> bits;  // zero: a slot no value was stored in
  std::size_t first = 0, end = 0;   // the stretch written, empty when first == end
  bool valued = false;              // a value of 0 or more was stored
  // The stored values' symbols, laid out as the lake's part of the run's DaySymbols (slot
  // fastest, then year index); sized with the first symbol, all kNoSymbol outside the stretch
  // [symbols_first, symbols_end) that symbols were stored in.
  std::vector<std::uint8_t> symbols;
  bool symbolled = false;  // a symbol was stored
  std::size_t symbols_first = 0, symbols_end = 0;

  // Ready for a lake of a value array of that many years.
  void start(std::int32_t year_count);
  // Stores the value of year index k, slot 1..kDaySlots, and its symbol.
  void store(std::int32_t k, std::int32_t slot, float flow, std::uint8_t symbol) {
    const std::size_t at = static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(years) * static_cast<std::size_t>(slot - 1);
    bits[at] = std::bit_cast<std::uint32_t>(flow) ^ ValueArray::kMissingBits;
    const std::size_t day = static_cast<std::size_t>(k - 1) * kDaySlots + static_cast<std::size_t>(slot - 1);
    if (symbol != kNoSymbol) {
      if (symbols.size() != bits.size()) symbols.assign(bits.size(), kNoSymbol);
      symbols[day] = symbol;
      if (!symbolled) {
        symbols_first = day;
        symbols_end = day + 1;
      } else {
        symbols_first = day < symbols_first ? day : symbols_first;
        symbols_end = day + 1 > symbols_end ? day + 1 : symbols_end;
      }
      symbolled = true;
    } else if (symbolled) {
      symbols[day] = kNoSymbol;
    }
    if (first == end) {
      first = at;
      end = at + 1;
    } else {
      first = at < first ? at : first;
      end = at + 1 > end ? at + 1 : end;
    }
    valued = valued || flow >= 0.0f;
  }
};

// One lake's record loop over its open station file, and where its effects go.
struct LakeScan {
  std::int32_t i = 0;  // the lake
  std::int32_t START_YEAR = 0;
  std::int32_t END_YEAR = 0;
  std::int32_t CHOICE = 1;    // the rules table chosen: a command a message suggests names it
  rec::Text<7> id;           // IDSTA(i)
  const rec::Text<60>* name = nullptr;  // the file's name, as FLN(i) holds it
  StationRecord* s = nullptr;           // the record state carried from file to file
  rec::Text<512>* line = nullptr;       // LINE
  // The record a matching record's handler reads: CHR, which LINE equals from the match on.
  // LINE itself is written once, when the record loop ends.
  std::string_view record;
  std::string* log = nullptr;           // log records go here
  rec::OutFile* log_file = nullptr;     // the run's log (written out as records come), or null
  Run* run = nullptr;                   // values go into the run's value array at once, or
  std::vector<StationValue>* values = nullptr;  // are kept here
  DayBlock* days = nullptr;  // working ahead on a daily export: its values of the day slots

  StationLayout layout = StationLayout::unknown;  // what the file's first bytes show
  std::int64_t levels = 0;  // a daily export's water-level records passed over

  KnownState known;                   // working ahead: starts as KnownState::nothing()
  bool fields_known = true;           // every field the pass reads: REC_ID, REC_TEXT, the date
  bool assumed_id_not_blank = false;  // REC_ID unknown at the start: the loop ran on
  bool needs_run_state = false;       // gave up at a record that needs what it does not know

  bool ahead() const { return run == nullptr; }
  void logged() {
    if (log_file != nullptr) log_file->written();
  }
};

// A scan on the run itself: lake i, the name in FLN(i), the run's record state and LINE,
// the log and the value array.
LakeScan run_scan(Run& run, std::int32_t i);

// Opens the file of that name as a station file. False when there is no such file.
bool open_station_file(const rec::Text<60>& name, rec::FileRecords& file);

// The layout that the first bytes of an open station file show (they are read ahead for it).
StationLayout layout_of(rec::FileRecords& file);

// For a layout the run does not read (the month-column and web-service downloads, UTF-16
// text): what the file holds, "a month-column download"; else empty.
std::string unread_layout(StationLayout layout);
// What makes such a file one the run reads: "convert it with tarnex import --replace NAME"
// (with --fill for a Flow_ file, -C DIR when the run was given the folder so, and --rules 2
// for the second table, choice 2), or for UTF-16 text "save it as CSV UTF-8"; name is the
// file's name as it is in the folder.
std::string layout_advice(StationLayout layout, std::string_view name, bool flow_file, std::int32_t choice);
// A station file's name as it is in the folder (its letter case may differ from the name
// formed from the identifier): what a command given to the user must name.
std::string name_in_folder(std::string_view name);

// After lake i's "Opened unit=" line, before its records: the hint on standard error for a file
// (a Flow_ file with flow_file) in a layout the run does not read, which the lake's warning
// keeps as its reason.
void hint_layout(Run& run, std::int32_t i, StationLayout layout, bool flow_file);

// Releases lake i's station file; a failed close ends the run.
void close_station_file(rec::FileRecords& file);

// "Opened unit=" or "Closed unit=" with lake i's unit and the first 30 characters of FLN(i):
// to the log, then the console.
void write_unit_lines(Run& run, std::string_view what, std::int32_t i);

// Called for a record whose first 7 characters, after the replacement, are the lake's
// identifier; scan.record holds the record (as LINE does by the end of the loop). It must
// leave CHR and LINE as they are. raw is the
// record as read, empty when a failed read left the record loop with CHR as it stood. False
// when the scan gives up at this record (it needs state it does not know).
using MatchedRecord = bool (*)(LakeScan& scan, const rec::FileRecords& file, std::string_view raw);

// The record loop over the lake's open station file, its header already skipped: until the
// file ends or REC_ID is blank, every record has FLOW set to -1, each `replaced` character
// turned into a comma, and is handed to on_match when it starts with the identifier. The
// test runs on the raw record; only matching records are copied into CHR and LINE.
void read_station_records(LakeScan& scan, rec::FileRecords& file, char replaced, MatchedRecord on_match);

// Reads REC_ID, REC_TEXT (when with_text), YEAR, MONTH, DAY and FLOW from LINE: one
// list-directed read, its status returned; flow_text, when given, gets the characters of LINE
// that FLOW was read from, or stays empty. Working ahead, a field the record leaves unset
// keeps the value of an earlier file, so it stays unknown.
int read_unknown_fields(LakeScan& scan, bool with_text, rec::ReadError* err);
inline int read_record_fields(LakeScan& scan, bool with_text, rec::ReadError* err,
                              std::string_view* flow_text = nullptr) {
  StationRecord& s = *scan.s;
  if (!scan.fields_known) return read_unknown_fields(scan, with_text, err);
  std::string_view unused;
  const rec::RealReadAs flow{s.FLOW, flow_text != nullptr ? *flow_text : unused};
  if (with_text) return rec::read_list_of(scan.record, err, s.REC_ID, s.REC_TEXT, s.YEAR, s.MONTH, s.DAY, flow);
  return rec::read_list_of(scan.record, err, s.REC_ID, s.YEAR, s.MONTH, s.DAY, flow);
}

// The symbol of a matching record: its list item number `item` (from 0), the one after FLOW's,
// as a list-directed read would take it; kNoSymbol when the record has no such item or it is
// empty. raw is the record as read (empty after a failed read), flow_text the characters FLOW
// was read from when the read kept them: then the common shapes, nothing after FLOW, an empty
// field or a field of one letter, are taken where FLOW ends, without reading the record again.
std::uint8_t read_record_symbol(const LakeScan& scan, std::string_view raw, std::size_t item);
inline std::uint8_t record_symbol(const LakeScan& scan, std::string_view raw, std::string_view flow_text,
                                  std::size_t item) {
  if (!raw.empty() && !flow_text.empty()) {
    // FLOW's characters lie in the record, which holds raw's characters from its start.
    const char* const record = scan.record.data();
    const std::size_t size = raw.size() < scan.record.size() ? raw.size() : scan.record.size();
    const std::size_t after = static_cast<std::size_t>(flow_text.data() + flow_text.size() - record);
    if (after == size) return kNoSymbol;
    if (record[after] == ',') {
      if (after + 1 == size || record[after + 1] == ',') return kNoSymbol;
      if (after + 2 == size || record[after + 2] == ',') {
        const std::uint8_t symbol = letter_symbol(record[after + 1]);
        if (symbol != kNotALetter) return symbol;
      }
    }
  }
  return read_record_symbol(scan, raw, item);
}

enum class Placed { yes, no, unknown };

// The year index k and slot of the record fields YEAR, MONTH, DAY. No for a year outside
// START_YEAR..END_YEAR (silently) and for a date that cannot be placed (with a log line);
// unknown when the scan does not know the fields it needs.
Placed place_record(LakeScan& scan, std::int32_t& k, std::int32_t& slot);

// "ng =" with the lake count, then "is this ok?", on the console.
void write_lake_count_lines(Run& run);
