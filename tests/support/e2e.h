// End-to-end test support: run the real binary in a temporary working directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/line_end.h"
#include "support/process.h"

namespace e2e {

// A fresh temporary directory, removed when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// A fresh temporary directory that is the working directory while the object lives: for the
// program's code that names files as the run does, bare, in the working directory.
struct InTempDir {
  InTempDir() : saved(std::filesystem::current_path()) { std::filesystem::current_path(dir.path); }
  ~InTempDir() { std::filesystem::current_path(saved); }
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  TempDir dir;
  std::filesystem::path saved;
};

// Runs tarnex in cwd with the given standard input and arguments; waits for it to end.
Result run_tarnex(const std::filesystem::path& cwd, const std::string& input,
                  const std::vector<std::string>& args = {});

// As run_tarnex, standard input a pipe (run_program_piped).
Result run_tarnex_piped(const std::filesystem::path& cwd, const std::string& input,
                        const std::vector<std::string>& args);
// The program the tests run.
std::filesystem::path tarnex_binary();

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& content);

// The text with every '\n' turned into the host's line end: what the program writes for it.
std::string host_text(std::string_view text);
// The program's text with every host line end turned into '\n', for comparing with a text
// written with '\n'. A '\n' that ends no host line end fails the calling test.
std::string lf_text(std::string_view text);
// The lines of a text, each ended by `end` (the program's output by default), without their
// line ends; a last line without one counts too.
std::vector<std::string> split_lines(const std::string& text, std::string_view end = rec::kLineEnd);

// The project's source directory.
std::filesystem::path source_dir();

// A whole-run fixture's run.txt: the working directory within the set-up, the exit status, then
// the four answers, one per line.
struct RunPlan {
  std::string cwd;
  int exit_code = 0;
  std::string answers;
};
RunPlan read_plan(const std::filesystem::path& run_txt);

}  // namespace e2e
