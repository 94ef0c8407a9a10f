// The record source over arbitrary file bytes, and over the same bytes in memory: line feeds,
// carriage returns, NUL, 0x1A, no final line end. The first input byte chooses how the file
// starts, so that the input's lines also meet the end of the first block the source reads (the
// rest of a line then comes from the next read) and lines longer than a block; bytes two and
// three say where.
#include "checks.h"

#include <algorithm>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 18;  // what the source reads at a time

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::TempFile file;
  if (size < 3) return 0;
  const int mode = data[0] % 3;
  const bool ask_at_end = (data[0] & 0x10) != 0;  // as the station record loop does
  const std::size_t shift = (static_cast<std::size_t>(data[1]) << 8 | data[2]) % 4096;
  const std::string_view in(reinterpret_cast<const char*>(data) + 3, size - 3);

  static std::string content;  // kept for its capacity, as the source below
  content.clear();
  if (mode == 1) content.append(kBlock - 1 - shift, 'f').append("\n");  // a line ending near the block's end
  if (mode == 2) content.append(kBlock - shift, 'g');                    // a line reaching past it
  content += in;
  const std::vector<std::string_view> want = fuzz::split_records(content);

  // Kept from one input to the next: a new source takes a new quarter-megabyte buffer, which
  // under the address sanitizer costs more than all the rest. A buffer that grew for a long
  // line stays grown, so then the next input gets a new source.
  static auto source = std::make_unique<rec::FileRecords>();
  rec::FileRecords& src = *source;
  src.attach(file.with(content), "fuzz input", false);
  std::string_view rec;
  for (std::size_t k = 0; k < want.size(); ++k) {
    if (ask_at_end) fuzz::check(!src.at_end(), "at the end with records left");
    const int got = src.next(rec);
    fuzz::check(got == 1, "record " + std::to_string(k + 1) + " not delivered: " + std::to_string(got));
    fuzz::check(rec == want[k], "record " + std::to_string(k + 1) + " differs");
    fuzz::check(src.records_read() == static_cast<long>(k + 1), "records miscounted");
  }
  fuzz::check(src.at_end(), "not at the end after the last record");
  fuzz::check(src.next(rec) == 0 && src.next(rec) == 0, "a record after the last");
  fuzz::check(src.records_read() == static_cast<long>(want.size()), "records miscounted at the end");
  // The same bytes in memory give the same records.
  rec::MemoryRecords memory(content, "fuzz input");
  for (std::size_t k = 0; k < want.size(); ++k) {
    fuzz::check(memory.next(rec) == 1 && rec == want[k], "in memory, record " + std::to_string(k + 1) + " differs");
    fuzz::check(memory.records_read() == static_cast<long>(k + 1), "in memory, records miscounted");
  }
  fuzz::check(memory.next(rec) == 0, "in memory, a record after the last");
  for (std::size_t at = 0, lf; at < content.size(); at = lf + 1) {
    lf = std::min(content.find('\n', at), content.size());
    if (lf - at >= kBlock) {
      source = std::make_unique<rec::FileRecords>();
      break;
    }
  }
  return 0;
}
