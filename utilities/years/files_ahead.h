// The yearly files begun on a thread of their own a year ahead of the run: while the run forces
// one year's files to the disk and puts them in place, the next year's are opened and their
// headers made (the point file whole), so that the run goes from one sync to the next. The
// thread takes each year's release rows from RowsAhead, which it asks for them a year ahead.
// The run takes the files in year order, writes the rows and reports and commits each where it
// would have made it, so that its lines, failures and stops are those of a run that makes them
// itself; a file the run never comes to goes with its temporary file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "ensim/year_unit.h"
#include "state/year_now.h"
#include "years/rows_ahead.h"
#include "years/year_block.h"

struct Run;

class FilesAhead {
 public:
  // Years first to last of lakes 1 to n, the rows from rows, their blocks in blocks (block_of);
  // first is asked of rows already. The lake tables must be final.
  FilesAhead(const Run& run, std::int32_t n, RowsAhead& rows, YearBlocks& blocks, std::int32_t first,
             std::int32_t last)
      : run_(run), n_(n), rows_(rows), blocks_(blocks), first_(first), last_(last), asked_through_(first),
        done_through_(first - 1) {}
  FilesAhead(const FilesAhead&) = delete;
  FilesAhead& operator=(const FilesAhead&) = delete;
  // Ends the thread; files made and not taken go with their temporary files.
  ~FilesAhead();

  // False when no thread can be had.
  bool start();

  struct Year {
    YearNow y;
    bool ready = false;  // the thread is done with the year
    bool made = false;   // both files are made ahead; else the run makes them itself
    bool goes_on = true;  // the thread makes later years; else the run makes them all itself
    const std::string* rows = nullptr;  // the year's rows as RowsAhead gave them, null when it could not
    std::exception_ptr error;           // thrown where the run asked RowsAhead for the rows
    FileAhead release;
    FileAhead elevation;
  };
  // Waits for year y (its block gathered, its rows made) and rethrows what asking for its rows
  // threw. When the thread does not go on, the run asks RowsAhead itself for every later year,
  // from the one after asked_through() on.
  Year& take(const YearNow& y);
  // The run is done with year y's files.
  void done(const YearNow& y);
  // The last year asked of RowsAhead (the thread has stopped when a year was not made).
  std::int32_t asked_through() const { return asked_through_; }

 private:
  Year& slot(std::int32_t year) { return years_[static_cast<std::size_t>(year) % 2]; }
  void work();
  // Asks RowsAhead to gather the block from year index k on, when the loop comes to it.
  void gather_next_block(std::int32_t k);
  // Makes year y's files; false when the thread is to go no further.
  bool make(Year& year);

  const Run& run_;
  const std::int32_t n_;
  RowsAhead& rows_;
  YearBlocks& blocks_;
  const std::int32_t first_;
  const std::int32_t last_;
  std::int32_t asked_through_;
  Year years_[2];
  std::int32_t done_through_;  // the run is done with the years up to it
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread thread_;
};
