#include "years/rows_ahead.h"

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
      return year != nullptr;
    });
    if (stopping_) return;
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
        if (year->gather) {
          ungathered_ = year->block;
          gather_year_block(run_, year->y.k, *year->block);
          ungathered_ = nullptr;
          year->gathered = true;
        }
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
