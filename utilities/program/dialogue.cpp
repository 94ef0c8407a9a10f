#include "program/dialogue.h"

#include <cstring>
#include <string>

#include "host/host.h"
#include "host/host_files.h"
#include "records/input.h"
#include "state/run.h"
#include "state/standard_error.h"
#include "state/stop.h"

void open_log(Run& run) {
  // The old log stays until this run writes its first line to it.
  int fd = -1;
  if (int err = host::open_write("Tarnex_info.txt", fd); err != 0) {
    tell("tarnex: warning: cannot open Tarnex_info.txt (" + std::string(std::strerror(err)) +
         "); the run goes on without a log");
    return;
  }
  run.log.attach(fd, "Tarnex_info.txt", true, true);
}

void write_banner(Run& run) {
  static const char* const kLetters[7] = {
      "ttttt   aaa   rrrr   n   n  eeeee  x   x",
      "  t    a   a  r   r  nn  n  e      x   x",
      "  t    a   a  r   r  nn  n  e       x x ",
      "  t    aaaaa  rrrr   n n n  eeee     x  ",
      "  t    a   a  r r    n  nn  e       x x ",
      "  t    a   a  r  r   n  nn  e      x   x",
      "  t    a   a  r   r  n   n  eeeee  x   x",
  };
  const std::string stars(56, '*');
  const std::string blank = "*" + std::string(54, ' ') + "*";
  rec::OutFile& con = run.console;
  con.list({stars});
  con.list({blank});
  const std::string margin = "*            ";  // the drawing starts in column 14
  for (const char* letters : kLetters) con.list({margin + letters + "  *"});
  con.list({blank});
  con.list({"*  Write yyymmdd_rel.tb0 files from raw  WSC data      *"});
  con.list({"*  Write yyymmdd_ill.pt2 files                         *"});
  con.list({blank});
  con.list({""});
  con.list({"*          Version  6      May  25, 2016               *"});
  con.list({blank});
  con.list({blank});
  con.list({stars});
  con.list({});
}

namespace {

// One list-directed read of one answer from standard input; a failed read ends the run.
void ask(Run& run, rec::Target target, const char* what) {
  run.console.flush();
  rec::ReadError err;
  int status = rec::read_list(run.answers, {target}, &err);
  if (status == 0) return;
  if (status < 0) fail_run(std::string("standard input ended before ") + what + " was answered");
  if (err.value.empty())
    fail_run(std::string("standard input: cannot be read (") + std::strerror(status) + ") while asking for " +
             what);
  fail_run("standard input, line " + std::to_string(err.record) + ": \"" + err.value + "\" is not " +
           err.expected + " (" + what + ")");
}

// A yearly file's name gives the year four characters (yyyy0101_rel.tb0): a wider year would
// be written as "****", every such year into one file of that name (and '*' cannot stand in a
// Windows name). Refused as it is read, as an answer that is no integer is.
void check_year_width(const Run& run, std::int32_t year, const char* what) {
  if (year >= -999 && year <= 9999) return;
  fail_run("standard input, line " + std::to_string(run.answers.records_read()) + ": \"" + std::to_string(year) +
           "\" is not a year from 1000 to 9999, the years the yearly files can name (" + what + ")");
}

// Why the chosen rules file is not there, and what to do: the folder it was looked for in, and
// the other answer when the other table is there.
std::string rules_missing_cause(const Run& run) {
  if (run.CHOICE != 1 && run.CHOICE != 2)
    return "the rules-file choice " + std::to_string(run.CHOICE) +
           " names no table: answer 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv)";
  const std::string name(run.FLN(run.CHOICE).trimmed());
  const std::int32_t other_choice = 3 - run.CHOICE;
  const std::string other(run.FLN(other_choice).trimmed());
  const std::string setup_folder = host::native_name(run.CHOICE == 1 ? "resrl\\WSC_data" : "resrl_vantu\\WSC_data");
  std::string folder = host::working_directory();
  if (folder.empty()) folder = "the working directory";
  std::string cause = name + " is not in " + folder;
  if (input_exists(other)) {
    const std::string answer = std::to_string(other_choice);
    return cause + ", " + other + " is: answer " + answer + " to the last question (--rules " + answer +
           ") to run with it, or run Tarnex in the set-up's " + setup_folder;
  }
  return cause + ": run Tarnex in the set-up's " + setup_folder + " folder, or give it with -C DIR";
}

}  // namespace

void ask_questions(Run& run, const GivenAnswers& given) {
  rec::OutFile& con = run.console;
  con.list({"Run this program in the resrl\\WSC_data directory"});
  con.list({"required files:"});
  con.list({"resrl\\WSC_data\\lake_rules.csv"});
  con.list({"OR"});
  con.list({"resrl_vantu\\WSC_data\\lake_rules_vantu.csv"});
  con.list({});
  con.list({"WSC files 00**000_Daily_flow_ts.csv"});
  con.list({"from ECDE export Flow, Daily, TimeSeries, .csv"});
  con.list({});
  con.list({"Would you like to run with natural flows y/n?"});
  con.list({"Natural flows are based on the weir formula"});
  con.list({"Release data is ignored"});
  con.list({"and coefficients are taken from lake_rules.csv"});
  con.list({});
  if (given.natural_flows)
    run.answer1 = std::string_view(&*given.natural_flows, 1);
  else
    ask(run, run.answer1, "the natural-flow question (y/n)");
  run.natural_flow = run.answer1 == "y" || run.answer1 == "Y";
  con.list({});
  con.list({"What year would you like to start with yyyy?"});
  con.list({});
  if (given.first_year)
    run.START_YEAR = *given.first_year;
  else
    ask(run, run.START_YEAR, "the start year");
  check_year_width(run, run.START_YEAR, "the start year");
  con.list({});
  con.list({"enter the last year:"});
  if (given.last_year)
    run.END_YEAR = *given.last_year;
  else
    ask(run, run.END_YEAR, "the last year");
  check_year_width(run, run.END_YEAR, "the last year");
  // Not checked: years typed in the wrong order give zero or fewer years.
  run.year_count = static_cast<std::int64_t>(run.END_YEAR) - run.START_YEAR + 1;
  con.list({"Please enter 1 or 2 depending on:"});
  con.list({"1   lake_rules.csv "});
  con.list({"2   lake_rules_vantu.csv"});
  if (given.rules)
    run.CHOICE = *given.rules;
  else
    ask(run, run.CHOICE, "the rules-file choice (1 or 2)");
  run.FLN(1) = "lake_rules.csv";
  run.FLN(2) = "lake_rules_vantu.csv";
}

void check_rules_file(Run& run) {
  // A choice that names no entry takes the not-found branch with a blank name.
  rec::Text<60> entry;
  if (run.CHOICE >= 1 && run.CHOICE <= run.FLN.size()) entry = run.FLN(run.CHOICE);
  if (input_exists(entry)) {
    run.console.list({entry.part(1, 50), "file found"});
    return;
  }
  run.console.list({entry.part(1, 50), "file NOT found"});
  run.console.list({"WSC_data must be the working directory"});
  run.console.list({});
  stop_run(run, kStopRulesMissing, rules_missing_cause(run));
}
