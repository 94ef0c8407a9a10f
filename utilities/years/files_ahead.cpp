#include "years/files_ahead.h"

#include <system_error>

#include "ensim/elevation_file.h"
#include "ensim/release_file.h"
#include "state/run.h"

FilesAhead::~FilesAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool FilesAhead::start() {
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

FilesAhead::Year& FilesAhead::take(const YearNow& y) {
  Year& year = slot(y.year);
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return year.ready && year.y.year == y.year; });
  }
  if (year.error) std::rethrow_exception(year.error);
  return year;
}

void FilesAhead::done(const YearNow& y) {
  {
    std::lock_guard lock(mutex_);
    done_through_ = y.year;
  }
  changed_.notify_all();
}

void FilesAhead::work() {
  for (std::int32_t y = first_; y <= last_; ++y) {
    Year& year = slot(y);
    {
      // The slot is free once the run is done with the year two before.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || done_through_ >= y - 2; });
      if (stopping_) return;
      year.ready = false;
      year.y = year_now(y, run_.START_YEAR);
    }
    year.made = false;
    year.rows = nullptr;
    year.error = nullptr;
    year.release.clear();
    year.elevation.clear();
    const bool goes_on = make(year);
    {
      std::lock_guard lock(mutex_);
      year.goes_on = goes_on;
      year.ready = true;
    }
    changed_.notify_all();
    if (!goes_on || y == last_) return;
    {
      // The next year's rows take the place of the rows of the year before this one, which
      // the run writes until it is done with that year.
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || done_through_ >= y - 1; });
      if (stopping_) return;
    }
    const YearNow next = year_now(y + 1, run_.START_YEAR);
    const std::int32_t in_block = (next.k - 1) % YearBlock::kYears;
    rows_.ask(next, block_of(blocks_, next.k), in_block == 0);
    asked_through_ = next.year;
    // The next block is gathered in the time the rows thread has to spare over the rest of this
    // one; begun at its third year, when the pages of the first two years' rows are had.
    if (in_block == 2) gather_next_block(next.k - in_block + YearBlock::kYears);
  }
}

void FilesAhead::gather_next_block(std::int32_t k) {
  if (k <= last_ - run_.START_YEAR + 1) rows_.gather_ahead(k, block_of(blocks_, k));
}

bool FilesAhead::make(Year& year) {
  const YearNow& y = year.y;
  try {
    year.rows = rows_.rows(y);
  } catch (...) {
    year.error = std::current_exception();  // the run meets it where it would ask for the rows
    return false;
  }
  if (year.rows == nullptr) return true;  // the run formats this year's rows itself
  try {
    make_release_file_ahead(year.release, run_, n_, y);
    year.made = true;
    // A file that could not be opened or written stops the run at it: nothing after it is made.
    if (year.release.open_status != 0 || !year.release.failure.empty()) return false;
    make_elevation_file_ahead(year.elevation, run_, n_, y);
    return year.elevation.open_status == 0 && year.elevation.failure.empty();
  } catch (...) {
    // Out of memory, most likely: the run makes this year's files and every later year's itself.
    year.made = false;
    year.release.clear();
    year.elevation.clear();
    return false;
  }
}
