#include "state/value_array.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "host/host.h"
#include "state/run.h"
#include "state/stop.h"

namespace {

// The element count for the given extents, or false when the array could never be had:
// its byte count overflows, or its year extent does not fit the array's 32-bit index.
bool element_count(std::int64_t years, std::int64_t lakes, std::size_t& count) {
  constexpr std::uint64_t kMaxBytes = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
  constexpr std::uint64_t kBytesPerYearAndLake = static_cast<std::uint64_t>(kSlots) * sizeof(float);  // 35136
  if (years == 0 || lakes == 0) {
    count = 0;
    return true;
  }
  if (years > std::numeric_limits<std::int32_t>::max()) return false;
  const std::uint64_t per_year = static_cast<std::uint64_t>(lakes) * kBytesPerYearAndLake;
  if (static_cast<std::uint64_t>(years) > kMaxBytes / per_year) return false;
  count = static_cast<std::size_t>(years) * static_cast<std::size_t>(lakes) * static_cast<std::size_t>(kSlots);
  return true;
}

// Why the array cannot be had, with what to do.
std::string array_cause(std::int64_t years, std::int64_t lakes, bool addressable) {
  const std::string what = "the values of " + std::to_string(years) + " years x " + std::to_string(lakes) + " lakes";
  if (!addressable) return what + " are more than this machine can address: run fewer years at a time";
  const std::uint64_t bytes = static_cast<std::uint64_t>(years) * static_cast<std::uint64_t>(lakes) *
                              static_cast<std::uint64_t>(kSlots) * sizeof(float);
  return "not enough memory for " + what + " (" + std::to_string((bytes + 999999) / 1000000) +
         " MB): run fewer years at a time";
}

}  // namespace

void FreeStorage::operator()(std::uint32_t* p) const { host::release_pages(p, bytes); }

void create_value_array(Run& run) {
  const std::int64_t years = std::max<std::int64_t>(run.year_count, 0);
  const std::int64_t lakes = std::max<std::int32_t>(run.n, 0);
  std::size_t count = 0;
  if (!element_count(years, lakes, count)) stop_run(run, kStopValueArray, array_cause(years, lakes, false));
  ValueArray& a = run.OUTARRAY;
  a.data.reset();
  if (count > 0) {
    // Zero-filled pages from the host read -1 in every element (see ValueArray): no sweep, so
    // only the pages that records write are ever touched.
    const std::size_t bytes = count * sizeof(std::uint32_t);
    a.data = std::unique_ptr<std::uint32_t[], FreeStorage>(static_cast<std::uint32_t*>(host::zeroed_pages(bytes)),
                                                           FreeStorage{bytes});
    if (a.data == nullptr) stop_run(run, kStopValueArray, array_cause(years, lakes, true));
  }
  // With no lakes nothing is ever indexed, however many years the range holds.
  a.years = static_cast<std::int32_t>(std::min<std::int64_t>(years, std::numeric_limits<std::int32_t>::max()));
  a.lakes = static_cast<std::int32_t>(lakes);
  if (!start_day_symbols(run)) stop_run(run, kStopValueArray, array_cause(years, lakes, true));
  run.has_record.assign(static_cast<std::size_t>(lakes), 0);
  run.unread_layout.assign(static_cast<std::size_t>(lakes), std::string());
}
