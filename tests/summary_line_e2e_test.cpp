// A person watching a run (standard error a terminal) gets one line at the end of a completed
// run: the years, the lakes, the lake-days without a value and the report that lists them.
// Redirected, standard error gets nothing new, so scripts and the piped run compare as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

TEST(SummaryLine, OnATerminalOnlyAfterACompletedRun) {
  if (!e2e::has_surroundings()) GTEST_SKIP() << "no pseudo-terminal on this host";
  struct Case {
    const char* fixture;
    std::vector<std::string> args;
    std::string err;  // standard error on the terminal
    int status = 0;
    std::string input = "";  // the answers the options leave
  };
  const std::vector<std::string> years = {"--years", "2004-2005", "--rules", "1"};
  auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), years.begin(), years.end());
    return first;
  };
  const std::vector<Case> cases = {
      // 165 of 2193 lake-days without a value: the missing days of Tarnex_gaps.csv.
      {"example", with({"--natural-flows", "n"}),
       "tarnex: done: 2004 to 2005, 3 lakes, 165 of 2193 lake-days without a value (Tarnex_gaps.csv)\n"},
      {"example", with({"--quiet", "--natural-flows", "n"}),
       "tarnex: done: 2004 to 2005, 3 lakes, 165 of 2193 lake-days without a value (Tarnex_gaps.csv)\n"},
      {"example", with({"--natural-flows", "y"}),
       "tarnex: done: 2004 to 2005, 3 lakes, natural flows (no daily rows, no gap report)\n"},
      {"no_data", {"--natural-flows", "n", "--years", "2004", "--rules", "1"},
       "tarnex: warning: no lake has a value on any day of 2004; the release files carry no daily rows\n"
       "tarnex: done: 2004, 2 lakes, no value on any day (no daily rows, no gap report)\n"},
      {"example", {"--natural-flows", "n", "--rules", "1"},
       "tarnex: warning: the last year, 2004, is before the first, 2005: no yearly file was written; give the first "
       "year first\n"
       "tarnex: done: no year written (the last year, 2004, is before the first, 2005)\n",
       0, "2005\n2004\n"},
      // A stop ends with its cause, and no summary.
      {"missing_level_dir", with({"--natural-flows", "n"}),
       "tarnex: stopped: cannot write ..\\..\\level\\20040101_ill.pt2: ", 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(c.fixture + (": " + shown));
    const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / c.fixture;
    const e2e::RunPlan plan = e2e::read_plan(fixture / "run.txt");
    e2e::TempDir on_terminal, on_file;
    fs::copy(fixture / "setup", on_terminal.path, fs::copy_options::recursive);
    fs::copy(fixture / "setup", on_file.path, fs::copy_options::recursive);
    e2e::Surroundings terminal;
    terminal.terminal_error = true;
    const e2e::Result watched =
        e2e::run_program_in(TARNEX_BINARY, c.args, on_terminal.path / plan.cwd, c.input, terminal);
    const e2e::Result piped = e2e::run_tarnex(on_file.path / plan.cwd, c.input, c.args);
    EXPECT_EQ(watched.exit_code, c.status);
    if (c.err.ends_with(": "))
      EXPECT_TRUE(watched.err.starts_with(c.err)) << watched.err;
    else
      EXPECT_EQ(watched.err, e2e::host_text(c.err));
    // Redirected: the same but for the summary line, which is always the last.
    std::string without_summary = watched.err;
    if (c.status == 0) {
      const std::size_t last = without_summary.rfind("tarnex: done: ");
      ASSERT_NE(last, std::string::npos);
      without_summary.erase(last);
    }
    EXPECT_EQ(piped.err, without_summary);
    EXPECT_EQ(piped.out, watched.out);
  }
}

}  // namespace
