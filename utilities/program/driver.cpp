/*
 * Takes one shared Run through the phases of a run in a fixed order, picks the number of threads
 * for reading stations and writing years, and words the closing summary. The answers must be in
 * before the rules file is checked, since they choose it, and that check stops the run before the
 * rules are counted or read.
 */
#include "program/driver.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "ensim/header_block.h"
#include "gaps/gap_files.h"
#include "gaps/svg_parts.h"
#include "lakes/rules_table.h"
#include "lakes/sub_basin.h"
#include "program/dialogue.h"
#include "state/run.h"
#include "stations/station_readers.h"
#include "years/year_loop.h"

int worker_threads() {
  // TARNEX_THREADS=1 keeps the run on one processor; a number above 1 asks for that many
  // readers; otherwise one per processor.
  if (const char* asked = std::getenv("TARNEX_THREADS"); asked != nullptr) {
    const std::string_view text(asked);
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be a number: "4x", "0" or one too large for an int falls through to the
    // processor count, while "100" is cut to 64.
    if (ec == std::errc() && end == text.data() + text.size() && n >= 1) return n < 64 ? n : 64;
  }
  // The library may return 0 when it cannot tell; that gives one thread.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 1 ? static_cast<int>(processors < 64 ? processors : 64) : 1;
}

void run_tarnex(Run& run, const GivenAnswers& given) {
  open_log(run);
  write_banner(run);
  ask_questions(run, given);
  check_rules_file(run);
  set_header_settings(run);
  count_rules(run);
  select_lakes(run);
  read_rules(run);
  const int threads = worker_threads();
  read_station_files(run, threads);
  write_years(run, threads);
  write_banner(run);
}

std::string run_summary(const Run& run) {
  std::string line = "done: ";
  // Tested first, since the years may come in the wrong order and the range below would then make
  // no sense.
  if (run.END_YEAR < run.START_YEAR) {
    return line + "no year written (the last year, " + std::to_string(run.END_YEAR) + ", is before the first, " +
           std::to_string(run.START_YEAR) + ")";
  }
  put_years(line, run.START_YEAR, run.END_YEAR);
  const std::int32_t lakes = run.lakes.lake_count;
  line += ", " + std::to_string(lakes) + (lakes == 1 ? " lake, " : " lakes, ");
  if (run.natural_flow) return line + "natural flows (no daily rows, no gap report)";
  if (!run.DATA_FOUND) return line + "no value on any day (no daily rows, no gap report)";
  line += std::to_string(run.lake_days_missing) + " of " + std::to_string(run.lake_days) +
          " lake-days without a value";
  if (run.gap_table_written) return line + " (" + std::string(kGapTableName) + ")";
  return line + " (" + std::string(kGapTableName) + " not written)";
}
