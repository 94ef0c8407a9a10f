#include "years/year_block.h"

#include <algorithm>

#include "state/run.h"

void gather_year_block(const Run& run, std::int32_t first_k, YearBlock& block) {
  const ValueArray& a = run.OUTARRAY;
  block.first_k = first_k;
  block.years = std::max(0, std::min(YearBlock::kYears, a.years - first_k + 1));
  block.columns = run.lakes.lake_count;
  const std::size_t per_year = static_cast<std::size_t>(block.columns) * YearBlock::kDays;
  block.values.assign(per_year * static_cast<std::size_t>(block.years), -1.0f);
  for (std::int32_t i = 1; i <= block.columns; ++i) {
    const std::int32_t lake = run.lakes.NEW_LAKE(i);
    float* column = block.values.data() + static_cast<std::size_t>(i - 1) * YearBlock::kDays;
    for (std::int32_t d = 1; d <= static_cast<std::int32_t>(YearBlock::kDays); ++d)
      for (std::int32_t j = 0; j < block.years; ++j)
        column[static_cast<std::size_t>(j) * per_year + static_cast<std::size_t>(d - 1)] = a(first_k + j, d, lake);
  }
}
