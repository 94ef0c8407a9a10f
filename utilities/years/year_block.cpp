/*
 * Copies the values of the selected lakes out of the year array into a block laid out year by year
 * and column by column. start_year_block sets the block's years, columns and storage, and has to
 * run before gather_columns, which relies on all three. Each column fills only its own places, so
 * separate column ranges can be gathered in any order.
 */
#include "years/year_block.h"

#include <algorithm>
#include <new>

#include "host/host.h"
#include "state/run.h"

void FreeBlockStorage::operator()(float* p) const { host::release_dense_pages(p, bytes); }

void start_year_block(const Run& run, std::int32_t first_k, YearBlock& block) {
  block.first_k = first_k;
  // An array of 10 years with first_k 9 gives 2 years; first_k 11 gives 0, never a negative count.
  block.years = std::max(0, std::min(YearBlock::kYears, run.OUTARRAY.years - first_k + 1));
  block.columns = run.lakes.lake_count;
  const std::size_t count = static_cast<std::size_t>(block.columns) * YearBlock::kDays * static_cast<std::size_t>(block.years);
  if (count > block.capacity) {
    // The old storage goes back before the larger is requested, and capacity 0 keeps the block
    // consistent if that request throws.
    block.values.reset();
    block.capacity = 0;
    const std::size_t bytes = count * sizeof(float);
    block.values = std::unique_ptr<float[], FreeBlockStorage>(static_cast<float*>(host::dense_pages(bytes)),
                                                              FreeBlockStorage{bytes});
    if (!block.values) throw std::bad_alloc();
    block.capacity = count;
  }
}

void gather_columns(const Run& run, YearBlock& block, std::int32_t first, std::int32_t last) {
  const ValueArray& a = run.OUTARRAY;
  const std::size_t per_year = static_cast<std::size_t>(block.columns) * YearBlock::kDays;
  for (std::int32_t i = first; i <= last; ++i) {
    const std::int32_t lake = run.lakes.NEW_LAKE(i);
    float* column = block.values.get() + static_cast<std::size_t>(i - 1) * YearBlock::kDays;
    for (std::int32_t d = 1; d <= static_cast<std::int32_t>(YearBlock::kDays); ++d)
      for (std::int32_t j = 0; j < block.years; ++j)
        column[static_cast<std::size_t>(j) * per_year + static_cast<std::size_t>(d - 1)] =
            a(block.first_k + j, d, lake);
  }
}

void gather_year_block(const Run& run, std::int32_t first_k, YearBlock& block) {
  start_year_block(run, first_k, block);
  gather_columns(run, block, 1, block.columns);
}
