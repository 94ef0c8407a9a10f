#include "lakes/sub_basin.h"

#include <cstring>
#include <string>

#include "host/host_files.h"
#include "records/input.h"
#include "records/line_problem.h"
#include "state/run.h"
#include "state/stop.h"

namespace {

constexpr const char* kListName = "sub_basin_lakes.txt";

void show_line(Run& run, long line, std::string_view text, const std::string& why) {
  run.console.list({std::string(kListName) + ", line " + std::to_string(line) + ": \"" +
                    std::string(rec::trim_right(text)) + "\" " + why});
}

// A list longer than the table: the console line, then the cause on standard error.
[[noreturn]] void reject_extra(Run& run, long line, std::string_view text) {
  const std::string why = "is one lake more than the " + std::to_string(run.n) + " lakes of the rules table";
  show_line(run, line, text, why);
  stop_run(run, kStopBadSubBasin,
           std::string(kListName) + ", line " + std::to_string(line) + ": \"" + rec::quoted_start(text) + "\" " + why +
               "; the list names at most as many lakes as the table has rows");
}

// A list line that names no lake of the table stops the run: taking the previous number
// again, or skipping the line, would quietly put the wrong lakes into the model's input.
// A line that is not a lake number: standard error says why, from the first line that shows a
// cause (a file saved as UTF-16, separators of another kind), else from this one.
[[noreturn]] void reject_number(Run& run, long line, std::string_view text) {
  const std::string numbers = "a lake number from 1 to " + std::to_string(run.n);
  show_line(run, line, text, "is not " + numbers);
  rec::LineProblem problem;
  if (!rec::find_line_problem(kListName, {false, 0, false}, line, problem))
    problem.cause = "not " + numbers + "; start each line with the number of a row of the rules table";
  say_run(run, std::string(kListName) + ", line " + std::to_string(problem.line) + ": \"" + problem.text + "\": " +
                   problem.cause);
  stop_run(run, kStopBadSubBasin);
}

void read_list_file(Run& run) {
  int fd = -1;
  if (int status = open_input(kListName, fd); status != 0)
    fail_run(std::string("cannot open ") + kListName + ": " + std::strerror(status));
  rec::FileRecords file;
  file.attach(fd, kListName, true);

  LakeTables& t = run.lakes;
  std::int32_t count = 0;
  std::string_view line;
  for (;;) {
    int got = file.next(line);
    if (got == 0) break;
    if (got != 1) fail_run(std::string("cannot read ") + kListName + ": " + std::strerror(got));
    // Notepad starts a file it saves as UTF-8 with a byte-order mark.
    if (file.records_read() == 1) line = rec::without_utf8_mark(line);
    if (rec::trim_right(line).empty()) continue;
    // Only the first value of a line counts.
    std::int32_t VALUE_LAKE = 0;
    int status = rec::read_list(line, {VALUE_LAKE});
    if (status != 0 || VALUE_LAKE < 1 || VALUE_LAKE > run.n) reject_number(run, file.records_read(), line);
    if (count == run.n) reject_extra(run, file.records_read(), line);
    run.console.list({VALUE_LAKE});
    ++count;
    t.NEW_LAKE(count) = VALUE_LAKE;
  }
  t.lake_count = count;
}

}  // namespace

void select_lakes(Run& run) {
  LakeTables& t = run.lakes;
  if (input_exists(kListName)) {
    read_list_file(run);
  } else {
    t.lake_count = run.n;
    for (std::int32_t i = 1; i <= run.n; ++i) t.NEW_LAKE(i) = i;
  }
  run.console.list({"lake_count", t.lake_count});
}
