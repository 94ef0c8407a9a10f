// The command line of `tarnex import [-C DIR] [--strict] [--rules 1|2] [--fill] [--replace] SOURCE...`.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kImportUsage = "usage: tarnex import [-C DIR] [--strict] [--rules 1|2] [--fill] [--replace] SOURCE...";

struct ImportOptions {
  int rules = 1;         // 1: lake_rules.csv, 2: lake_rules_vantu.csv
  bool fill = false;     // write Flow_ID.csv, the run's gap-filling file, instead of the daily export
  bool replace = false;  // replace existing station files rather than keep them
  std::vector<std::string> sources;  // "-" is standard input
  std::string directory;  // the folder -C gave, as given; empty without one
};

// Reads the arguments that follow "import". False with what is wrong in problem (a bad option,
// --rules other than 1 or 2, no SOURCE, "-" twice). Options may stand anywhere; "--" ends them, so that a
// SOURCE may start with "-".
bool parse_import_options(std::span<const std::string_view> args, ImportOptions& options, std::string& problem);
