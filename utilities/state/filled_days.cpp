#include "state/filled_days.h"

#include <cstddef>

#include "state/run.h"

void start_filled_days(Run& run) {
  FilledDays& f = run.filled_by_flow;
  f.words.clear();
  f.years = f.lakes = 0;
  if (run.natural_flow || !run.OUTARRAY.data) return;
  // The value array of these extents exists, and this is a 732nd of its size.
  f.years = run.OUTARRAY.years;
  f.lakes = run.OUTARRAY.lakes;
  f.words.assign(static_cast<std::size_t>(f.years) * static_cast<std::size_t>(f.lakes) * FilledDays::kWordsPerYear, 0);
}
