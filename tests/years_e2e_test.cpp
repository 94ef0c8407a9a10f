// Whole runs of the program on small model set-ups (tests/fixtures/<case>/setup), compared
// file by file with what each run must leave (tests/fixtures/<case>/expected, stdout.txt).
// run.txt holds the working directory within the set-up, the exit status and the four answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/host.h"
#include "records/durable_file.h"
#include "support/e2e.h"
#include "support/platform.h"

namespace fs = std::filesystem;

namespace {

using e2e::split_lines;

std::set<std::string> files_under(const fs::path& root) {
  std::set<std::string> names;
  if (!fs::exists(root)) return names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) names.insert(fs::relative(e.path(), root).generic_string());
  return names;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Line 9 of an EnSim file carries the clock: only its fixed parts and its length are known.
::testing::AssertionResult creation_date_line(const std::string& line) {
  const std::string pattern = ":CreationDate       dddd-dd-dd  dd:dd";
  if (line.size() != pattern.size()) return ::testing::AssertionFailure() << "line 9: \"" << line << "\"";
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (pattern[k] == 'd' ? !is_digit(line[k]) : line[k] != pattern[k])
      return ::testing::AssertionFailure() << "line 9: \"" << line << "\"";
  return ::testing::AssertionSuccess();
}

// A file the run wrote is compared with the host's line ends; one it had to leave alone (an
// earlier run's file, expected as the set-up holds it) byte for byte.
void expect_same_file(const fs::path& got_path, const fs::path& want_path, const std::string& rel,
                      bool left_alone) {
  const std::string got = e2e::read_file(got_path), want = e2e::read_file(want_path);
  if (left_alone) {
    EXPECT_EQ(got, want) << rel;
    return;
  }
  const bool ensim = rel.ends_with(".tb0") || rel.ends_with(".pt2");
  if (!ensim) {
    EXPECT_EQ(got, e2e::host_text(want)) << rel;
    return;
  }
  std::vector<std::string> g = split_lines(got), w = split_lines(want, "\n");
  EXPECT_TRUE(got.ends_with(rec::kLineEnd)) << rel;
  ASSERT_EQ(g.size(), w.size()) << rel;
  for (std::size_t k = 0; k < g.size(); ++k) {
    if (k == 8)
      EXPECT_TRUE(creation_date_line(g[k])) << rel;
    else
      EXPECT_EQ(g[k], w[k]) << rel << " line " << k + 1;
  }
}

// Each fixture runs on one processor (TARNEX_THREADS=1), with three threads reading the
// station files ahead, and as the program chooses (TARNEX_THREADS empty: one per processor).
class YearsEndToEnd : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(YearsEndToEnd, EveryFileAsExpected) {
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / std::get<0>(GetParam());
  const e2e::RunPlan plan = e2e::read_plan(fixture / "run.txt");
  e2e::TempDir dir;
  fs::copy(fixture / "setup", dir.path, fs::copy_options::recursive);
  // A set-up may hold files of an earlier run: this run's files replace them whole.
  e2e::Result r;
  {
    e2e::ScopedEnv threads("TARNEX_THREADS", std::get<1>(GetParam()));
    r = e2e::run_tarnex(dir.path / plan.cwd, plan.answers);
  }
  EXPECT_EQ(r.exit_code, plan.exit_code) << r.err;

  // Standard error: empty, or the lines of stderr.txt; one that ends in ": " is followed by the
  // system's reason for a failure, which differs from host to host.
  std::vector<std::string> want_err;
  if (fs::exists(fixture / "stderr.txt")) want_err = split_lines(e2e::read_file(fixture / "stderr.txt"), "\n");
  const std::vector<std::string> err = split_lines(r.err);
  ASSERT_EQ(err.size(), want_err.size()) << r.err;
  for (std::size_t k = 0; k < err.size(); ++k) {
    if (want_err[k].ends_with(": "))
      EXPECT_TRUE(err[k].starts_with(want_err[k])) << err[k];
    else
      EXPECT_EQ(err[k], want_err[k]);
  }

  // Standard output from the existence check on; a normal end adds the opening banner again.
  std::vector<std::string> out = split_lines(r.out);
  auto found = std::find_if(out.begin(), out.end(),
                            [](const std::string& l) { return l.find("file found") != std::string::npos; });
  ASSERT_NE(found, out.end()) << r.out;
  const std::size_t banner = static_cast<std::size_t>(found - out.begin());
  std::vector<std::string> tail(found, out.end());
  if (plan.exit_code == 0) {
    const std::size_t box = 19;  // 18 lines of the box and an empty line
    ASSERT_GE(tail.size(), box);
    ASSERT_GE(banner, box);
    EXPECT_TRUE(std::equal(tail.end() - box, tail.end(), out.begin())) << "closing banner";
    tail.resize(tail.size() - box);
  }
  EXPECT_EQ(tail, split_lines(e2e::read_file(fixture / "stdout.txt"), "\n"));

  // Exactly the set-up's files, but those of removed.txt (an earlier run's files the run must
  // remove), and the expected ones: no temporary file is left.
  std::set<std::string> want = files_under(fixture / "setup");
  if (fs::exists(fixture / "removed.txt")) {
    for (const std::string& rel : split_lines(e2e::read_file(fixture / "removed.txt"), "\n")) {
      ASSERT_EQ(want.erase(rel), 1u) << rel << " is not in the set-up";
    }
  }
  const std::set<std::string> produced = files_under(fixture / "expected");
  want.insert(produced.begin(), produced.end());
  EXPECT_EQ(files_under(dir.path), want);
  for (const std::string& rel : produced) {
    if (!fs::exists(dir.path / rel)) continue;
    const fs::path earlier = fixture / "setup" / rel;
    const bool left_alone =
        fs::exists(earlier) && e2e::read_file(earlier) == e2e::read_file(fixture / "expected" / rel);
    expect_same_file(dir.path / rel, fixture / "expected" / rel, rel, left_alone);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YearsEndToEnd,
                         ::testing::Combine(::testing::Values("typical", "gaps", "gap_table_taken", "natural_flow",
                                                              "no_data", "sub_basin_5_2", "lake_3_twice", "choice_2",
                                                              "end_before_start", "missing_release_dir",
                                                              "missing_level_dir", "release_name_taken", "too_wide",
                                                              "year_below_1000", "warn_no_file", "warn_no_record",
                                                              "warn_negative_only", "warn_named_twice", "example",
                                                              "levels_after_header", "levels_as_downloaded",
                                                              "station_month_columns", "station_web_service",
                                                              "station_utf16", "table_semicolons", "table_utf16",
                                                              "table_bare_separators", "table_short_row",
                                                              "table_empty_cell", "table_bare_commas_row",
                                                              "byte_order_marks", "table_without_header",
                                                              "table_without_header_sub_basin", "flow_file_only",
                                                              "flow_file_only_complete", "identifier_lower_case"),
                                            ::testing::Values("1", "3", "")),
                         [](const auto& info) {
                           const std::string threads = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param)) + "_threads_" +
                                  (threads.empty() ? "default" : threads);
                         });

// A table saved as a spreadsheet's "Macintosh" CSV, its lines ended by CR alone, is read as the
// same table with CR LF line ends: the same console, log, yearly files and reports, and one
// warning.
TEST(YearlyFiles, TableWhoseLinesEndInCrAlone) {
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / "typical";
  const std::string table = e2e::read_file(fixture / "setup" / "resrl" / "WSC_data" / "lake_rules.csv");
  ASSERT_EQ(table.find('\r'), std::string::npos);
  struct Saved {
    std::string line_end;
    e2e::TempDir dir;
    e2e::Result r;
  };
  Saved crlf{"\r\n", {}, {}}, cr{"\r", {}, {}};
  for (Saved* s : {&crlf, &cr}) {
    fs::copy(fixture / "setup", s->dir.path, fs::copy_options::recursive);
    std::string saved;
    for (const char c : table) saved += c == '\n' ? s->line_end : std::string(1, c);
    e2e::write_file(s->dir.path / "resrl" / "WSC_data" / "lake_rules.csv", saved);
    s->r = e2e::run_tarnex(s->dir.path / "resrl" / "WSC_data", "n\n2004\n2005\n1\n");
    EXPECT_EQ(s->r.exit_code, 0) << s->r.err;
  }
  EXPECT_EQ(cr.r.out, crlf.r.out);
  EXPECT_EQ(e2e::lf_text(cr.r.err),
            "tarnex: warning: lake_rules.csv: its lines end in CR alone (a spreadsheet's \"Macintosh\" CSV), read as "
            "lines all the same; save lake_rules.csv as \"CSV UTF-8\" for other programs\n" +
                e2e::lf_text(crlf.r.err));
  EXPECT_EQ(files_under(cr.dir.path), files_under(crlf.dir.path));
  for (const std::string& rel : files_under(fixture / "expected")) {
    std::vector<std::string> got = split_lines(e2e::read_file(cr.dir.path / rel)),
                             want = split_lines(e2e::read_file(crlf.dir.path / rel));
    if (rel.ends_with(".tb0") || rel.ends_with(".pt2")) {
      ASSERT_GT(got.size(), 8u) << rel;
      ASSERT_GT(want.size(), 8u) << rel;
      got[8] = want[8];  // the clock
    }
    EXPECT_EQ(got, want) << rel;
  }
}

// Windows reaches a path of more than 259 characters only when long paths are turned on, and a
// temporary file's name is longer than its file's: a set-up deep enough that the yearly file's
// full path fits and its temporary file's does not still gets its yearly files.
TEST(YearlyFiles, TemporaryFilePastTheWindowsPathLimit) {
#ifndef _WIN32
  GTEST_SKIP() << "POSIX hosts have no limit on a path's length that a temporary file's name passes";
#else
  e2e::TempDir dir;
  // The temporary file's name adds ".~tarnex-", the machine's tag, "-", at least one digit of
  // the process id and ".tmp" to the file's: the yearly file's full path is made that much
  // less one within the limit.
  const std::size_t ending = 9 + machine_tag(host::machine_name()).size() + 1 + 1 + 4;
  const std::size_t yearly = host::kWindowsPathLimit + 1 - ending;
  const std::string tail = "\\resrl\\20040101_rel.tb0";
  fs::path root = fs::absolute(dir.path);
  ASSERT_LT(root.string().size() + tail.size() + 2, yearly);
  while (root.string().size() + tail.size() < yearly) {
    const std::size_t room = yearly - tail.size() - root.string().size();
    root /= std::string(room > 61 ? 60 : room - 1, 'd');
  }
  ASSERT_EQ(root.string().size() + tail.size(), yearly) << root.string();
  const fs::path wsc = root / "resrl" / "WSC_data";
  fs::create_directories(wsc);
  fs::create_directories(root / "level");
  e2e::write_file(wsc / "lake_rules.csv", "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n"
                                          "-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250,10\n");
  // No station file: with a short machine name its path (in the working folder, deeper than the
  // yearly files) would pass the limit itself; the lake's days are -1 and no report is written.
  const e2e::Result r = e2e::run_tarnex(wsc, "n\n2004\n2004\n1\n");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(files_under(root), (std::set<std::string>{"level/20040101_ill.pt2", "resrl/20040101_rel.tb0",
                                                      "resrl/WSC_data/Tarnex_info.txt", "resrl/WSC_data/lake_rules.csv"}));
  EXPECT_EQ(split_lines(e2e::read_file(root / "resrl" / "20040101_rel.tb0")).size(), 36u);
#endif
}

// A yearly file of an earlier run that another program holds open (a viewer, a spreadsheet)
// is kept as it was, and the run ends with a report that names it: no file is half replaced
// and no temporary file stays.
TEST(YearlyFiles, FileHeldOpenElsewhereIsKept) {
#ifndef _WIN32
  GTEST_SKIP() << "a POSIX host replaces a file that another program holds open";
#else
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / "typical";
  e2e::TempDir dir;
  fs::copy(fixture / "setup", dir.path, fs::copy_options::recursive);
  const fs::path earlier = dir.path / "resrl" / "20040101_rel.tb0";
  const std::string before = e2e::read_file(earlier);
  e2e::Result r;
  {
    e2e::HeldOpen held(earlier);
    r = e2e::run_tarnex(dir.path / "resrl" / "WSC_data", "n\n2004\n2005\n1\n");
  }
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, e2e::host_text("tarnex: cannot replace ..\\..\\resrl\\20040101_rel.tb0: it is in use by another "
                                  "program; the earlier file is kept (close it there and run again)\n"));
  EXPECT_EQ(e2e::read_file(earlier), before);
  std::set<std::string> want = files_under(fixture / "setup");
  want.insert("resrl/WSC_data/Tarnex_info.txt");
  EXPECT_EQ(files_under(dir.path), want);
#endif
}

// A run killed from outside leaves its temporary file (name.~tarnex-HOST-PID.tmp) beside the
// final one. The next run that writes that name removes this machine's whose process has ended,
// and those of earlier versions (name.tmpPID, name.tmp-HOST-PID), which beside a yearly file or
// report (names Tarnex alone gives) are surely theirs; it leaves the one of a run still writing
// (this test's own process stands for it) and every other file. Another machine's process ids
// mean nothing here (two machines on one network drive): its temporary file goes only once a
// day old.
TEST(YearlyFiles, TemporaryFilesOfEndedRunsAreRemoved) {
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / "typical";
  e2e::TempDir dir;
  fs::copy(fixture / "setup", dir.path, fs::copy_options::recursive);
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  const std::string ended = std::to_string(e2e::run_tarnex(wsc, "", {"--version"}).process_id);
  const std::string running = std::to_string(host::process_id());
  const std::string tag = machine_tag(host::machine_name());
  ASSERT_NE(tag, "other-machine");
  const auto ours = [](const std::string& machine, const std::string& process) {
    return ".~tarnex-" + machine + "-" + process + ".tmp";
  };
  const std::string here = ".tmp-" + tag + "-", other = ".tmp-other-machine-";
  struct Leftover {
    std::string rel;
    bool day_old;
    bool removed;
  };
  const std::vector<Leftover> leftovers = {
      {"resrl/20040101_rel.tb0" + ours(tag, ended), false, true},
      {"level/20040101_ill.pt2" + ours(tag, ended), false, true},
      {"resrl/WSC_data/Tarnex_gaps.csv" + ours(tag, ended), false, true},
      {"level/20050101_ill.pt2" + ours("other-machine", ended), true, true},
      {"resrl/20040101_rel.tb0" + ours("other-machine", ended), false, false},
      {"resrl/20050101_rel.tb0" + ours("other-machine", running), false, false},
      {"level/20040101_ill.pt2" + ours(tag, running), true, false},
      {"resrl/19990101_rel.tb0" + ours(tag, ended), false, false},  // a name this run does not write
      {"resrl/WSC_data/Tarnex_info.txt" + ours(tag, ended), false, false},  // the log is no yearly file
      // Earlier versions' forms, as a person might name a copy too: beside a yearly file, runs'.
      {"resrl/20050101_rel.tb0.tmp" + ended, false, true},
      {"resrl/20040101_rel.tb0" + here + ended, false, true},
      {"resrl/WSC_data/Tarnex_gaps.svg" + here + ended, false, true},
      {"level/20040101_ill.pt2" + other + ended, true, true},
      {"level/20050101_ill.pt2.tmp-2023-12", true, true},
      {"resrl/20040101_rel.tb0" + other + ended, false, false},
      {"resrl/20040101_rel.tb0.tmp" + running, false, false},
      // Forms no run writes.
      {"resrl/20040101_rel.tb0.tmp", true, false},
      {"resrl/20040101_rel.tb0.tmp0" + ended, true, false},
      {"resrl/20040101_rel.tb0.tmp-" + ended, true, false},
      {"resrl/20040101_rel.tb0.tmp--" + ended, true, false},
      {"resrl/20040101_rel.tb0.tmp-other_machine-" + ended, true, false},
      {"resrl/20040101_rel.tb0" + other + "0" + ended, true, false},
      {"resrl/20040101_rel.tb0" + here + ended + ".old", true, false},
      {"resrl/20040101_rel.tb0.bak" + ended, true, false},
      {"resrl/20040101_rel.tb0.~tarnex-" + ended + ".tmp", true, false},
      {"resrl/20040101_rel.tb0.~tarnex-" + tag + "-" + ended, true, false},
      {"resrl/20040101_rel.tb0.~tarnex-" + tag + "-0" + ended + ".tmp", true, false},
      {"resrl/20040101_rel.tb0" + ours(tag, ended) + ".old", true, false},
      {"resrl/20040101_rel.tb0" + ours("other_machine", ended), true, false},
  };
  const auto day_ago = fs::file_time_type::clock::now() - std::chrono::hours(25);
  for (const Leftover& f : leftovers) {
    e2e::write_file(dir.path / f.rel, "left by another run\n");
    if (f.day_old) fs::last_write_time(dir.path / f.rel, day_ago);
  }

  const e2e::Result r = e2e::run_tarnex(wsc, "n\n2004\n2005\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::set<std::string> want = files_under(fixture / "setup");
  for (const std::string& rel : files_under(fixture / "expected")) want.insert(rel);
  for (const Leftover& f : leftovers) {
    EXPECT_EQ(fs::exists(dir.path / f.rel), !f.removed) << f.rel;
    if (!f.removed) want.insert(f.rel);
  }
  EXPECT_EQ(files_under(dir.path), want);
}

}  // namespace
