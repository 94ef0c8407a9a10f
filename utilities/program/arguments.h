// The command line: the four answers of the dialogue given as options, the folder to work in,
// --quiet, and which command runs (the run, tarnex import, tarnex stations, help or the version).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Answers given as options; a question without one is asked on standard input as usual.
struct GivenAnswers {
  std::optional<char> natural_flows;  // the first letter of y, yes, n or no as given: 'y', 'Y', 'n' or 'N'
  std::optional<std::int32_t> first_year;
  std::optional<std::int32_t> last_year;  // given whenever first_year is
  std::optional<std::int32_t> rules;      // 1 or 2
};

enum class Command { run, import, help, import_help, version, stations, stations_help };

struct CommandLine {
  Command command = Command::run;
  GivenAnswers answers;
  bool quiet = false;               // hold the console back unless the run fails
  bool strict = false;              // a run or an import that gave a warning ends with status 3
  std::optional<std::string> directory;  // -C DIR: work as if started there
  std::vector<std::string> import_args;  // what follows the word import or stations, -C DIR taken out
};

// Reads the arguments after the program's name. False when they are refused, with the whole
// message for standard error (after "tarnex: ") in problem.
bool parse_command_line(const std::vector<std::string>& args, CommandLine& line, std::string& problem);
