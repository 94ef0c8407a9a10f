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

// As run_program, but standard input is a pipe that input is written into while the program
// runs, as `cat FILE | program` gives it.
Result run_program_piped(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd, const std::string& input);

// Whether run_program_with_file_limit can hold a program to a file size: POSIX hosts.
bool has_file_size_limit();

// As run_program, but no file the program writes may grow past max_file_bytes (as under
// `ulimit -f`), and a write past it takes the host's default action (on Linux the end of the
// program), whatever this process does with that signal. Throws where there is no such limit.
Result run_program_with_file_limit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& cwd, const std::string& input,
                                   long long max_file_bytes);

// What a POSIX host can do to a started program beyond its arguments and input.
struct Surroundings {
  long long max_file_bytes = -1;    // as under `ulimit -f`, with the host's default action; -1: none
  long long max_memory_bytes = -1;  // the address space, as under `ulimit -v`; -1: none
  // Standard output goes to this file (e.g. /dev/full) rather than being caught; empty: caught.
  std::filesystem::path standard_output;
  // Standard error is a pseudo-terminal (a terminal a person watches) whose bytes are caught,
  // rather than a file.
  bool terminal_error = false;
};

// Whether run_program_in can give a program those surroundings: POSIX hosts.
bool has_surroundings();

// As run_program, in the surroundings given. Throws where the host has none of them.
Result run_program_in(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd, const std::string& input, const Surroundings& around);

}  // namespace e2e
