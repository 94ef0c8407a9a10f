// The dialogue, the existence check of the rules file and the log rule, on the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "support/e2e.h"
#include "support/import.h"

namespace {

// The banner is expected twice in a full run, at the start of standard output and again as its
// very end. The '\n' line ends here are the plain form, so compare it with a program's output only
// through e2e::host_text.
const std::string kBanner =
    " ********************************************************\n"
    " *                                                      *\n"
    " *            ttttt   aaa   rrrr   n   n  eeeee  x   x  *\n"
    " *              t    a   a  r   r  nn  n  e      x   x  *\n"
    " *              t    a   a  r   r  nn  n  e       x x   *\n"
    " *              t    aaaaa  rrrr   n n n  eeee     x    *\n"
    " *              t    a   a  r r    n  nn  e       x x   *\n"
    " *              t    a   a  r  r   n  nn  e      x   x  *\n"
    " *              t    a   a  r   r  n   n  eeeee  x   x  *\n"
    " *                                                      *\n"
    " *  Write yyymmdd_rel.tb0 files from raw  WSC data      *\n"
    " *  Write yyymmdd_ill.pt2 files                         *\n"
    " *                                                      *\n"
    " \n"
    " *          Version  6      May  25, 2016               *\n"
    " *                                                      *\n"
    " *                                                      *\n"
    " ********************************************************\n"
    "\n";

// Everything asked from the banner to the rules-file choice, the last question. The year tests cut
// this text at " What year" and " enter the last year:\n"; if either phrase changed here, find
// would give npos and substr would return the whole dialogue, so change the phrases together. The
// blank after "lake_rules.csv" in the line for choice 1 is part of the output.
const std::string kDialogue =
    " Run this program in the resrl\\WSC_data directory\n"
    " required files:\n"
    " resrl\\WSC_data\\lake_rules.csv\n"
    " OR\n"
    " resrl_vantu\\WSC_data\\lake_rules_vantu.csv\n"
    "\n"
    " WSC files 00**000_Daily_flow_ts.csv\n"
    " from ECDE export Flow, Daily, TimeSeries, .csv\n"
    "\n"
    " Would you like to run with natural flows y/n?\n"
    " Natural flows are based on the weir formula\n"
    " Release data is ignored\n"
    " and coefficients are taken from lake_rules.csv\n"
    "\n"
    "\n"
    " What year would you like to start with yyyy?\n"
    "\n"
    "\n"
    " enter the last year:\n"
    " Please enter 1 or 2 depending on:\n"
    " 1   lake_rules.csv \n"
    " 2   lake_rules_vantu.csv\n";

// Pads a file name with blanks to the 50 columns it takes in the found and not-found lines:
// "lake_rules.csv" has 14 characters and gets 36 blanks, an empty name gives 50. The name must not
// be longer than 50, since the unsigned subtraction would wrap to a huge count.
std::string padded50(const std::string& name) { return name + std::string(50 - name.size(), ' '); }

// A relative folder as the host writes it.
std::string host_name(std::string name) {
#ifdef _WIN32
  std::replace(name.begin(), name.end(), '/', '\\');
#endif
  return name;
}

// Standard error gets the cause: the folder the table was looked for in, and what to answer.
TEST(Dialogue, BannerQuestionsAndNotFoundStop) {
  struct Case {
    const char* what;
    std::string answers;
    std::string name;     // the name shown in the not-found line
    std::string before;   // standard error's line up to the folder, or all of it
    std::string after;    // the line after the folder
    // Defaults to true, so only the row that needs a folder without the table has to say false.
    bool table = true;    // lake_rules.csv is there
  };
  const std::string no_table = "tarnex: stopped: the rules-file choice ";
  const std::string answer = ": answer 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv)";
  // An empty after marks a message that names no folder, with before holding the whole line.
  // -2147483648 is the smallest 32-bit integer: it is still read as a number, so it ends as a
  // choice without a table (status 1) and not as an unreadable answer (status 2).
  const std::vector<Case> cases = {
      {"choice 2 with only lake_rules.csv", "n\n2004\n2005\n2\n", "lake_rules_vantu.csv",
       "tarnex: stopped: lake_rules_vantu.csv is not in ",
       ", lake_rules.csv is: answer 1 to the last question (--rules 1) to run with it, or run Tarnex in the "
       "set-up's " + host_name("resrl_vantu/WSC_data")},
      {"choice 1 with neither table", "n\n2004\n2005\n1\n", "lake_rules.csv",
       "tarnex: stopped: lake_rules.csv is not in ",
       ": run Tarnex in the set-up's " + host_name("resrl/WSC_data") + " folder, or give it with -C DIR", false},
      {"choice 3 names no file", "n\n2004\n2005\n3\n", "", no_table + "3 names no table" + answer, ""},
      {"choice far outside the table", "n\n2004\n2005\n-2147483648\n", "",
       no_table + "-2147483648 names no table" + answer, ""},
      {"null answers leave choice 0", ",\n/\n,\n,\n", "", no_table + "0 names no table" + answer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    // The stop depends on which files exist, so a table with nothing but a header line is enough.
    if (c.table) e2e::write_file(dir.path / "lake_rules.csv", "header\n");
    e2e::Result r = e2e::run_tarnex(dir.path, c.answers, {"--quiet"});
    EXPECT_EQ(r.exit_code, 1);
    // The whole of standard output is compared, so text printed after the abort line would fail
    // too. For a choice that names no file the name is empty and the line shows 50 blanks before
    // "file NOT found".
    EXPECT_EQ(r.out, e2e::host_text(kBanner + kDialogue + " " + padded50(c.name) + "file NOT found\n" +
                                     " WSC_data must be the working directory\n\nProgram aborted in Velmox @127\n"));
    const std::vector<std::string> err = e2e::split_lines(r.err);
    // ASSERT and not EXPECT, because err[0] is read below. The cause has to be there, as a single
    // line, even with --quiet.
    ASSERT_EQ(err.size(), 1u) << r.err;
    if (c.after.empty()) {
      EXPECT_EQ(err[0], c.before);
      continue;
    }
    // The folder as the host names it: its last part is the temporary directory's.
    EXPECT_TRUE(err[0].starts_with(c.before)) << err[0];
    EXPECT_TRUE(err[0].ends_with(dir.path.filename().string() + c.after)) << err[0];
  }
}

TEST(Dialogue, FoundLineIsTheOnlyLineBeforeTheRulesTable) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "lake_rules.csv", "header\n");
  // Blank lines before answers are passed over; words count by their first character.
  e2e::Result r = e2e::run_tarnex(dir.path, "\n\nyes\n\n2010\n2005 is ignored\n  1  \n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string expected_start =
      e2e::host_text(kBanner + kDialogue + " " + padded50("lake_rules.csv") + "file found\n" + " opened lake_rules.csv\n");
  EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start);
  const std::string banner = e2e::host_text(kBanner);
  // Compared from the end, which leaves open what the run prints between the opened line and the
  // closing banner.
  EXPECT_EQ(r.out.substr(r.out.size() - banner.size()), banner);
}

// Standard input is read as bytes: CR LF ends an answer as LF does, and a Ctrl-Z byte (0x1A),
// which ends a text-mode read on Windows, is data.
TEST(Dialogue, AnswersAreReadAsBytes) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "lake_rules.csv", "header\n");
  // Were 0x1A taken as the end of input, the years and the choice would be missing and the run
  // would end with status 2. The \r after \x1a also ends the hex escape; a hex digit there would
  // be read as part of it.
  e2e::Result r = e2e::run_tarnex(dir.path, "n\x1a\r\n2005\r\n2004\r\n1\r\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(e2e::host_text(" " + padded50("lake_rules.csv") + "file found\n")), std::string::npos);
}

TEST(Dialogue, UnreadableAnswersAreInputErrors) {
  struct Case {
    const char* what;
    std::string answers;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a year that is not an integer", "n\nnineteen\n2005\n1\n",
       "tarnex: standard input, line 2: \"nineteen\" is not an integer (the start year)\n"},
      {"a real for the last year", "n\n\n2004\n2005.5\n1\n",
       "tarnex: standard input, line 4: \"2005.5\" is not an integer (the last year)\n"},
      {"a year out of range", "n\n99999999999\n",
       "tarnex: standard input, line 2: \"99999999999\" is not an integer from -2147483648 to 2147483647 (the "
       "start year)\n"},
      {"a quoted answer with more after its closing quote", "'y'n\n2004\n2005\n1\n",
       "tarnex: standard input, line 1: \"'y'n\" is not a quoted text followed by a comma, a blank, a slash or "
       "the end of the line (the natural-flow question (y/n))\n"},
      {"input ends early", "n\n2004\n2005\n",
       "tarnex: standard input ended before the rules-file choice (1 or 2) was answered\n"},
      {"no input at all", "", "tarnex: standard input ended before the natural-flow question (y/n) was answered\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    // With the table in place, a not-found stop cannot be what ends the run.
    e2e::write_file(dir.path / "lake_rules.csv", "header\n");
    e2e::Result r = e2e::run_tarnex(dir.path, c.answers);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, e2e::host_text(c.message));
    // The cases end at different questions, so only the banner they share is compared.
    EXPECT_EQ(r.out.substr(0, e2e::host_text(kBanner).size()), e2e::host_text(kBanner));
  }
}

// A yearly file's name holds a year in four characters: a wider one is refused as it is read, as
// an answer that is no integer is, before any file is written; a year below 1000 stops where its
// file cannot be named, with the cause on standard error.
TEST(Dialogue, YearsTheFilesCannotNameAreRefused) {
  // What is on standard output when the start year is refused: the dialogue up to that question
  // and one blank line. The second blank line of kDialogue comes only once the year is accepted.
  const std::string start_question = kDialogue.substr(0, kDialogue.find(" What year")) +
                                     " What year would you like to start with yyyy?\n\n";
  const std::string last_question = kDialogue.substr(0, kDialogue.find(" enter the last year:\n")) +
                                    " enter the last year:\n";
  // Starts with the quote that closes the refused value and ends with an open parenthesis, which a
  // row closes with the name of the question: "10000" + refused + "the start year)".
  const std::string refused = "\" is not a year from 1000 to 9999, the years the yearly files can name (";
  struct Case {
    std::string answers;
    int status;
    std::string out_start;  // standard output, or its start when the run goes on
    std::string err;
  };
  // 10000, 12005 and -2005 take five characters and are refused on reading, with status 2. 999
  // passes the whole dialogue and stops later, with status 1.
  const std::vector<Case> cases = {
      {"n\n10000\n10000\n1\n", 2, start_question,
       "tarnex: standard input, line 2: \"10000" + refused + "the start year)\n"},
      {"n\n2004\n\n12005\n1\n", 2, last_question,
       "tarnex: standard input, line 4: \"12005" + refused + "the last year)\n"},
      {"n\n-2005\n2005\n1\n", 2, start_question,
       "tarnex: standard input, line 2: \"-2005" + refused + "the start year)\n"},
      {"n\n999\n999\n1\n", 1, kDialogue,
       "tarnex: stopped: the year 999 has fewer than four digits, and the yearly files' names need four "
       "(yyyy0101_rel.tb0): its name is the folder ..\\..\\resrl\\ alone; give years from 1000 to 9999\n"},
  };
  const std::filesystem::path example = e2e::source_dir() / "tests" / "fixtures" / "example" / "setup";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    e2e::TempDir dir;
    std::filesystem::copy(example, dir.path, std::filesystem::copy_options::recursive);
    e2e::Result r = e2e::run_tarnex(dir.path / "resrl" / "WSC_data", c.answers);
    EXPECT_EQ(r.exit_code, c.status);
    EXPECT_EQ(r.err, e2e::host_text(c.err));
    const std::string out_start = e2e::host_text(kBanner + c.out_start);
    // A refused year ends the output at its question, so the match is exact; the run with 999
    // prints more after the dialogue.
    if (c.status == 2)
      EXPECT_EQ(r.out, out_start);
    else
      EXPECT_EQ(r.out.substr(0, out_start.size()), out_start);
    // Exact sets of names, so a leftover temporary file would fail as well as a yearly file.
    EXPECT_EQ(e2e::names_in(dir.path / "resrl"), std::set<std::string>{"WSC_data"});
    EXPECT_EQ(e2e::names_in(dir.path / "level"), std::set<std::string>{".gitkeep"});
  }
}

TEST(Dialogue, LogIsReplacedOnlyWhenTheRunWritesToIt) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "Tarnex_info.txt", "an older run's log\nline 2\n");
  // The run stops at the missing table before it has anything to log, so the older log must
  // survive byte for byte.
  e2e::Result stopped = e2e::run_tarnex(dir.path, "n\n2004\n2005\n1\n");  // no rules file
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(e2e::read_file(dir.path / "Tarnex_info.txt"), "an older run's log\nline 2\n");

  e2e::write_file(dir.path / "lake_rules.csv", "header\n");
  // Start year 2005 after last year 2004: no year is run, yet the log gets its lake rules heading
  // and so replaces the old one.
  e2e::Result done = e2e::run_tarnex(dir.path, "n\n2005\n2004\n1\n");
  EXPECT_EQ(done.exit_code, 0);
  EXPECT_EQ(e2e::split_lines(e2e::read_file(dir.path / "Tarnex_info.txt")).at(0), " Lake rules:");
  // Shows that the log was replaced and not appended to.
  EXPECT_EQ(e2e::read_file(dir.path / "Tarnex_info.txt").find("older"), std::string::npos);
}

TEST(Dialogue, UnwritableLogIsAWarningOnly) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "lake_rules.csv", "header\n");
  // A folder with the log's name makes opening it for writing fail whatever rights the test runs
  // with.
  std::filesystem::create_directory(dir.path / "Tarnex_info.txt");
  e2e::Result r = e2e::run_tarnex(dir.path, "n\n2005\n2004\n1\n");
  EXPECT_EQ(r.exit_code, 0);
  // rfind from position 0 matches at the very start or not at all; the rest of the line is left
  // open.
  EXPECT_EQ(r.err.rfind("tarnex: warning: cannot open Tarnex_info.txt", 0), 0u) << r.err;
}

}  // namespace
