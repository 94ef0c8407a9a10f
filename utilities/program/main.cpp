// tarnex: writes a model set-up's yearly reservoir-release and initial lake elevation files
// from its lake-rules table and its lakes' daily flow files.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "import/import.h"
#include "import/stations.h"
#include "program/arguments.h"
#include "program/driver.h"
#include "program/help.h"
#include "records/line_end.h"
#include "records/out_file.h"
#include "state/run.h"
#include "state/standard_error.h"
#include "state/stop.h"

namespace {

// Messages go to standard error through the host layer, which gives a console window their
// characters whatever its code page, from the first message on; once in a -C folder, named
// there. In pieces when memory has run out, since it also reports that.
void report(std::string_view what) {
  try {
    tell(std::string("tarnex: ").append(what));
  } catch (const std::bad_alloc&) {
    host::write_text(host::kStandardError, "tarnex: ");
    host::write_text(host::kStandardError, what);
    host::write_text(host::kStandardError, "\n");
  }
}

// A run or an import that completed but gave a warning ends with status 3 under --strict.
int strict_status(int status, bool strict) { return status == 0 && strict && warnings_told() > 0 ? 3 : status; }

// Writes out what the run has said so far; a failure here can only be reported. A quiet
// console is dropped when the run completed and written out whole when it did not.
int finish(Run& run, int status, bool quiet) {
  try {
    run.log.close();
  } catch (const rec::Failure& e) {
    report(e.what());
    status = 2;
  }
  try {
    if (quiet && status == 0)
      run.console.discard();
    else
      run.console.release();
  } catch (const rec::Failure& e) {
    report(e.what());
    status = 2;
  }
  return status;
}

// The help and the version are all these commands give: when they cannot be written (a full
// disk, a closed standard output), the command failed.
int print_text(const char* what, const std::string& text) {
  const int err = host::write_text(host::kStandardOutput, text);
  if (err == 0) return 0;
  report(std::string("cannot write ") + what + " to standard output: " + std::strerror(err));
  return 2;
}

// Started from Explorer, the program's console window would close the moment it ends, and the
// run's messages, errors included, with it: it waits for Enter (or the end of input) first.
void hold_own_window_open() {
  if (!host::owns_console_window(host::console_facts())) return;
  const std::string end(rec::kLineEnd);
  const std::string prompt = end + "Press Enter to close this window." + end;
  if (host::write(host::kStandardOutput, prompt.data(), prompt.size()) != 0) return;
  char c = 0;
  std::size_t got = 0;
  while (host::read(host::kStandardInput, &c, 1, got) == 0 && got == 1 && c != '\n') {
  }
}

int run_program(const std::vector<std::string>& args) {
  CommandLine line;
  std::string problem;
  if (!parse_command_line(args, line, problem)) {
    report(problem);
    return 2;
  }
  switch (line.command) {
    case Command::help:
      return print_text("the help", kRunHelp);
    case Command::import_help:
      return print_text("the help", kImportHelp);
    case Command::stations_help:
      return print_text("the help", kStationsHelp);
    case Command::version:
      return print_text("the version", std::string("tarnex " TARNEX_VERSION "\n"
                                                   "Its files and messages follow version 6 (May 25, 2016).\n"
                                                   "tarnex import reads HYDAT with SQLite ") +
                                           std::string(import_sqlite_version()) + ".\n");
    case Command::run:
    case Command::import:
    case Command::stations:
      break;
  }
  // Everything from here on, names given on the command line too, is taken from DIR.
  if (line.directory) {
    if (int err = host::change_directory(*line.directory); err != 0) {
      report("cannot enter directory '" + *line.directory + "': " + host::error_text(err));
      return 2;
    }
    name_folder_in_messages(*line.directory);
  }
  if (line.command == Command::import) {
    host::prepare_console();
    const std::vector<std::string_view> import_args(line.import_args.begin(), line.import_args.end());
    return strict_status(run_import(import_args, line.directory ? *line.directory : std::string()), line.strict);
  }
  if (line.command == Command::stations) {
    host::prepare_console();
    const std::vector<std::string_view> stations_args(line.import_args.begin(), line.import_args.end());
    return run_stations(stations_args, line.directory ? *line.directory : std::string());
  }
  // From here on the console carries the program's records byte for byte, each with the host's
  // line end (the texts above were given it by write_text).
  host::prepare_console();

  Run run;
  run.console.attach(host::kStandardOutput, "standard output", false);
  run.console.set_line_buffered(true);
  if (line.quiet) run.console.hold();
  run.answers.attach(host::kStandardInput, "standard input", false);
  try {
    run_tarnex(run, line.answers);
    // Under --strict a warning fails the run, its files written all the same; a quiet console
    // is then shown, as for a stop.
    const int status = finish(run, strict_status(0, line.strict), line.quiet);
    // Someone watching the run gets what it did in one line; a script (standard error sent to
    // a file or a pipe) and the piped run it is compared with get nothing new.
    if ((status == 0 || status == 3) && host::standard_error_is_terminal()) report(run_summary(run).c_str());
    return status;
  } catch (const Stop&) {
    return finish(run, 1, line.quiet);
  } catch (const rec::Failure& e) {
    int status = finish(run, 2, line.quiet);
    report(e.what());
    return status == 0 ? 2 : status;
  } catch (const std::bad_alloc&) {
    finish(run, 2, line.quiet);
    report("out of memory");
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  host::prepare_file_writes();
  const int status = run_program(host::arguments(argc, argv));
  hold_own_window_open();
  return status;
}
