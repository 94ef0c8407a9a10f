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
#include "years/rows_ahead.h"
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

}  // namespace

void write_years(Run& run, int threads) {
  const std::int32_t last = run.END_YEAR;  // taken once, when the loop starts
  if (last < run.START_YEAR) return;
  check_selection(run);
  const std::string tildes(45, '~');
  std::vector<float> scratch;
  GapReport gaps = start_gap_report(run);
  // With a second processor the next year's rows are formatted while this year's files are
  // written: a year's values are selected one year early, before its rows are asked for.
  std::unique_ptr<RowsAhead> ahead;
  if (threads > 1 && release_rows_wanted(run)) {
    ahead = std::make_unique<RowsAhead>(run.OUTARRAY, run.lakes.lake_count);
    if (!ahead->start()) ahead.reset();
  }
  for (std::int64_t year = run.START_YEAR; year <= last; ++year) {
    const YearNow y = year_now(static_cast<std::int32_t>(year), run.START_YEAR);
    run.console.list({});
    run.console.list({tildes});
    run.log.list({tildes});
    run.console.list({"year_now=", y.year});
    run.log.list({"year_now=", y.year});
    if (year == run.START_YEAR) select_lake_tables(run);
    if (!ahead || year == run.START_YEAR) select_year_values(run, y.k, y.day_count, scratch);
    run.n = run.lakes.lake_count;
    if (ahead && year == run.START_YEAR) ahead->ask(y);
    tally_year(run, y, gaps);
    if (ahead && year < last) {
      const YearNow next = year_now(static_cast<std::int32_t>(year + 1), run.START_YEAR);
      select_year_values(run, next.k, next.day_count, scratch);
      ahead->ask(next);
    }
    name_release_file(run, y.year);
    write_release_file(run, y, scratch, ahead ? ahead->rows(y) : nullptr);
    write_elevation_file(run, y);
  }
  write_gap_report(gaps);
}
