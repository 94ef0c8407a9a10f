// The days with a value of a station's file or source, held as runs of days one after the
// other: decades of daily values are a handful of runs, so the days of every station file of a
// set-up are held at little cost.
#pragma once

#include <cstdint>
#include <vector>

#include "import/dates.h"

// How many days, and the first and the last of them.
struct DaySpan {
  std::int32_t days = 0;
  Date first = 0;
  Date last = 0;

  // One more day, later than those before.
  void add(Date date) {
    if (days == 0) first = date;
    last = date;
    ++days;
  }
};

class DaySet {
 public:
  // Adds a day later than every day added before.
  void add(Date date);
  bool contains(Date date) const;
  std::int32_t size() const { return size_; }
  // The days of this set that other does not hold.
  DaySpan missing_from(const DaySet& other) const;
  // The days of this set and of other.
  DaySet united_with(const DaySet& other) const;

 private:
  struct Run {
    std::int32_t from = 0;  // day numbers, both in the run
    std::int32_t to = 0;
  };
  std::vector<Run> runs_;
  std::int32_t size_ = 0;
  Date last_ = 0;  // the day added last
};
