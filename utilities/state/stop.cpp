#include "state/stop.h"

#include "records/line_end.h"
#include "records/out_file.h"
#include "state/run.h"

void stop_run(Run& run, std::string_view text) {
  // The stop text stands alone on its line, without the blank of a list-directed line.
  run.console.buffer().append(text);
  run.console.buffer() += rec::kLineEnd;
  run.console.written();
  throw Stop{std::string(text)};
}

void fail_run(std::string message) { throw rec::Failure(std::move(message)); }
