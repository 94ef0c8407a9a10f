// The release files' data rows formatted on a thread of their own, a year ahead of the run,
// which writes them in year order: formatting the next year's rows overlaps writing this
// year's files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/value_array.h"
#include "state/year_now.h"

class RowsAhead {
 public:
  // The rows of lakes 1 to n of the values, as the year loop leaves them.
  RowsAhead(const ValueArray& values, std::int32_t n) : values_(values), n_(n) {}
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;
  ~RowsAhead();

  // False when no thread can be had: the run formats its rows itself.
  bool start();
  // Year y's values are final (the selection applied): its rows may be made. At most two
  // years are asked for and not yet taken.
  void ask(const YearNow& y);
  // Year y's rows, once made; valid until the year after next is asked for. Null when they
  // could not be made.
  const std::string* rows(const YearNow& y);

 private:
  struct Year {
    YearNow y;
    bool asked = false;
    bool done = false;
    bool failed = false;
    std::string rows;
    std::vector<float> columns;
  };
  Year& slot(const YearNow& y) { return years_[static_cast<std::size_t>(y.k) % 2]; }
  void work();

  const ValueArray& values_;
  const std::int32_t n_;
  Year years_[2];
  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable done_;
  bool stopping_ = false;
  std::thread thread_;
};
