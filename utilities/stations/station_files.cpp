#include "stations/station_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "host/host_files.h"
#include "records/input.h"
#include "state/run.h"
#include "state/standard_error.h"
#include "state/stop.h"
#include "state/units.h"
#include "stations/slot.h"

LakeScan run_scan(Run& run, std::int32_t i) {
  LakeScan scan;
  scan.i = i;
  scan.START_YEAR = run.START_YEAR;
  scan.END_YEAR = run.END_YEAR;
  scan.CHOICE = run.CHOICE;
  scan.id = run.lakes.IDSTA(i);
  scan.name = &run.FLN(i);
  scan.s = &run.station;
  scan.line = &run.LINE;
  scan.log = &run.log.buffer();
  scan.log_file = &run.log;
  scan.run = &run;
  return scan;
}

void DayBlock::start(std::int32_t year_count) {
  const std::size_t size = static_cast<std::size_t>(year_count > 0 ? year_count : 0) * kDaySlots;
  if (years != year_count || bits.size() != size) {
    years = year_count;
    bits.assign(size, 0);
    symbols.clear();
  } else {
    if (first != end)
      std::fill(bits.begin() + static_cast<std::ptrdiff_t>(first), bits.begin() + static_cast<std::ptrdiff_t>(end), 0u);
    if (symbolled)
      std::fill(symbols.begin() + static_cast<std::ptrdiff_t>(symbols_first),
                symbols.begin() + static_cast<std::ptrdiff_t>(symbols_end), kNoSymbol);
  }
  first = end = 0;
  valued = false;
  symbolled = false;
}

bool open_station_file(const rec::Text<60>& name, rec::FileRecords& file) {
  int fd = -1;
  if (open_input(name.view(), fd) != 0) return false;
  file.attach(fd, std::string(name.trimmed()), true);
  return true;
}

StationLayout layout_of(rec::FileRecords& file) {
  file.read_ahead(kLayoutBytes);
  return recognise_layout(file.buffered()).layout;
}

std::string unread_layout(StationLayout layout) {
  if (layout != StationLayout::month_columns && layout != StationLayout::web_service && layout != StationLayout::utf16)
    return {};
  return (layout == StationLayout::utf16 ? "" : "a ") + std::string(layout_name(layout));
}

namespace {

// A name with a blank in it (a short identifier's, a folder's) is one argument only when quoted.
void put_argument(std::string& command, std::string_view arg) {
  const bool quote = arg.find(' ') != std::string_view::npos;
  if (quote) command += '"';
  command += arg;
  if (quote) command += '"';
}

}  // namespace

std::string layout_advice(StationLayout layout, std::string_view name, bool flow_file, std::int32_t choice) {
  // UTF-16 text is no download the import reads: saved as UTF-8, the run reads it, or says
  // what it holds.
  if (layout == StationLayout::utf16) return "save it as CSV UTF-8";
  // Typed where the run was started, the command works in the same folder.
  std::string command = "convert it with tarnex ";
  if (const std::string_view folder = folder_in_messages(); !folder.empty()) {
    command += "-C ";
    put_argument(command, folder);
    command += ' ';
  }
  // A Flow_ file's days stay a Flow_ file's: converted into the daily file, they would
  // replace the archive's.
  command += "import ";
  // The import reads the table the run read, which for the second set-up is not its default.
  if (choice == 2) command += "--rules 2 ";
  command += flow_file ? "--fill --replace " : "--replace ";
  put_argument(command, name);
  return command;
}

std::string name_in_folder(std::string_view name) {
  std::string found = find_input(name);
  return found.empty() ? std::string(name) : found;
}

void hint_layout(Run& run, std::int32_t i, StationLayout layout, bool flow_file) {
  const std::string what = unread_layout(layout);
  if (what.empty()) return;
  const std::string name = name_in_folder(run.FLN(i).trimmed());
  std::string holds = name + " holds " + what;
  warn_run(run, holds + ", which the run does not read; " + layout_advice(layout, name, flow_file, run.CHOICE));
  if (static_cast<std::size_t>(i - 1) >= run.unread_layout.size()) return;
  std::string& kept = run.unread_layout[static_cast<std::size_t>(i - 1)];
  if (kept.empty()) kept = std::move(holds);
}

void close_station_file(rec::FileRecords& file) {
  if (int err = file.close(); err != 0)
    fail_run("cannot close " + std::string(file.name()) + ": " + std::strerror(err));
}

void write_unit_lines(Run& run, std::string_view what, std::int32_t i) {
  const std::int32_t unit = kStationUnitBase + i;
  run.log.list({what, unit, " filename=", run.FLN(i).part(1, 30)});
  run.console.list({what, unit, " filename=", run.FLN(i).part(1, 30)});
}

namespace {

// A record's characters are handled eight at a time: a record has only two or three of the
// replaced characters to find.
struct Replacement {
  std::uint64_t pattern;  // the replaced character in every byte
  std::uint64_t flip;     // what turns it into a comma

  explicit Replacement(char replaced)
      : pattern(0x0101010101010101u * static_cast<unsigned char>(replaced)),
        flip(static_cast<unsigned char>(replaced ^ ',')) {}

  // The 8 characters at src, every replaced one a comma.
  std::uint64_t word(const char* src) const {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
    std::uint64_t w;
    std::memcpy(&w, src, 8);
    const std::uint64_t x = w ^ pattern;  // a zero byte where the character is the replaced one
    const std::uint64_t high = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in exactly those bytes
    return w ^ (high >> 7) * flip;
  }
};

// The bytes of a word that hold its first 7 characters.
constexpr std::uint64_t kFirstSeven =
    std::endian::native == std::endian::little ? 0x00ffffffffffffffu : 0xffffffffffffff00u;

// The first 7 characters of the record as CHR would hold them, in the first 7 bytes of a word:
// blank past the end of the record, the replaced character already a comma.
std::uint64_t record_head(std::string_view raw, const Replacement& r) {
  char head[8];
  for (std::size_t k = 0; k < 8; ++k) head[k] = k < raw.size() ? raw[k] : ' ';
  return r.word(head);
}

// The n characters at src into dst, every replaced one a comma.
void copy_replacing(char* dst, const char* src, std::size_t n, const Replacement& r, char replaced) {
  if (n < 8) {
    for (std::size_t k = 0; k < n; ++k) dst[k] = src[k] == replaced ? ',' : src[k];
    return;
  }
  for (std::size_t k = 0; k + 8 <= n; k += 8) {
    const std::uint64_t w = r.word(src + k);
    std::memcpy(dst + k, &w, 8);
  }
  // The last characters as the last word, which overlaps the one before: written twice alike.
  const std::uint64_t w = r.word(src + n - 8);
  std::memcpy(dst + n - 8, &w, 8);
}

void write_read_problem(LakeScan& scan, int status) {
  const StationRecord& s = *scan.s;
  rec::write_list(*scan.log, {"Problems reading ", *scan.name});
  scan.logged();
  rec::write_list(*scan.log, {"for year ", s.YEAR, " month ", s.MONTH});
  scan.logged();
  rec::write_list(*scan.log, {"ios=", static_cast<std::int32_t>(status)});
  scan.logged();
}

}  // namespace

void read_station_records(LakeScan& scan, rec::FileRecords& file, char replaced, MatchedRecord on_match) {
  StationRecord& s = *scan.s;
  const Replacement replacement(replaced);
  std::uint64_t id = 0;
  std::memcpy(&id, scan.id.c.data(), 7);
  char* chr = s.CHR.data();
  char* line = scan.line->data();
  // CHR and LINE are blank from these columns on. A record is a few dozen characters of the
  // 512, so only those and the ones the record before left need writing. Not known on entry.
  std::size_t chr_used = s.CHR.size();
  std::size_t line_used = scan.line->size();
  // LINE = CHR at every matching record. Only the last one's LINE outlasts the loop, and
  // records after it change only CHR's first 7 characters, which were the identifier at the
  // match: LINE is written once, when the loop ends.
  bool matched = false;
  const auto set_line = [&] {
    if (!matched) return;
    std::memcpy(line, chr, chr_used);
    if (line_used > chr_used) std::memset(line + chr_used, ' ', line_used - chr_used);
    std::memcpy(line, scan.id.c.data(), 7);
    line_used = std::max<std::size_t>(chr_used, 7);
  };
  scan.record = std::string_view(chr, s.CHR.size());
  // REC_ID changes only when a matching record is read. Working ahead, the earlier files'
  // REC_ID is taken as not blank; the run checks that when it takes the scan.
  bool blank_id = false;
  if (scan.known.REC_ID)
    blank_id = s.REC_ID.is_blank();
  else
    scan.assumed_id_not_blank = true;
  while (!blank_id && !file.at_end()) {
    s.FLOW = -1.0f;
    scan.known.FLOW = true;
    std::string_view raw;
    int got = file.next(raw);
    if (got == 0) break;  // cannot happen after at_end(); nothing left to read anyway
    if (got == 1) {
      const std::uint64_t head = raw.size() >= 8 ? replacement.word(raw.data()) : record_head(raw, replacement);
      if (((head ^ id) & kFirstSeven) != 0) {
        // Not this lake's record: only its first 7 characters are kept, all that a later
        // failed read of this file would compare.
        std::memcpy(chr, &head, 7);
        chr_used = std::max<std::size_t>(chr_used, 7);
        scan.known.chr = std::max<std::size_t>(scan.known.chr, 7);
        continue;
      }
      // CHR = (512A1) of the record, with the replacement.
      const std::size_t len = std::min(raw.size(), s.CHR.size());
      copy_replacing(chr, raw.data(), len, replacement, replaced);
      if (chr_used > len) std::memset(chr + len, ' ', chr_used - len);
      chr_used = len;
      scan.known.chr = s.CHR.size();
    } else {
      // The read failed: go on with CHR as it stands, which an earlier file may have left.
      if (scan.ahead()) {
        set_line();
        scan.needs_run_state = true;
        return;
      }
      write_read_problem(scan, got);
      std::replace(s.CHR.begin(), s.CHR.end(), replaced, ',');
      chr_used = s.CHR.size();
      if (std::memcmp(chr, scan.id.c.data(), 7) != 0) continue;
      raw = {};
    }
    matched = true;
    scan.known.line = true;
    if (!on_match(scan, file, raw) || !scan.known.REC_ID) {
      set_line();
      scan.needs_run_state = true;
      return;
    }
    blank_id = s.REC_ID.is_blank();
  }
  set_line();
}

namespace {

int read_fields(std::string_view line, bool with_text, StationRecord& s, rec::ReadError* err) {
  if (with_text) return rec::read_list(line, {s.REC_ID, s.REC_TEXT, s.YEAR, s.MONTH, s.DAY, s.FLOW}, err);
  return rec::read_list(line, {s.REC_ID, s.YEAR, s.MONTH, s.DAY, s.FLOW}, err);
}

}  // namespace

int read_unknown_fields(LakeScan& scan, bool with_text, rec::ReadError* err) {
  StationRecord& s = *scan.s;
  KnownState& known = scan.known;
  const std::string_view line = scan.record;
  if (known.REC_ID && (known.REC_TEXT || !with_text) && known.date()) return read_fields(line, with_text, s, err);
  // Some field still holds what an earlier file left, unknown here. The record is read twice,
  // from two different values in each such field: a field the read sets holds the same value
  // after both reads, one it leaves (an empty value, a read cut short) holds two.
  StationRecord a = s;
  StationRecord b = s;
  if (!known.REC_ID) {
    a.REC_ID.fill('\1');
    b.REC_ID.fill('\2');
  }
  if (with_text && !known.REC_TEXT) {
    a.REC_TEXT.fill('\1');
    b.REC_TEXT.fill('\2');
  }
  for (auto [field, is_known] : {std::pair{&StationRecord::YEAR, known.YEAR}, std::pair{&StationRecord::MONTH, known.MONTH},
                                 std::pair{&StationRecord::DAY, known.DAY}}) {
    if (is_known) continue;
    a.*field = std::numeric_limits<std::int16_t>::min();
    b.*field = std::numeric_limits<std::int16_t>::max();
  }
  const int status = read_fields(line, with_text, a, err);
  read_fields(line, with_text, b, nullptr);
  known.REC_ID = known.REC_ID || a.REC_ID.c == b.REC_ID.c;
  known.REC_TEXT = known.REC_TEXT || (with_text && a.REC_TEXT.c == b.REC_TEXT.c);
  known.YEAR = known.YEAR || a.YEAR == b.YEAR;
  known.MONTH = known.MONTH || a.MONTH == b.MONTH;
  known.DAY = known.DAY || a.DAY == b.DAY;
  scan.fields_known = known.REC_ID && (known.REC_TEXT || !with_text) && known.date();
  s = a;
  return status;
}

std::uint8_t read_record_symbol(const LakeScan& scan, std::string_view raw, std::size_t item) {
  std::string_view record = scan.record;
  // The record's own characters: CHR is blank after them.
  if (!raw.empty() && raw.size() < record.size()) record = record.substr(0, raw.size());
  rec::ListItem items[8];
  if (item >= std::size(items)) return kNoSymbol;
  const std::size_t n = rec::list_items(record, std::span<rec::ListItem>(items, item + 1));
  if (n <= item || items[item].null) return kNoSymbol;
  return symbol_of(items[item].text);
}

Placed place_record(LakeScan& scan, std::int32_t& k, std::int32_t& slot) {
  const StationRecord& s = *scan.s;
  if (!scan.known.YEAR) return Placed::unknown;
  if (s.YEAR < scan.START_YEAR || s.YEAR > scan.END_YEAR) return Placed::no;
  if (!scan.known.MONTH || !scan.known.DAY) return Placed::unknown;
  // At most the year count, which the value array's creation has bounded.
  k = static_cast<std::int32_t>(std::int64_t{s.YEAR} - scan.START_YEAR + 1);
  slot = day_slot(s.YEAR, s.MONTH, s.DAY);
  if (slot == 0) {
    rec::write_list(*scan.log, {"Date out of range, record passed over:", s.YEAR, s.MONTH, s.DAY});
    scan.logged();
    return Placed::no;
  }
  return Placed::yes;
}

void write_lake_count_lines(Run& run) {
  run.console.list({"ng =", run.n});
  run.console.list({"is this ok?"});
}
