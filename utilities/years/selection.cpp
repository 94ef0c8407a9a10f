#include "years/selection.h"

#include <cstddef>

#include "state/run.h"

namespace {

// The selection may name lakes in any order and repeat them, so every entry is taken from a
// copy of the table as the earlier phases left it, never from an entry already overwritten.
template <class T>
void select_table(Table<T>& table, const Table<std::int32_t>& new_lake, std::int32_t count) {
  const std::vector<T> before = table.v;
  for (std::int32_t i = 1; i <= count; ++i) table(i) = before[static_cast<std::size_t>(new_lake(i) - 1)];
}

// True when the selection names lakes 1..count in order: reducing then changes nothing.
bool keeps_order(const Run& run) {
  for (std::int32_t i = 1; i <= run.lakes.lake_count; ++i)
    if (run.lakes.NEW_LAKE(i) != i) return false;
  return true;
}

}  // namespace

void select_lake_tables(Run& run) {
  LakeTables& t = run.lakes;
  if (keeps_order(run)) return;
  const std::int32_t count = t.lake_count;
  select_table(t.IDSTA, t.NEW_LAKE, count);
  select_table(t.XSTA, t.NEW_LAKE, count);
  select_table(t.YSTA, t.NEW_LAKE, count);
  for (Table<float>* c : {&t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5, &t.COEFF6, &t.COEFF7, &t.COEFF8})
    select_table(*c, t.NEW_LAKE, count);
}

void select_year_values(Run& run, std::int32_t k, std::int32_t day_count, std::vector<float>& scratch) {
  if (!run.OUTARRAY.data || keeps_order(run)) return;
  const std::int32_t count = run.lakes.lake_count;
  scratch.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(day_count));
  std::size_t at = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::int32_t lake = run.lakes.NEW_LAKE(i);
    for (std::int32_t d = 1; d <= day_count; ++d) scratch[at++] = run.OUTARRAY(k, d, lake);
  }
  at = 0;
  for (std::int32_t i = 1; i <= count; ++i)
    for (std::int32_t d = 1; d <= day_count; ++d) run.OUTARRAY.set(k, d, i, scratch[at++]);
}
