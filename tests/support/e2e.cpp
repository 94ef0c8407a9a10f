/*
 * Gives the end-to-end tests their scratch folders, whole-file reading and writing, line-end
 * conversion and short ways to run the Tarnex binary. A test typically copies a fixture into a
 * TempDir, runs the program there and compares the text it gets back. Failures of the file helpers
 * are thrown as exceptions, while a wrong line end is reported as a test failure and the
 * conversion goes on.
 */
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("tarnex-test-" + std::to_string(random() % 1000000000000u));
    // False means the name is already taken, so another number is tried; other errors throw.
    if (fs::create_directory(p)) {
      path = p;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  // Files a test made read-only are made writable again first, or they would stay.
  std::error_code ec, ignored;
  // The top folder comes first, as the walk below must be able to open it. Errors go into codes
  // because a destructor must not throw.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  // A folder gets its permissions back before the iterator steps into it. Links are left out,
  // since changing one would change its target, perhaps outside this folder.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path, ec);
}

// Binary, so line ends arrive as they are on disk.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& content) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string host_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += rec::kLineEnd;
    else
      out += c;
  }
  return out;
}

std::string lf_text(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    // Tested before the lone '\n', or a host whose line end is "\n" would fail on every line.
    if (text.substr(at, rec::kLineEnd.size()) == rec::kLineEnd) {
      out += '\n';
      at += rec::kLineEnd.size();
      continue;
    }
    if (text[at] == '\n') ADD_FAILURE() << "a line end other than the host's at byte " << at;
    out += text[at++];
  }
  return out;
}

// A closing line end adds no empty line: "a\n\nb\n" split at "\n" gives "a", "" and "b". The end
// must not be empty, or the loop would not advance.
std::vector<std::string> split_lines(const std::string& text, std::string_view end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t stop = text.find(end, at);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(at, stop - at));
    at = stop + end.size();
  }
  return lines;
}

fs::path source_dir() { return TARNEX_SOURCE_DIR; }

RunPlan read_plan(const fs::path& run_txt) {
  std::istringstream in(read_file(run_txt));
  RunPlan plan;
  std::getline(in, plan.cwd);
  std::string line;
  std::getline(in, line);
  plan.exit_code = std::stoi(line);
  while (std::getline(in, line)) plan.answers += line + "\n";
  return plan;
}

Result run_tarnex(const fs::path& cwd, const std::string& input, const std::vector<std::string>& args) {
  return run_program(TARNEX_BINARY, args, cwd, input);
}

Result run_tarnex_piped(const fs::path& cwd, const std::string& input, const std::vector<std::string>& args) {
  return run_program_piped(TARNEX_BINARY, args, cwd, input);
}

fs::path tarnex_binary() { return TARNEX_BINARY; }

}  // namespace e2e
