#include "program/arguments.h"

#include <charconv>
#include <string_view>

#include "import/import_options.h"
#include "import/stations_options.h"

namespace {

constexpr std::string_view kSeeHelp = "; see tarnex --help";

bool is_help(std::string_view arg) { return arg == "-h" || arg == "--help"; }

// The answer to the natural-flow question as an option: y, yes, n or no, in any letter case.
bool natural_flows_answer(std::string_view v) {
  std::string lower(v);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "y" || lower == "yes" || lower == "n" || lower == "no";
}

// An option's value: after '=' in the --opt=value form, else the next argument. False when
// arg is not this option at all.
struct OptionValue {
  bool present = false;  // a value was there to take
  std::string_view text;
};
bool take_option(std::string_view arg, std::string_view name, const std::vector<std::string>& args,
                 std::size_t& k, OptionValue& value) {
  if (arg == name) {
    if (k + 1 < args.size()) value = {true, args[++k]};
    return true;
  }
  if (name.starts_with("--") && arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = {true, arg.substr(name.size() + 1)};
    return true;
  }
  return false;
}

std::string refused_value(std::string_view option, std::string_view takes, const OptionValue& value) {
  std::string text = std::string(option) + " takes " + std::string(takes);
  if (!value.text.empty()) text += ", not '" + std::string(value.text) + "'";
  return text;
}

// A year as an option gives it: four digits, 1000 to 9999, the years a yearly file's name
// (yyyy0101_rel.tb0) holds.
bool read_year(std::string_view text, std::int32_t& year) {
  if (text.size() != 4 || text[0] == '0') return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), year);
  return ec == std::errc() && end == text.data() + text.size();
}

bool read_years(std::string_view text, GivenAnswers& answers) {
  const std::size_t dash = text.find('-');
  std::int32_t first = 0, last = 0;
  if (dash == std::string_view::npos) {
    if (!read_year(text, first)) return false;
    last = first;
  } else if (!read_year(text.substr(0, dash), first) || !read_year(text.substr(dash + 1), last) || first > last) {
    return false;
  }
  answers.first_year = first;
  answers.last_year = last;
  return true;
}

// -C DIR, --directory DIR or --directory=DIR. Returns false when arg is none of them; sets
// problem when it is one but cannot be taken.
bool take_directory(std::string_view arg, const std::vector<std::string>& args, std::size_t& k, CommandLine& line,
                    std::string& problem) {
  OptionValue value;
  if (!take_option(arg, "-C", args, k, value) && !take_option(arg, "--directory", args, k, value)) return false;
  const std::string_view name = arg.starts_with("--") ? "--directory" : "-C";
  if (!value.present)
    problem = std::string(name) + " takes a directory";
  else if (line.directory)
    problem = std::string(name) + " given twice";
  else
    line.directory = std::string(value.text);
  return true;
}

// What follows the word import or stations: -C DIR and, for the import, --strict taken out (up
// to "--"), the rest for the command's own options. Its refusals have the command's form.
bool parse_import_part(const std::vector<std::string>& args, std::size_t k, CommandLine& line, std::string& problem,
                       Command command = Command::import) {
  bool options_end = false;
  for (; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (!options_end && arg == "--") options_end = true;
    if (!options_end && arg == "--strict") {
      if (command != Command::import)
        problem = "--strict is an option of the run and of tarnex import, not of tarnex stations";
      else if (line.strict)
        problem = "--strict given twice";
      line.strict = true;
    }
    if ((!options_end && arg == "--strict") || (!options_end && take_directory(arg, args, k, line, problem))) {
      if (!problem.empty()) {
        problem = command == Command::import ? "import: " + problem + "; " + std::string(kImportUsage)
                                             : "stations: " + problem + "; " + std::string(kStationsUsage);
        return false;
      }
      continue;
    }
    line.import_args.push_back(args[k]);
  }
  line.command = command;
  return true;
}

// Which help -h or --help asks for: the import's when the command is import, else the run's.
Command help_topic(const std::vector<std::string>& args) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (arg == "--") break;
    if (arg == "-C" || arg == "--directory" || arg == "--natural-flows" || arg == "--years" || arg == "--rules") {
      ++k;
      continue;
    }
    if (arg.starts_with("-")) continue;
    return arg == "import" ? Command::import_help : arg == "stations" ? Command::stations_help : Command::help;
  }
  return Command::help;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& args, CommandLine& line, std::string& problem) {
  // -h or --help anywhere before "--" wins over every other argument, refused ones included.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (is_help(arg)) {
      line.command = help_topic(args);
      return true;
    }
  }
  // "help" is a command word in first place only: tarnex help, tarnex help import.
  if (!args.empty() && args[0] == "help") {
    if (args.size() == 1) {
      line.command = Command::help;
      return true;
    }
    if (args.size() == 2 && args[1] == "import") {
      line.command = Command::import_help;
      return true;
    }
    if (args.size() == 2 && args[1] == "stations") {
      line.command = Command::stations_help;
      return true;
    }
    std::string asked = args[1];
    for (std::size_t k = 2; k < args.size(); ++k) asked += " " + args[k];
    problem = "no help on '" + asked + "' (tarnex help, tarnex help import or tarnex help stations)" +
              std::string(kSeeHelp);
    return false;
  }

  bool version = false;
  std::string run_option;  // the first option of the run alone, refused next to import
  bool options_end = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    OptionValue value;
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!options_end && (arg == "import" || arg == "stations")) {
        if (arg == "stations" && line.strict) {
          problem = "--strict is an option of the run and of tarnex import, not of tarnex stations" +
                    std::string(kSeeHelp);
          return false;
        }
        if (!run_option.empty()) {
          problem = run_option + " is an option of the run, not of tarnex " + std::string(arg) + std::string(kSeeHelp);
          return false;
        }
        if (version) {
          problem = "--version stands without a command" + std::string(kSeeHelp);
          return false;
        }
        return parse_import_part(args, k + 1, line, problem, arg == "import" ? Command::import : Command::stations);
      }
      problem = "unexpected argument '" + std::string(arg) + "'" + std::string(kSeeHelp);
      return false;
    }
    const std::string spelled(arg.substr(0, arg.find('=')));
    bool given_before = false;
    if (arg == "--") {
      options_end = true;
      continue;
    } else if (take_directory(arg, args, k, line, problem)) {
      if (!problem.empty()) break;
      continue;
    } else if (arg == "--version") {
      given_before = version;
      version = true;
    } else if (arg == "--quiet") {
      given_before = line.quiet;
      line.quiet = true;
    } else if (arg == "--strict") {  // the run's and the import's
      given_before = line.strict;
      line.strict = true;
    } else if (take_option(arg, "--natural-flows", args, k, value)) {
      given_before = line.answers.natural_flows.has_value();
      // As the dialogue takes the answer: its first letter.
      if (natural_flows_answer(value.text))
        line.answers.natural_flows = value.text[0];
      else
        problem = refused_value("--natural-flows", "y, yes, n or no", value);
    } else if (take_option(arg, "--years", args, k, value)) {
      given_before = line.answers.first_year.has_value();
      if (!read_years(value.text, line.answers))
        problem = refused_value("--years", "FIRST-LAST or YEAR (years 1000 to 9999, FIRST not after LAST)", value);
    } else if (take_option(arg, "--rules", args, k, value)) {
      given_before = line.answers.rules.has_value();
      if (value.text == "1" || value.text == "2")
        line.answers.rules = value.text == "1" ? 1 : 2;
      else
        problem = refused_value("--rules", "1 (lake_rules.csv) or 2 (lake_rules_vantu.csv)", value);
    } else {
      problem = "unknown option '" + std::string(arg) + "'";
    }
    if (given_before) problem = spelled + " given twice";  // whatever its value
    if (!problem.empty()) break;
    if (spelled != "--version" && spelled != "--strict" && run_option.empty()) run_option = spelled;
  }
  if (!problem.empty()) {
    problem += kSeeHelp;
    return false;
  }
  if (version) {
    if (!run_option.empty() || line.strict) {
      problem = "--version stands alone, not with " + (run_option.empty() ? std::string("--strict") : run_option) +
                std::string(kSeeHelp);
      return false;
    }
    line.command = Command::version;
  }
  return true;
}
