// Runs a program to its end without a shell: standard input from a text, standard output and
// standard error caught, in a given working directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Result {
  int exit_code = -1;
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
  long process_id = 0;  // the id the program ran under, free again once it has ended
};

// Starts program with the arguments in cwd, feeds it input and waits for it to end.
Result run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd, const std::string& input);

}  // namespace e2e
