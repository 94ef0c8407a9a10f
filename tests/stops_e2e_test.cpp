// Every stop a set-up can provoke tells its cause on standard error, in one line, under --quiet
// too: a script that sends standard output away, with its 45 lines of banner and questions,
// still keeps why the run stopped. Standard output is as without the line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/platform.h"

namespace fs = std::filesystem;

namespace {

// These options answer the questions of a run, so the tests below pass an empty standard input.
// The first year, 2004, is why the expected messages name files that start with 20040101.
const std::vector<std::string> kAnswers = {"--natural-flows", "n", "--years", "2004-2005", "--rules", "1"};

std::string rules_line(int k) {
  const std::string rules = e2e::read_file(e2e::source_dir() / "examples" / "setup" / "resrl" / "WSC_data" /
                                           "lake_rules.csv");
  return e2e::split_lines(rules, "\n").at(static_cast<std::size_t>(k));
}

// Each case damages its own copy of the example set-up, runs Tarnex there and checks three things:
// exit code 1, the last line of standard output and the only line of standard error. To add a
// stop, add a row to the table; the loop needs no change.
TEST(Stops, EachSaysItsCauseOnStandardError) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& setup, const fs::path& wsc)> change;  // to the example's set-up
    std::string stop;  // the last line of standard output
    std::string err;   // the one line of standard error; ending in ": ", what it starts with
    std::vector<std::string> args = kAnswers;
    // In bytes. The case that sets it uses 512ll << 20 = 536870912, which is 512 MB and well under
    // the 1265 MB its message asks for.
    long long memory = -1;  // a limit on the address space, or none
    const char* cwd = "resrl/WSC_data";  // the working directory within the set-up, after the change
  };
  // Compared character for character, so the backslashes belong to the expected message on every
  // host. Seen from resrl/WSC_data, two levels up is the set-up folder.
  const std::string resrl_2004 = "..\\..\\resrl\\20040101_rel.tb0";
  const std::vector<Case> cases = {
      {"the rules table is a folder",
       [](const fs::path&, const fs::path& wsc) {
         // The file has to go first, since a folder cannot be created under a name that a file
         // holds.
         fs::remove(wsc / "lake_rules.csv");
         fs::create_directory(wsc / "lake_rules.csv");
       },
       "program aborted @ 166",
       "tarnex: stopped: lake_rules.csv is there but cannot be read: " + std::string(std::strerror(EISDIR)) +
           "; it must be a file Tarnex may read"},
      {"a thousand lakes",
       [](const fs::path&, const fs::path& wsc) {
         std::string table = rules_line(0) + "\n";
         // One row more than the 999 allowed. The rows are all the same, because only their count
         // matters to this stop.
         for (int k = 0; k < 1000; ++k) table += rules_line(1) + "\n";
         e2e::write_file(wsc / "lake_rules.csv", table);
       },
       "Program aborted: too many lakes",
       "tarnex: stopped: lake_rules.csv lists 1000 lakes; the yearly files hold at most 999: split the table"},
      {"a row that cannot be read (its line as before)",
       [](const fs::path&, const fs::path& wsc) {
         std::string row = rules_line(2);
         row.replace(row.find(",2,"), 3, ",1.5,");
         e2e::write_file(wsc / "lake_rules.csv", rules_line(0) + "\n" + rules_line(1) + "\n" + row + "\n" +
                                                     rules_line(3) + "\n" + rules_line(4) + "\n");
       },
       "Tarnex aborted at line 264", "tarnex: lake_rules.csv, line 3: "},
      {"a list line that is no lake number (its line as before)",
       [](const fs::path&, const fs::path& wsc) { e2e::write_file(wsc / "sub_basin_lakes.txt", "1\n5\n"); },
       "Program aborted: bad sub_basin_lakes.txt",
       "tarnex: sub_basin_lakes.txt, line 2: \"5\": not a lake number from 1 to 4; start each line with the number "
       "of a row of the rules table"},
      {"a list longer than the table",
       [](const fs::path&, const fs::path& wsc) { e2e::write_file(wsc / "sub_basin_lakes.txt", "1\n2\n3\n4\n1\n"); },
       "Program aborted: bad sub_basin_lakes.txt",
       "tarnex: stopped: sub_basin_lakes.txt, line 5: \"1\" is one lake more than the 4 lakes of the rules table; "
       "the list names at most as many lakes as the table has rows"},
      {"no release folder",
       [](const fs::path& setup, const fs::path&) {
         // The station-data folder under another parent, which has no release folder.
         fs::create_directories(setup / "model");
         fs::rename(setup / "resrl" / "WSC_data", setup / "model" / "WSC_data");
         fs::remove_all(setup / "resrl");
       },
       "in write_r2c @ 83",
       "tarnex: stopped: cannot write " + resrl_2004 + ": " + std::string(std::strerror(ENOENT)) +
           "; the folder ..\\..\\resrl\\ is missing: create it (two levels above the working directory), or run "
           "Tarnex in the station-data folder of a set-up that has it",
       kAnswers, -1, "model/WSC_data"},
      {"no level folder", [](const fs::path& setup, const fs::path&) { fs::remove_all(setup / "level"); },
       "in write_r2c @ 83",
       "tarnex: stopped: cannot write ..\\..\\level\\20040101_ill.pt2: " + std::string(std::strerror(ENOENT)) +
           "; the folder ..\\..\\level\\ is missing: create it (two levels above the working directory), or run "
           "Tarnex in the station-data folder of a set-up that has it"},
      {"a folder with the release file's name",
       [](const fs::path& setup, const fs::path&) { fs::create_directory(setup / "resrl" / "20040101_rel.tb0"); },
       "in write_r2c @ 83",
       "tarnex: stopped: cannot write " + resrl_2004 + ": " + std::string(std::strerror(EISDIR)) +
           "; a folder has that name: remove or rename it"},
      {"the values too large for the memory", [](const fs::path&, const fs::path&) {},
       "Warning: error with allocation of outarray ",
       "tarnex: stopped: not enough memory for the values of 9000 years x 4 lakes (1265 MB): run fewer years at a "
       "time",
       {"--natural-flows", "n", "--years", "1000-9999", "--rules", "1"}, 512ll << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only a case with a memory limit can be skipped here; the others run on every host and in
    // every build.
    if (c.memory >= 0) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
      continue;  // a sanitizer's shadow memory needs more address space than any such limit leaves
#else
      if (!e2e::has_surroundings()) continue;  // no limit on the address space on this host
#endif
    }
    // Made anew in each pass and removed at its end, so no case sees the changes of another.
    e2e::TempDir dir;
    fs::copy(e2e::source_dir() / "tests" / "fixtures" / "example" / "setup", dir.path, fs::copy_options::recursive);
    // The change is given the station-data folder where the fixture has it; the run below starts
    // in c.cwd, which differs when the change moves that folder.
    c.change(dir.path, dir.path / "resrl" / "WSC_data");
    const fs::path wsc = dir.path / c.cwd;
    std::vector<std::string> args = {"--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::Result r;
    // A limit has to go through run_program_in, which takes the surroundings; the other cases use
    // the plain helper.
    if (c.memory >= 0) {
      e2e::Surroundings around;
      around.max_memory_bytes = c.memory;
      r = e2e::run_program_in(TARNEX_BINARY, args, wsc, "", around);
    } else {
      r = e2e::run_tarnex(wsc, "", args);
    }
    EXPECT_EQ(r.exit_code, 1) << r.err;
    const std::vector<std::string> out = e2e::split_lines(r.out), lines = e2e::split_lines(r.err);
    // An ASSERT, since back() on an empty vector is undefined. It ends the whole test, so later
    // cases do not run after it fails.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), c.stop);
    // One line exactly: a second message fails the case, and lines[0] below needs at least one.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    if (c.err.ends_with(": "))
      EXPECT_TRUE(lines[0].starts_with(c.err)) << lines[0];
    else
      EXPECT_EQ(lines[0], c.err);
  }
}

// A read-only file of an earlier run is not replaced behind its owner's back.
TEST(Stops, ReadOnlyYearlyFileSaysWhatToDo) {
  // Where the write bits do not bind the process, the run would overwrite the file and the stop
  // could not be provoked.
  if (e2e::ignores_read_only_files()) GTEST_SKIP() << "this process writes read-only files (root)";
  e2e::TempDir dir;
  fs::copy(e2e::source_dir() / "tests" / "fixtures" / "example" / "setup", dir.path, fs::copy_options::recursive);
  const fs::path earlier = dir.path / "resrl" / "20040101_rel.tb0";
  e2e::write_file(earlier, "an earlier run's file\n");
  // Write permission is taken from owner, group and others alike. TempDir gives it back to the
  // owner before it deletes the folder.
  fs::permissions(earlier, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const e2e::Result r = e2e::run_tarnex(dir.path / "resrl" / "WSC_data", "", kAnswers);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(e2e::lf_text(r.err), "tarnex: stopped: cannot write ..\\..\\resrl\\20040101_rel.tb0: " +
                                     std::string(std::strerror(EACCES)) +
                                     "; the file or its folder may not be written: make them writable\n");
  // The old text must survive in full: a run that emptied the file before it stopped would fail
  // here.
  EXPECT_EQ(e2e::read_file(earlier), "an earlier run's file\n");
}

}  // namespace
