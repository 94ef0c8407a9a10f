// The README's "Your own set-up", followed word for word from an empty folder to a completed
// run: its shell blocks run as they stand, the coefficient edit scripted as the table the README
// shows, and what the README says each step prints or writes checked against what it did. Once
// as an installed program is run (the archive named by its copy in tests/data), once as a clone's
// build is, with the README's lines for it (the built program's folder, the clone's extract).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

struct Block {
  std::string kind;  // "sh", or empty for a block of output or file content
  std::string text;
};

// The fenced blocks of the README section that starts with heading, in order.
std::vector<Block> blocks_of_section(const std::string& readme, const std::string& heading) {
  std::size_t at = readme.find("\n" + heading + "\n");
  if (at == std::string::npos) return {};
  const std::size_t end = readme.find("\n## ", at + 1);
  std::vector<Block> blocks;
  while ((at = readme.find("\n```", at)) != std::string::npos && at < end) {
    const std::size_t kind_end = readme.find('\n', at + 4);
    Block b{readme.substr(at + 4, kind_end - at - 4), ""};
    const std::size_t close = readme.find("\n```", kind_end);
    b.text = readme.substr(kind_end + 1, close - kind_end);
    blocks.push_back(b);
    at = close + 4;
  }
  return blocks;
}

// The walkthrough from an empty folder, its first commands (the folders, the archive, the
// program) given; what it wrote is checked.
void follow_walkthrough(const std::string& start, const std::vector<std::string>& commands,
                        const std::vector<std::string>& shown) {
  const std::string& first_search = shown[0];
  const std::string& added = shown[1];
  const std::string& filled = shown[2];
  ASSERT_NE(commands[1].find("tarnex stations \"$hydat\" --name river"), std::string::npos) << commands[1];

  // One shell runs it all, as a reader types it; the table is kept as --add left it, then
  // edited as the README shows.
  const std::string script = "set -e\n" + start + commands[1] + commands[2] + "cp lake_rules.csv ../../../added.csv\n" +
                             "cat >lake_rules.csv <<'TABLE'\n" + filled + "TABLE\n" + commands[3] + commands[4];
  e2e::TempDir dir;
  const e2e::Result r = e2e::run_program("/bin/sh", {"-c", script}, dir.path, "");
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  // Every row of the table at its station's place and filled in: nothing to warn of.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find(first_search), 0u) << r.out;
  EXPECT_EQ(e2e::read_file(dir.path / "added.csv"), added);

  const fs::path setup = dir.path / "my_setup";
  for (const char* file : {"resrl/19990101_rel.tb0", "resrl/20000101_rel.tb0", "level/19990101_ill.pt2",
                           "level/20000101_ill.pt2", "resrl/WSC_data/05AA008_Daily_Flow_ts.csv",
                           "resrl/WSC_data/08MF005_Daily_Flow_ts.csv", "resrl/WSC_data/Tarnex_gaps.csv",
                           "resrl/WSC_data/Tarnex_gaps.svg", "resrl/WSC_data/Tarnex_releases.svg"})
    EXPECT_TRUE(fs::is_regular_file(setup / file)) << file;
  // Both rivers' columns carry the coefficients typed in, and the year 2000 has its 366 days.
  const std::vector<std::string> release = e2e::split_lines(e2e::read_file(setup / "resrl" / "20000101_rel.tb0"));
  const auto line_of = [&](const std::string& start_of) {
    for (const std::string& line : release)
      if (line.starts_with(start_of)) return line;
    return std::string("(no line " + start_of + ")");
  };
  EXPECT_EQ(line_of("   :ColumnName"), "   :ColumnName           05AA008     08MF005");
  EXPECT_EQ(line_of("   :coeff1"), "   :coeff1            0.1250E+02  0.3500E+02");
  EXPECT_EQ(release.size(), 36u + 366u);
}

TEST(Walkthrough, YourOwnSetUpFromAnEmptyFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the README's commands are a POSIX shell's";
#else
  const fs::path hydat = e2e::source_dir() / "tests" / "data" / "hydat" / "tinyhydat.sqlite3";
  // The walkthrough's archive is the example's copy of the tests' one.
  ASSERT_EQ(e2e::read_file(e2e::source_dir() / "examples" / "hydat" / "tinyhydat.sqlite3"), e2e::read_file(hydat));

  const std::vector<Block> blocks =
      blocks_of_section(e2e::read_file(e2e::source_dir() / "README.md"), "## Your own set-up");
  std::vector<std::string> commands, shown;
  for (const Block& b : blocks) (b.kind == "sh" ? commands : shown).push_back(b.text);
  // The folders, a source build's lines, the searches, --add, the import and the run; the first
  // search's output, the table --add makes, and the table with its coefficients.
  ASSERT_EQ(commands.size(), 6u);
  ASSERT_EQ(shown.size(), 3u);
  const std::string folders = commands[0];
  std::string clone = commands[1];
  commands.erase(commands.begin() + 1);  // [0] the folders, given as start below
  const fs::path bin = fs::path(TARNEX_BINARY).parent_path();

  {
    SCOPED_TRACE("as installed");
    std::string installed = folders;
    const std::size_t set = installed.find("hydat=");
    ASSERT_NE(set, std::string::npos) << installed;
    installed.replace(set, installed.find('\n', set) - set, "hydat='" + hydat.string() + "'");
    follow_walkthrough("PATH='" + bin.string() + "':$PATH\n" + installed, commands, shown);
  }
  {
    // The clone is the sources, its build the tests' program, and no tarnex is on the PATH
    // but the one the README's lines put there.
    SCOPED_TRACE("from a clone's build");
    const std::size_t set = clone.find("clone=");
    ASSERT_NE(set, std::string::npos) << clone;
    clone.replace(set, clone.find('\n', set) - set, "clone='" + e2e::source_dir().string() + "'");
    const std::string built = "$clone/build";
    const std::size_t at = clone.find(built);
    ASSERT_NE(at, std::string::npos) << clone;
    ASSERT_NE(clone.find("hydat=$clone/examples/hydat/tinyhydat.sqlite3"), std::string::npos) << clone;
    if (bin != e2e::source_dir() / "build") clone.replace(at, built.size(), "'" + bin.string() + "'");
    follow_walkthrough("PATH=/usr/bin:/bin\n" + folders + clone, commands, shown);
  }
#endif
}

}  // namespace
