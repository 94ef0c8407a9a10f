#include "years/year_loop.h"

#include <memory>
#include <string>
#include <vector>

#include "ensim/elevation_file.h"
#include "ensim/release_file.h"
#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/year_now.h"
#include "state/yearly_name.h"
#include "years/files_ahead.h"
#include "years/rows_ahead.h"
#include "years/year_block.h"
#include "years/selection.h"

namespace {

// The lake inputs reject lists that name a lake outside the tables; a list that still got
// through must not index outside them.
void check_selection(const Run& run) {
  const LakeTables& t = run.lakes;
  bool sound = t.lake_count >= 0 && t.lake_count <= t.NEW_LAKE.size();
  for (std::int32_t i = 1; sound && i <= t.lake_count; ++i)
    sound = t.NEW_LAKE(i) >= 1 && t.NEW_LAKE(i) <= t.IDSTA.size() &&
            (!run.OUTARRAY.data || t.NEW_LAKE(i) <= run.OUTARRAY.lakes);
  if (!sound) fail_run("the sub-basin selection names a lake outside the lake tables");
}

// The yearly files' directories, forced to the disk once each after the loop's last file
// rather than after every file (a stop forces what is left on its way out).
struct YearDirectories {
  Run& run;
  DirectoryChanges changes;
  explicit YearDirectories(Run& r) : run(r) { run.year_directories = &changes; }
  ~YearDirectories() { run.year_directories = nullptr; }
  YearDirectories(const YearDirectories&) = delete;
  YearDirectories& operator=(const YearDirectories&) = delete;
};

}  // namespace

void write_years(Run& run, int threads) {
  const std::int32_t last = run.END_YEAR;  // taken once, when the loop starts
  if (last < run.START_YEAR) {
    // The dialogue takes the years in either order; a run with them reversed reads every file
    // and ends as a complete one.
    warn_run(run, "the last year, " + std::to_string(last) + ", is before the first, " +
                      std::to_string(run.START_YEAR) + ": no yearly file was written; give the first year first");
    return;
  }
  check_selection(run);
  const std::string tildes(45, '~');
  std::vector<float> scratch;
  GapReport gaps = start_gap_report(run);
  YearDirectories directories(run);
  // With a second processor the next year's rows are formatted while this year's files are
  // written, from blocks of years gathered before any of their years is selected.
  // The blocks outlive the rows thread: a stop or failure that leaves the loop while the thread
  // still formats a year from them ends the thread (ahead's destructor) before they go.
  YearBlocks blocks;
  std::unique_ptr<RowsAhead> ahead;
  ReleaseRowsAhead picture_rows;
  if (threads > 1 && release_rows_wanted(run)) {
    ahead = std::make_unique<RowsAhead>(run, run.lakes.lake_count);
    if (ahead->start()) {
      const YearNow first = year_now(run.START_YEAR, run.START_YEAR);
      ahead->ask(first, block_of(blocks, first.k), true);
    } else {
      ahead.reset();
    }
  }
  // With the rows made ahead, the files too are begun a year ahead, once the first year has
  // selected the lake tables their headers show; without that thread the run asks for the rows
  // itself.
  std::unique_ptr<FilesAhead> files;
  std::int32_t asked_through = run.START_YEAR;
  for (std::int64_t year = run.START_YEAR; year <= last; ++year) {
    const YearNow y = year_now(static_cast<std::int32_t>(year), run.START_YEAR);
    run.console.list({});
    run.console.list({tildes});
    run.log.list({tildes});
    run.console.list({"year_now=", y.year});
    run.log.list({"year_now=", y.year});
    if (year == run.START_YEAR) select_lake_tables(run);
    FilesAhead::Year* made = nullptr;
    if (!ahead) {
      select_year_values(run, y.k, y.day_count, scratch);
      run.n = run.lakes.lake_count;
      tally_year(run, y, gaps);
      if (year == last && threads > 1) picture_rows.start(run, gaps);
      name_release_file(run, y.year);
      write_release_file(run, y, scratch);
    } else {
      run.n = run.lakes.lake_count;
      if (year == run.START_YEAR) {
        files = std::make_unique<FilesAhead>(run, run.n, *ahead, blocks, run.START_YEAR, last);
        if (!files->start()) files.reset();
      }
      const std::string* rows = nullptr;
      if (files) {
        made = &files->take(y);
        rows = made->rows;
      } else {
        if (year > asked_through) {
          // The files thread stopped before asking for this year.
          ahead->ask(y, block_of(blocks, y.k), (y.k - 1) % YearBlock::kYears == 0);
          asked_through = y.year;
        }
        if (year < last && year + 1 > asked_through) {
          // A year that starts a block has the thread gather the block first (into the buffer
          // of the block two before this one, which no year uses any longer).
          const YearNow next = year_now(static_cast<std::int32_t>(year + 1), run.START_YEAR);
          ahead->ask(next, block_of(blocks, next.k), (next.k - 1) % YearBlock::kYears == 0);
          asked_through = next.year;
        }
        rows = ahead->rows(y);
      }
      tally_year(run, y, gaps, block_of(blocks, y.k).year(y.k), YearBlock::kDays);
      // The array as the one-processor loop leaves it; no later year reads this one.
      select_year_values(run, y.k, y.day_count, scratch);
      // The array is final: the picture's rows can be made while the last files are written.
      if (year == last) picture_rows.start(run, gaps);
      name_release_file(run, y.year);
      if (made != nullptr && made->made)
        write_release_file(run, y, made->release, *made->rows);
      else
        write_release_file(run, y, scratch, rows);
    }
    if (made != nullptr && made->made)
      write_elevation_file(run, y, made->elevation);
    else
      write_elevation_file(run, y);
    if (files) {
      if (made->goes_on) {
        files->done(y);
      } else {
        asked_through = files->asked_through();
        files.reset();
      }
    }
  }
  directories.changes.sync();
  run.gap_table_written = write_gap_report(run, gaps, threads, &picture_rows);
  for (const GapRow& row : gaps.rows) {
    run.lake_days += row.days;
    run.lake_days_missing += row.missing();
  }
  warn_lakes_without_value(run, gaps);
}
