/*
 * Reads the words after "import" once from left to right into an ImportOptions and stops at the
 * first it can't use, with the reason in problem and whatever was read before it still in options.
 */
#include "import/import_options.h"

#include <algorithm>

bool parse_import_options(std::span<const std::string_view> args, ImportOptions& options, std::string& problem) {
  bool options_end = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    // An empty word and a lone "-" count as sources; after "--" so does any word, so "-- --fill"
    // names a source called --fill.
    if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
      // Standard input is read once: a second '-' would find it read.
      if (arg == "-" && std::find(options.sources.begin(), options.sources.end(), "-") != options.sources.end()) {
        problem = "- (standard input) given twice";
        return false;
      }
      options.sources.emplace_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--fill") {
      options.fill = true;
    } else if (arg == "--replace") {
      options.replace = true;
    } else if (arg == "--rules" || arg.starts_with("--rules=")) {
      std::string_view choice;
      if (arg != "--rules") {
        choice = arg.substr(8);
      } else if (k + 1 < args.size()) {
        // The next word is the value even if it looks like an option: "--rules --fill" ends with
        // "not '--fill'".
        choice = args[++k];
      }
      if (choice != "1" && choice != "2") {
        problem = "--rules takes 1 (lake_rules.csv) or 2 (lake_rules_vantu.csv)";
        if (!choice.empty()) problem += ", not '" + std::string(choice) + "'";
        return false;
      }
      options.rules = choice == "1" ? 1 : 2;
    } else {
      problem = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  if (options.sources.empty()) {
    problem = "no SOURCE given (a HYDAT database or a CSV download)";
    return false;
  }
  return true;
}
