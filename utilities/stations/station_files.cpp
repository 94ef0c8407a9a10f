#include "stations/station_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/input.h"
#include "run/host_files.h"
#include "run/run.h"
#include "run/stop.h"
#include "run/units.h"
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

// The first 7 characters of the record as CHR would hold them: blank past the end of the
// record, the replaced character already a comma.
void record_head(std::string_view raw, char replaced, char head[7]) {
  if (raw.size() >= 7) {
    for (std::size_t k = 0; k < 7; ++k) head[k] = raw[k] == replaced ? ',' : raw[k];
    return;
  }
  for (std::size_t k = 0; k < 7; ++k) {
    char c = k < raw.size() ? raw[k] : ' ';
    head[k] = c == replaced ? ',' : c;
  }
}

// The n characters at src into dst, every `replaced` among them a comma: eight characters at
// a time, as a record has only two or three of them to find.
void copy_replacing(char* dst, const char* src, std::size_t n, char replaced) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  const std::uint64_t pattern = kOnes * static_cast<unsigned char>(replaced);
  const std::uint64_t flip = static_cast<unsigned char>(replaced ^ ',');
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, src + k, 8);
    const std::uint64_t x = word ^ pattern;  // a zero byte where the character is `replaced`
    const std::uint64_t high = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in exactly those bytes
    word ^= (high >> 7) * flip;
    std::memcpy(dst + k, &word, 8);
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
  const char* id = run.lakes.IDSTA(i).c.data();
  char* chr = s.CHR.data();
  char* line = run.LINE.data();
  // CHR and LINE are blank from these columns on. A record is a few dozen characters of the
  // 512, so only those and the ones the record before left need writing. Not known on entry.
  std::size_t chr_used = s.CHR.size();
  std::size_t line_used = run.LINE.size();
  while (!file.at_end() && !s.REC_ID.is_blank()) {
    s.FLOW = -1.0f;
    std::string_view raw;
    int got = file.next(raw);
    if (got == 0) break;  // cannot happen after at_end(); nothing left to read anyway
    if (got == 1) {
      char head[7];
      record_head(raw, replaced, head);
      if (std::memcmp(head, id, 7) != 0) {
        // Not this lake's record: only its first 7 characters are kept, all that a later
        // failed read of this file would compare.
        std::memcpy(chr, head, 7);
        chr_used = std::max<std::size_t>(chr_used, 7);
        continue;
      }
      // CHR = (512A1) of the record, with the replacement.
      const std::size_t len = std::min(raw.size(), s.CHR.size());
      copy_replacing(chr, raw.data(), len, replaced);
      if (chr_used > len) std::memset(chr + len, ' ', chr_used - len);
      chr_used = len;
    } else {
      // The read failed: go on with CHR as it stands.
      write_read_problem(run, i, got);
      std::replace(s.CHR.begin(), s.CHR.end(), replaced, ',');
      chr_used = s.CHR.size();
      if (std::memcmp(chr, id, 7) != 0) continue;
      raw = {};
    }
    // LINE = CHR.
    std::memcpy(line, chr, chr_used);
    if (line_used > chr_used) std::memset(line + chr_used, ' ', line_used - chr_used);
    line_used = chr_used;
    on_match(run, i, file, raw);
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
