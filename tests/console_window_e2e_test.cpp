// Messages in a real console window. Redirected output shows the bytes the program writes; a
// window shows the characters its console made of them, which is where a name with accents or
// in syllabics came out garbled when the program gave the console bytes. A probe program
// (tests/console/console_probe.cpp) starts tarnex.exe in a console window of its own and reads
// the window's characters back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

#ifdef TARNEX_CONSOLE_PROBE
// The lines the window showed, after the probe's "exit N".
struct Window {
  int exit_code = -1;
  std::vector<std::string> lines;
};

Window run_in_window(const fs::path& cwd, const std::vector<std::string>& args) {
  std::vector<std::string> probe_args = {TARNEX_BINARY};
  probe_args.insert(probe_args.end(), args.begin(), args.end());
  const e2e::Result r = e2e::run_program(TARNEX_CONSOLE_PROBE, probe_args, cwd, "");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  Window w;
  std::vector<std::string> lines = e2e::split_lines(r.out, "\n");
  if (lines.empty() || lines[0].rfind("exit ", 0) != 0) {
    ADD_FAILURE() << "the probe said: " << r.out << r.err;
    return w;
  }
  w.exit_code = std::stoi(lines[0].substr(5));
  w.lines.assign(lines.begin() + 1, lines.end());
  return w;
}

std::string shown(const Window& w) {
  std::string all;
  for (const std::string& line : w.lines) all += line + "\n";
  return all;
}
#endif

// A -C refused before anything else is done, and an import's error naming the source as given:
// in the window, the accents and the syllabics as typed.
TEST(ConsoleWindowE2E, MessagesShowTheCharactersOfTheNamesGiven) {
#ifndef TARNEX_CONSOLE_PROBE
  GTEST_SKIP() << "a console window that shows characters is Windows'";
#else
  const std::string folder = "T\u00e9l\u00e9chargements \u1403\u14c4\u1483\u144e\u1450\u1466";
  const e2e::StationData s("-114.41,49.60,1,05AA008,1,1,0,0,0,1,1,1\n");
  fs::create_directory(s.wsc / fs::path(std::u8string(folder.begin(), folder.end())));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-C", folder + "\\WSC_data"},
       "tarnex: cannot enter directory '" + folder + "\\WSC_data': No such file or directory"},
      {{"import", folder + "\\Hydat.sqlite3"},
       "tarnex: import: " + folder + "\\Hydat.sqlite3: cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Window w = run_in_window(s.wsc, c.args);
    EXPECT_EQ(w.exit_code, 2) << shown(w);
    ASSERT_FALSE(w.lines.empty());
    EXPECT_EQ(w.lines[0], c.message) << shown(w);
  }
#endif
}

}  // namespace
