// The release files' data rows formatted on a thread of their own, a year ahead of the run,
// which writes them in year order: formatting the next year's rows overlaps writing this
// year's files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "state/year_now.h"

class RowsAhead {
 public:
  // The rows of lakes 1 to n.
  explicit RowsAhead(std::int32_t n) : n_(n) {}
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;
  ~RowsAhead();

  // False when no thread can be had: the run formats its rows itself.
  bool start();
  // Year y's rows may be made from its values, column i's day d at
  // columns[(i - 1) * YearBlock::kDays + d - 1], which stay as they are until the rows are
  // taken. At most two years are asked for and not yet taken.
  void ask(const YearNow& y, const float* columns);
  // Year y's rows, once made; valid until the year after next is asked for. Null when they
  // could not be made.
  const std::string* rows(const YearNow& y);

 private:
  struct Year {
    YearNow y;
    const float* columns = nullptr;
    bool asked = false;
    bool done = false;
    bool failed = false;
    std::string rows;
  };
  Year& slot(const YearNow& y) { return years_[static_cast<std::size_t>(y.k) % 2]; }
  void work();

  const std::int32_t n_;
  Year years_[2];
  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable done_;
  bool stopping_ = false;
  std::thread thread_;
};
