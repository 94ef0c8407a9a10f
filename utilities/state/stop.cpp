/*
 * Two ways out of a run and two ways to report while it goes on. Messages pass through tell(),
 * which counts the warnings, while the stop text goes to the console buffer just before Stop is
 * thrown.
 */
#include "state/stop.h"

#include <string>

#include "records/line_end.h"
#include "records/out_file.h"
#include "state/run.h"
#include "state/standard_error.h"

namespace {

void to_standard_error(Run& run, std::string_view prefix, std::string_view text) {
  if (run.console.is_open()) run.console.flush();
  tell(std::string(prefix).append(text));
}

void write_stop_text(Run& run, std::string_view text) {
  // The stop text stands alone on its line, without the blank of a list-directed line.
  run.console.buffer().append(text);
  run.console.buffer() += rec::kLineEnd;
  run.console.written();
}

}  // namespace

void stop_run(Run& run, std::string_view text) {
  write_stop_text(run, text);
  throw Stop{std::string(text)};
}

void stop_run(Run& run, std::string_view text, std::string_view cause) {
  // The cause goes first because this call flushes the console: the explanatory lines come out
  // before it, the stop text after it.
  to_standard_error(run, "tarnex: stopped: ", cause);
  write_stop_text(run, text);
  throw Stop{std::string(text)};
}

void fail_run(std::string message) { throw rec::Failure(std::move(message)); }

void say_run(Run& run, std::string_view text) { to_standard_error(run, "tarnex: ", text); }
// tell() counts a warning by this exact prefix.
void warn_run(Run& run, std::string_view text) { to_standard_error(run, "tarnex: warning: ", text); }
