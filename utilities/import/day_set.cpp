/*
 * Holds days as runs of day numbers that are in order and neither overlap nor touch. contains can
 * therefore bisect, and missing_from walks two sets side by side. last_ repeats the end of the
 * last run as a date, for the quick path of add.
 */
#include "import/day_set.h"

#include <algorithm>

void DaySet::add(Date date) {
  ++size_;
  // Most days follow the one before in the same month: no need to count them from 1970.
  if (!runs_.empty() && date == last_ + 1 && day_of(date) <= days_in_month(year_of(date), month_of(date))) {
    ++runs_.back().to;
    last_ = date;
    return;
  }
  const std::int32_t n = day_number(date);
  last_ = date;
  // At a month's end the dates jump, 20230131 to 20230201, but the day numbers do not, so the run
  // goes on.
  if (!runs_.empty() && runs_.back().to + 1 == n) {
    runs_.back().to = n;
    return;
  }
  runs_.push_back({n, n});
}

bool DaySet::contains(Date date) const {
  const std::int32_t n = day_number(date);
  // The first run that ends on the day or after it.
  const auto at = std::lower_bound(runs_.begin(), runs_.end(), n, [](const Run& r, std::int32_t d) { return r.to < d; });
  return at != runs_.end() && at->from <= n;
}

DaySpan DaySet::missing_from(const DaySet& other) const {
  DaySpan missing;
  std::int32_t first = 0, last = 0;
  const auto note = [&](std::int32_t from, std::int32_t to) {
    if (missing.days == 0) first = from;
    last = to;
    missing.days += to - from + 1;
  };
  // Moves only forward, across all runs. For days 1-2 and 10-11 against 2-3 and 9-10, it notes day
  // 1, then day 11.
  auto o = other.runs_.begin();
  for (const Run& run : runs_) {
    std::int32_t from = run.from;
    while (from <= run.to) {
      while (o != other.runs_.end() && o->to < from) ++o;
      if (o == other.runs_.end() || o->from > run.to) {
        note(from, run.to);
        break;
      }
      if (o->from > from) note(from, o->from - 1);
      from = o->to + 1;
    }
  }
  if (missing.days > 0) {
    missing.first = date_of_day(first);
    missing.last = date_of_day(last);
  }
  return missing;
}

DaySet DaySet::united_with(const DaySet& other) const {
  DaySet all;
  std::vector<Run> runs(runs_);
  runs.insert(runs.end(), other.runs_.begin(), other.runs_.end());
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
  for (const Run& run : runs) {
    // The + 1 joins runs that merely touch, as add would.
    if (!all.runs_.empty() && run.from <= all.runs_.back().to + 1) {
      Run& last = all.runs_.back();
      // Counts only days past the run's end; a run lying inside it adds 0.
      all.size_ += std::max(0, run.to - last.to);
      last.to = std::max(last.to, run.to);
      continue;
    }
    all.runs_.push_back(run);
    all.size_ += run.to - run.from + 1;
  }
  // Lets add carry on from the united set.
  if (!all.runs_.empty()) all.last_ = date_of_day(all.runs_.back().to);
  return all;
}
