// End-to-end test support: run the real binary in a temporary working directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct Result {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A fresh temporary directory, removed when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// Runs tarnex in cwd with the given standard input; waits for it to end.
Result run_tarnex(const std::filesystem::path& cwd, const std::string& input);

std::string read_file(const std::filesystem::path& p);
// The lines of a text, without their line ends.
std::vector<std::string> split_lines(const std::string& text);
void write_file(const std::filesystem::path& p, const std::string& content);

// The project's source directory.
std::filesystem::path source_dir();

}  // namespace e2e
