// tarnex: writes a model set-up's yearly reservoir-release and initial lake elevation files
// from its lake-rules table and its lakes' daily flow files.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "import/import.h"
#include "program/driver.h"
#include "records/line_end.h"
#include "records/out_file.h"
#include "state/run.h"
#include "state/stop.h"

namespace {

constexpr const char* kHelp =
    "tarnex - write EnSim reservoir-release (yyyy0101_rel.tb0) and initial lake elevation\n"
    "(yyyy0101_ill.pt2) files, one pair per year, from a lake-rules table and daily flow files.\n"
    "\n"
    "Run it in the station-data directory of a model set-up (resrl\\WSC_data, or\n"
    "resrl_vantu\\WSC_data). It reads lake_rules.csv or lake_rules_vantu.csv, the optional\n"
    "sub_basin_lakes.txt and each lake's ID_Daily_Flow_ts.csv and Flow_ID.csv, writes the\n"
    "files to ..\\..\\resrl\\ and ..\\..\\level\\ (or resrl_vantu and level_vantu), and logs the\n"
    "run to Tarnex_info.txt.\n"
    "\n"
    "It asks four questions, one answer per line:\n"
    "  1. natural flows? y or n   (y: release files carry the header and coefficients only)\n"
    "  2. the first year, yyyy\n"
    "  3. the last year, yyyy\n"
    "  4. the rules file: 1 for lake_rules.csv, 2 for lake_rules_vantu.csv\n"
    "\n"
    "Without a terminal:  printf 'n\\n2004\\n2005\\n1\\n' | tarnex\n"
    "On Windows:          type answers.txt | tarnex.exe   (one answer per line)\n"
    "\n"
    "tarnex import [--rules 1|2] [--fill] [--replace] SOURCE...\n"
    "  makes the station files, ID_Daily_Flow_ts.csv, of every lake of the rules table\n"
    "  (lake_rules.csv; --rules 2: lake_rules_vantu.csv) from the sources given, run in the\n"
    "  same directory. A SOURCE is told by its content: HYDAT, the national archive's SQLite\n"
    "  database (Hydat.sqlite3), or a CSV download of the provider's web service or web pages\n"
    "  (a date per line, or month columns). A station's days all come from the first SOURCE\n"
    "  that has flows of it. --fill writes Flow_ID.csv instead, the file whose values fill\n"
    "  the days the daily file leaves without one (recent provisional data next to the\n"
    "  archive's approved data). A station file already there is kept unless --replace.\n"
    "\n"
    "Exit status: 0 done, 1 stopped with a message on standard output, 2 an input or\n"
    "file error reported on standard error.\n";

void report(const char* what) {
  std::fprintf(stderr, "tarnex: %s\n", what);
}

// Writes out what the run has said so far; a failure here can only be reported.
int finish(Run& run, int status) {
  try {
    run.log.close();
  } catch (const rec::Failure& e) {
    report(e.what());
    status = 2;
  }
  try {
    run.console.flush();
  } catch (const rec::Failure& e) {
    report(e.what());
    status = 2;
  }
  return status;
}

// Started from Explorer, the program's console window would close the moment it ends, and the
// run's messages, errors included, with it: it waits for Enter (or the end of input) first.
void hold_own_window_open() {
  if (!host::owns_console_window(host::console_facts())) return;
  std::fflush(stdout);
  const std::string end(rec::kLineEnd);
  const std::string prompt = end + "Press Enter to close this window." + end;
  if (host::write(host::kStandardOutput, prompt.data(), prompt.size()) != 0) return;
  char c = 0;
  std::size_t got = 0;
  while (host::read(host::kStandardInput, &c, 1, got) == 0 && got == 1 && c != '\n') {
  }
}

int run_program(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "import") {
    host::prepare_console();
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    return run_import(rest);
  }
  if (!args.empty()) {
    if (args.size() == 1 && args[0] == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
      std::puts("tarnex " TARNEX_VERSION);
      std::puts("Its files and messages follow version 6 (May 25, 2016).");
      std::printf("tarnex import reads HYDAT with SQLite %s.\n", std::string(import_sqlite_version()).c_str());
      return 0;
    }
    std::fprintf(stderr, "tarnex: unexpected argument '%s'; usage: tarnex [--help | --version | import ...]\n",
                 args[0].c_str());
    return 2;
  }
  // From here on the console carries the program's records byte for byte, each with the host's
  // line end (the texts above went through the C library, which gives it the same).
  host::prepare_console();

  Run run;
  run.console.attach(host::kStandardOutput, "standard output", false);
  run.console.set_line_buffered(true);
  run.answers.attach(host::kStandardInput, "standard input", false);
  try {
    run_tarnex(run);
    return finish(run, 0);
  } catch (const Stop&) {
    return finish(run, 1);
  } catch (const rec::Failure& e) {
    int status = finish(run, 2);
    report(e.what());
    return status == 0 ? 2 : status;
  } catch (const std::bad_alloc&) {
    finish(run, 2);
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
