#include "stations/station_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "host/host_files.h"
#include "records/input.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/units.h"
#include "stations/slot.h"

bool open_station_file(Run& run, std::int32_t i, rec::FileRecords& file) {
  int fd = -1;
  if (open_input(run.FLN(i).view(), fd) != 0) return false;
  file.attach(fd, std::string(run.FLN(i).trimmed()), true);
  write_unit_lines(run, "Opened unit=", i);
  return true;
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
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const std::uint64_t w = r.word(src + k);
    std::memcpy(dst + k, &w, 8);
  }
  for (; k < n; ++k) dst[k] = src[k] == replaced ? ',' : src[k];
}

void write_read_problem(Run& run, std::int32_t i, int status) {
  const StationRecord& s = run.station;
  run.log.list({"Problems reading ", run.FLN(i)});
  run.log.list({"for year ", s.YEAR, " month ", s.MONTH});
  run.log.list({"ios=", static_cast<std::int32_t>(status)});
}

}  // namespace

void read_station_records(Run& run, std::int32_t i, rec::FileRecords& file, char replaced, MatchedRecord on_match) {
  StationRecord& s = run.station;
  const Replacement replacement(replaced);
  std::uint64_t id = 0;
  std::memcpy(&id, run.lakes.IDSTA(i).c.data(), 7);
  char* chr = s.CHR.data();
  char* line = run.LINE.data();
  // CHR and LINE are blank from these columns on. A record is a few dozen characters of the
  // 512, so only those and the ones the record before left need writing. Not known on entry.
  std::size_t chr_used = s.CHR.size();
  std::size_t line_used = run.LINE.size();
  bool blank_id = s.REC_ID.is_blank();  // REC_ID changes only when a matching record is read
  while (!blank_id && !file.at_end()) {
    s.FLOW = -1.0f;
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
        continue;
      }
      // CHR = (512A1) of the record, with the replacement.
      const std::size_t len = std::min(raw.size(), s.CHR.size());
      copy_replacing(chr, raw.data(), len, replacement, replaced);
      if (chr_used > len) std::memset(chr + len, ' ', chr_used - len);
      chr_used = len;
    } else {
      // The read failed: go on with CHR as it stands.
      write_read_problem(run, i, got);
      std::replace(s.CHR.begin(), s.CHR.end(), replaced, ',');
      chr_used = s.CHR.size();
      if (std::memcmp(chr, run.lakes.IDSTA(i).c.data(), 7) != 0) continue;
      raw = {};
    }
    // LINE = CHR.
    std::memcpy(line, chr, chr_used);
    if (line_used > chr_used) std::memset(line + chr_used, ' ', line_used - chr_used);
    line_used = chr_used;
    on_match(run, i, file, raw);
    blank_id = s.REC_ID.is_blank();
  }
}

bool place_record(Run& run, std::int32_t& k, std::int32_t& slot) {
  const StationRecord& s = run.station;
  if (s.YEAR < run.START_YEAR || s.YEAR > run.END_YEAR) return false;
  // At most the year count, which the value array's creation has bounded.
  k = static_cast<std::int32_t>(std::int64_t{s.YEAR} - run.START_YEAR + 1);
  slot = day_slot(s.YEAR, s.MONTH, s.DAY);
  if (slot == 0) {
    run.log.list({"Date out of range, record passed over:", s.YEAR, s.MONTH, s.DAY});
    return false;
  }
  return true;
}

void write_lake_count_lines(Run& run) {
  run.console.list({"ng =", run.n});
  run.console.list({"is this ok?"});
}
