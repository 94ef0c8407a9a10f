#include "years/rows_ahead.h"

#include <algorithm>
#include <system_error>

#include "ensim/release_file.h"

RowsAhead::~RowsAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool RowsAhead::start() {
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void RowsAhead::ask(const YearNow& y, YearBlock& block, bool gather) {
  {
    std::lock_guard lock(mutex_);
    Year& year = slot(y);
    year.y = y;
    year.block = &block;
    year.gather = gather;
    year.asked = true;
    year.done = false;
  }
  asked_.notify_all();
}

void RowsAhead::gather_ahead(std::int32_t first_k, YearBlock& block) {
  {
    std::lock_guard lock(mutex_);
    ahead_ = &block;
    ahead_k_ = first_k;
    ahead_column_ = 0;
  }
  asked_.notify_all();
}

const std::string* RowsAhead::rows(const YearNow& y) {
  Year& year = slot(y);
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return year.done; });
    year.asked = false;
  }
  if (year.gather && !year.gathered) gather_year_block(run_, year.y.k, *year.block);  // out of memory there
  return year.failed ? nullptr : &year.rows;
}

void RowsAhead::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    Year* year = nullptr;
    asked_.wait(lock, [&] {
      if (stopping_) return true;
      for (Year& candidate : years_)
        if (candidate.asked && !candidate.done && (year == nullptr || candidate.y.k < year->y.k)) year = &candidate;
      return year != nullptr || ahead_ != nullptr;
    });
    if (stopping_) return;
    if (year == nullptr) {
      gather_a_little_ahead(lock);
      continue;
    }
    // A block not gathered ahead in time is finished now, from where the gathering got to.
    std::int32_t gathered_to = 0;
    if (year->gather && year->block == ahead_) {
      if (ahead_k_ == year->y.k) gathered_to = ahead_column_ - 1;
      ahead_ = nullptr;
    }
    lock.unlock();
    year->rows.clear();
    year->gathered = false;
    year->failed = false;
    if (!year->gather && year->block == ungathered_) {
      // Its block could not be gathered here: the run gathers it while taking the year that
      // asked for that, and formats this year itself. The block is not to be read meanwhile.
      year->failed = true;
    } else {
      try {
        // The block's years are not selected before it is gathered, and the run selects only
        // earlier years meanwhile: what is read here is written by no one.
        if (year->gather && gathered_ahead_ == year->block && year->block->first_k == year->y.k) {
          year->gathered = true;
        } else if (year->gather) {
          ungathered_ = year->block;
          if (gathered_to > 0)
            gather_columns(run_, *year->block, gathered_to + 1, year->block->columns);
          else
            gather_year_block(run_, year->y.k, *year->block);
          ungathered_ = nullptr;
          year->gathered = true;
        }
        if (year->gather) gathered_ahead_ = nullptr;
        format_release_rows(year->rows, year->block->year(year->y.k), YearBlock::kDays, n_, year->y);
      } catch (...) {
        year->failed = true;  // out of memory, most likely: the run formats the year itself
      }
    }
    lock.lock();
    year->done = true;
    done_.notify_all();
  }
}

void RowsAhead::gather_a_little_ahead(std::unique_lock<std::mutex>& lock) {
  // A few columns at a time, so that a year asked for meanwhile waits at most for them.
  constexpr std::int32_t kColumns = 8;
  YearBlock& block = *ahead_;
  const std::int32_t first_k = ahead_k_;
  std::int32_t column = ahead_column_;
  lock.unlock();
  bool whole = false;
  try {
    if (column == 0) {
      gathered_ahead_ = nullptr;
      start_year_block(run_, first_k, block);
      column = 1;
    }
    const std::int32_t last = std::min(column + kColumns - 1, block.columns);
    gather_columns(run_, block, column, last);
    column = last + 1;
    whole = column > block.columns;
  } catch (...) {
    column = -1;  // out of memory, most likely: the year that asks for the block gathers it
  }
  lock.lock();
  if (ahead_ != &block || ahead_k_ != first_k) return;  // asked for again meanwhile: from its start
  if (whole || column < 0) {
    if (whole) gathered_ahead_ = &block;
    ahead_ = nullptr;
  } else {
    ahead_column_ = column;
  }
}
