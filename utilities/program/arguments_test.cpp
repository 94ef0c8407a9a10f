/*
 * Checks how command lines are read, by table: each case pairs a list of arguments with the one
 * line of text it must give. A helper runs the parser and flattens the result, either a refusal
 * with its message or the command followed by the options that were set, so one string comparison
 * covers the whole outcome. One test holds accepted command lines, the other refused ones, and no
 * state passes from case to case.
 */
#include "program/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a command line gives, written out in one line for comparing.
std::string outcome(const std::vector<std::string>& args) {
  CommandLine line;
  std::string problem;
  // On a refusal only the message counts; what line holds by then is not looked at, so these tests
  // promise nothing about it.
  if (!parse_command_line(args, line, problem)) return "refused: " + problem;
  // Indexed by the value of Command, so the names must keep the order of the enum: import_help is
  // 3 and gives "import help". A new command needs its name at the same position here.
  const char* commands[] = {"run", "import", "help", "import help", "version", "stations", "stations help"};
  std::string text = commands[static_cast<int>(line.command)];
  const GivenAnswers& a = line.answers;
  // The letter is made a string first: adding a plain char to the literal would move the pointer
  // instead of appending.
  if (a.natural_flows) text += " natural=" + std::string(1, *a.natural_flows);
  // Testing first_year is enough, since last_year is given whenever it is; a single year shows as
  // both ends, --years 2004 as 2004-2004.
  if (a.first_year) text += " years=" + std::to_string(*a.first_year) + "-" + std::to_string(*a.last_year);
  if (a.rules) text += " rules=" + std::to_string(*a.rules);
  if (line.quiet) text += " quiet";
  if (line.strict) text += " strict";
  if (line.directory) text += " dir=" + *line.directory;
  // Brackets around each argument tell one with a space, [a b], from two, [a] [b], and show that a
  // -- was passed on.
  for (const std::string& arg : line.import_args) text += " [" + arg + "]";
  return text;
}

TEST(CommandLine, AnswersDirectoryAndCommands) {
  // After the word import, -C DIR and --strict are taken out wherever they stand and the rest is
  // passed on in order, up to a --, from which everything is kept as it is. An option's value is
  // taken whatever it looks like: --directory -C names a folder "-C", and in "-C import x --help"
  // the word import is the folder, so the general help comes up.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "run"},
      {{"--natural-flows", "y", "--years", "2004-2005", "--rules", "2"}, "run natural=y years=2004-2005 rules=2"},
      {{"--natural-flows=N", "--years=2004", "--rules=1", "--quiet"}, "run natural=N years=2004-2004 rules=1 quiet"},
      {{"--years", "1000-9999"}, "run years=1000-9999"},
      // The natural-flow answer as the dialogue takes it: its first letter.
      {{"--natural-flows", "yes"}, "run natural=y"},
      {{"--natural-flows=No"}, "run natural=N"},
      {{"--natural-flows", "YES"}, "run natural=Y"},
      {{"--natural-flows", "nO"}, "run natural=n"},
      // --strict: the run's and the import's, before or after the word import.
      {{"--strict", "--quiet", "--years", "2004"}, "run years=2004-2004 quiet strict"},
      {{"--strict", "import", "s.csv"}, "import strict [s.csv]"},
      {{"-C", "d", "import", "--strict", "s.csv"}, "import strict dir=d [s.csv]"},
      {{"import", "--", "--strict"}, "import [--] [--strict]"},
      {{"-C", "a b", "--years", "2004"}, "run years=2004-2004 dir=a b"},
      {{"--directory=x/y"}, "run dir=x/y"},
      {{"--directory", "-C"}, "run dir=-C"},
      {{"--"}, "run"},
      {{"import", "Hydat.sqlite3"}, "import [Hydat.sqlite3]"},
      {{"-C", "d", "import", "--rules", "2", "s.csv"}, "import dir=d [--rules] [2] [s.csv]"},
      {{"import", "-C", "d", "--fill", "s.csv"}, "import dir=d [--fill] [s.csv]"},
      {{"import", "--directory=d", "s.csv"}, "import dir=d [s.csv]"},
      {{"import", "--", "-C", "d"}, "import [--] [-C] [d]"},
      {{"--version"}, "version"},
      {{"-C", "d", "--version"}, "version dir=d"},
      // Help wins wherever it stands before "--", over refused arguments too.
      {{"-h"}, "help"},
      {{"--help", "--version"}, "help"},
      {{"--yeras", "--help"}, "help"},
      {{"--years", "2005-2004", "-h"}, "help"},
      {{"import", "-h"}, "import help"},
      {{"-C", "import", "x", "--help"}, "help"},
      {{"-C", "d", "import", "s", "--help"}, "import help"},
      {{"help"}, "help"},
      {{"help", "import"}, "import help"},
      {{"import", "--", "--help"}, "import [--] [--help]"},
      // tarnex stations takes -C DIR as the import does; the rest is its own.
      {{"stations", "h.db", "--name", "rouge"}, "stations [h.db] [--name] [rouge]"},
      {{"-C", "d", "stations", "h.db", "--add", "05AA008"}, "stations dir=d [h.db] [--add] [05AA008]"},
      {{"stations", "h.db", "--directory=d", "--rules", "2"}, "stations dir=d [h.db] [--rules] [2]"},
      {{"stations", "-h"}, "stations help"},
      {{"stations", "h.db", "--near", "49,-97", "--help"}, "stations help"},
      {{"help", "stations"}, "stations help"},
  };
  for (const auto& [args, want] : cases) {
    // Shown only when a case fails; the quotes make an empty argument visible.
    std::string shown;
    for (const std::string& a : args) shown += "'" + a + "' ";
    EXPECT_EQ(outcome(args), want) << shown;
  }
}

TEST(CommandLine, RefusedArguments) {
  // Ends refusals in the run's own form, in help, and of options put before a command that does
  // not take them. An argument refused after the command import or stations gives a message that
  // starts with that word and ends in its usage instead.
  const std::string see = "; see tarnex --help";
  const std::string usage = "; usage: tarnex import [-C DIR] [--strict] [--rules 1|2] [--fill] [--replace] SOURCE...";
  // Stands without a quoted value when the value is missing or empty; otherwise ", not" and the
  // value follow.
  const std::string years = "--years takes FIRST-LAST or YEAR (years 1000 to 9999, FIRST not after LAST)";
  // A repeat is refused even with the same value, and both spellings of the directory option count
  // as one, also across the command word: "-C a import -C b s" gives it twice. Among the years,
  // 2147483648 is one more than a 32-bit integer holds, while 0-2147483647 fits and is refused all
  // the same, for its digits.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--years", "2005-2004"}, years + ", not '2005-2004'" + see},
      // Four digits each: the years a yearly file's name holds.
      {{"--years", "999"}, years + ", not '999'" + see},
      {{"--years", "10000"}, years + ", not '10000'" + see},
      {{"--years", "2004-20005"}, years + ", not '2004-20005'" + see},
      {{"--years", "0999-1000"}, years + ", not '0999-1000'" + see},
      {{"--years", "02004-2004"}, years + ", not '02004-2004'" + see},
      {{"--years", "0-2147483647"}, years + ", not '0-2147483647'" + see},
      {{"--years", "-2004"}, years + ", not '-2004'" + see},
      {{"--years", "+2004"}, years + ", not '+2004'" + see},
      {{"--years", "2004-"}, years + ", not '2004-'" + see},
      {{"--years", "2004-2005-2006"}, years + ", not '2004-2005-2006'" + see},
      {{"--years", "2147483648"}, years + ", not '2147483648'" + see},
      {{"--years", " 2004"}, years + ", not ' 2004'" + see},
      {{"--years"}, years + see},
      {{"--years="}, years + see},
      {{"--natural-flows", "yeah"}, "--natural-flows takes y, yes, n or no, not 'yeah'" + see},
      {{"--natural-flows", "1"}, "--natural-flows takes y, yes, n or no, not '1'" + see},
      {{"--natural-flows", ""}, "--natural-flows takes y, yes, n or no" + see},
      {{"--strict", "--strict"}, "--strict given twice" + see},
      {{"--strict", "import", "--strict", "s"}, "import: --strict given twice" + usage},
      {{"--version", "--strict"}, "--version stands alone, not with --strict" + see},
      {{"--strict", "stations", "h.db"}, "--strict is an option of the run and of tarnex import, not of tarnex stations" + see},
      {{"--rules", "3"}, "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv), not '3'" + see},
      {{"--yeras", "2004"}, "unknown option '--yeras'" + see},
      {{"-y"}, "unknown option '-y'" + see},
      {{"--quiet=1"}, "unknown option '--quiet=1'" + see},
      {{"2004"}, "unexpected argument '2004'" + see},
      {{"--rules", "1", "2004"}, "unexpected argument '2004'" + see},
      {{"--", "import"}, "unexpected argument 'import'" + see},
      {{"--years", "2004", "--years=2005"}, "--years given twice" + see},
      {{"--quiet", "--quiet"}, "--quiet given twice" + see},
      {{"--rules", "1", "--rules", "1"}, "--rules given twice" + see},
      {{"-C", "a", "--directory", "b"}, "--directory given twice" + see},
      {{"-C"}, "-C takes a directory" + see},
      {{"--version", "--version"}, "--version given twice" + see},
      {{"--version", "--rules", "1"}, "--version stands alone, not with --rules" + see},
      // The run's answers and --quiet belong to the run; the import keeps its own form.
      {{"--years", "2004", "import", "s.csv"}, "--years is an option of the run, not of tarnex import" + see},
      {{"--quiet", "import", "s.csv"}, "--quiet is an option of the run, not of tarnex import" + see},
      {{"--version", "import", "s.csv"}, "--version stands without a command" + see},
      {{"import", "-C"}, "import: -C takes a directory" + usage},
      {{"-C", "a", "import", "-C", "b", "s"}, "import: -C given twice" + usage},
      {{"help", "me"}, "no help on 'me' (tarnex help, tarnex help import or tarnex help stations)" + see},
      {{"help", "import", "x"}, "no help on 'import x' (tarnex help, tarnex help import or tarnex help stations)" + see},
      {{"--rules", "1", "stations", "h.db"}, "--rules is an option of the run, not of tarnex stations" + see},
      {{"--version", "stations", "h.db"}, "--version stands without a command" + see},
      {{"stations", "h.db", "--strict"},
       "stations: --strict is an option of the run and of tarnex import, not of tarnex stations; usage: tarnex "
       "stations HYDAT [ID...] [--name TEXT] [--province XX] [--near LAT,LON [--km N]] [--csv], or tarnex [-C DIR] "
       "stations HYDAT --add [--rules 1|2] ID..."},
      {{"stations", "h.db", "-C"},
       "stations: -C takes a directory; usage: tarnex stations HYDAT [ID...] [--name TEXT] [--province XX] [--near "
       "LAT,LON [--km N]] [--csv], or tarnex [-C DIR] stations HYDAT --add [--rules 1|2] ID..."},
  };
  for (const auto& [args, want] : cases) {
    std::string shown;
    for (const std::string& a : args) shown += "'" + a + "' ";
    // The prefix is added here so that the table holds bare messages; an accepted command line
    // starts with its command's name and so fails the case too.
    EXPECT_EQ(outcome(args), "refused: " + want) << shown;
  }
}

}  // namespace
