// A few years' values of the selected lakes, gathered column by column. The value array holds
// the years of a day side by side, so reading a block of years together reads each cache line
// once, where reading the array year by year reads it once a year.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct Run;

// A block's storage comes from the host in large pages where it gives them: it is written
// whole, by every gather, and a fault for each of its 4 kB pages costs more than gathering it.
struct FreeBlockStorage {
  std::size_t bytes = 0;
  void operator()(float* p) const;
};

struct YearBlock {
  static constexpr std::int32_t kYears = 8;
  static constexpr std::size_t kDays = 366;  // days of a column; a common year leaves the last

  std::int32_t first_k = 0;  // year index of the first year
  std::int32_t years = 0;    // years held, up to kYears
  std::int32_t columns = 0;  // the selection's columns
  // Year by year, column by column, kDays days each; every value is gathered, so the storage
  // is left as it comes (its pages are first touched where a column is gathered).
  std::unique_ptr<float[], FreeBlockStorage> values;
  std::size_t capacity = 0;  // values held by the storage

  bool holds(std::int32_t k) const { return k >= first_k && k < first_k + years; }
  // Column 1 of year index k; column i follows at (i - 1) * kDays.
  const float* year(std::int32_t k) const {
    return values.get() + static_cast<std::size_t>(k - first_k) * static_cast<std::size_t>(columns) * kDays;
  }
};

// Gathers years first_k .. first_k + kYears - 1 (as far as the array goes) for the columns
// 1 .. lake_count, column i from lake NEW_LAKE(i) as the station passes left it: none of
// those years may have had its values selected yet.
void gather_year_block(const Run& run, std::int32_t first_k, YearBlock& block);
// The same in pieces: the block sized for the years from first_k on and the columns 1 to
// lake_count, then its columns first to last gathered.
void start_year_block(const Run& run, std::int32_t first_k, YearBlock& block);
void gather_columns(const Run& run, YearBlock& block, std::int32_t first, std::int32_t last);

// The loop keeps three blocks: the one its year is in, the one before (whose last year may
// still be tallied while the next is asked for) and the one after, gathered ahead.
inline constexpr std::size_t kYearBlocks = 3;
using YearBlocks = YearBlock[kYearBlocks];

// The block that holds year index k.
inline YearBlock& block_of(YearBlocks& blocks, std::int32_t k) {
  return blocks[static_cast<std::size_t>((k - 1) / YearBlock::kYears) % kYearBlocks];
}
