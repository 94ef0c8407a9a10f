// The command line on the real binary: the answers as options give what the same answers piped
// in give, byte for byte; -C; --quiet; refused arguments change nothing; help for each command.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

fs::path fixture_dir(const std::string& name) { return e2e::source_dir() / "tests" / "fixtures" / name; }

e2e::RunPlan plan_of(const std::string& fixture) { return e2e::read_plan(fixture_dir(fixture) / "run.txt"); }

// Every file under root with its content; line 9 of an EnSim file (the clock) taken out.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    std::string content = e2e::read_file(e.path());
    if (rel.ends_with(".tb0") || rel.ends_with(".pt2")) {
      std::size_t at = 0;
      for (int line = 1; line < 9 && at != std::string::npos; ++line) at = content.find('\n', at) + 1;
      const std::size_t end = content.find('\n', at);
      if (at != 0 && end != std::string::npos) content.erase(at, end - at);
    }
    files[rel] = content;
  }
  return files;
}

struct Outcome {
  e2e::Result result;
  std::map<std::string, std::string> files;
};

// The fixture's set-up copied to a new directory and run there (from within the set-up's
// station-data folder, or from the copy's root when from_root).
Outcome run_on(const std::string& fixture, const std::string& input, const std::vector<std::string>& args,
               bool from_root = false) {
  e2e::TempDir dir;
  fs::copy(fixture_dir(fixture) / "setup", dir.path, fs::copy_options::recursive);
  const e2e::RunPlan plan = plan_of(fixture);
  Outcome o;
  o.result = e2e::run_tarnex(from_root ? dir.path : dir.path / plan.cwd, input, args);
  o.files = tree(dir.path);
  return o;
}

void expect_same(const Outcome& got, const Outcome& want) {
  EXPECT_EQ(got.result.exit_code, want.result.exit_code);
  EXPECT_EQ(got.result.out, want.result.out);
  EXPECT_EQ(got.result.err, want.result.err);
  EXPECT_EQ(got.files.size(), want.files.size());
  for (const auto& [rel, content] : want.files) {
    auto it = got.files.find(rel);
    if (it == got.files.end()) {
      ADD_FAILURE() << rel << " missing";
      continue;
    }
    EXPECT_EQ(it->second, content) << rel;
  }
}

std::vector<std::string> all_four(const std::string& answers) {
  std::istringstream in(answers);
  std::string natural, first, last, rules;
  in >> natural >> first >> last >> rules;
  return {"--natural-flows", natural, "--years", first == last ? first : first + "-" + last, "--rules", rules};
}

// The answers as options against the same answers piped in: whole console, standard error,
// exit status and every file of the set-up after the run. The answers are taken before any
// thread starts, so the default thread setting serves.
TEST(AnswerOptions, EqualThePipedRun) {
  for (const char* fixture : {"example", "natural_flow", "choice_2", "lake_3_twice", "missing_release_dir"}) {
    SCOPED_TRACE(fixture);
    const e2e::RunPlan plan = plan_of(fixture);
    const Outcome piped = run_on(fixture, plan.answers, {});
    EXPECT_NE(piped.result.out, "");
    expect_same(run_on(fixture, "", all_four(plan.answers)), piped);
  }
}

// Options for some answers, the rest piped, in the dialogue's order; with all four given,
// standard input is never read.
TEST(AnswerOptions, PartlyGivenEqualTheWholePipedRun) {
  struct Case {
    const char* fixture;
    std::string piped;  // the answers of the reference run
    std::vector<std::string> args;
    std::string input;  // standard input of the run with options
  };
  const std::string choice_2 = plan_of("choice_2").answers;
  const std::string first_three = choice_2.substr(0, choice_2.rfind('\n', choice_2.size() - 2) + 1);
  ASSERT_EQ(choice_2.substr(first_three.size()), "2\n");
  const std::vector<Case> cases = {
      {"choice_2", choice_2, {"--rules", "2"}, first_three},
      {"example", "n\n2004\n2004\n1\n", {"--years", "2004"}, "n\n1\n"},
      {"example", "y\n2004\n2005\n1\n", {"--natural-flows=y", "--rules=1"}, "2004\n2005\n"},
      // A word as the dialogue takes it: its first letter, in any letter case.
      {"example", "Yes\n2004\n2005\n1\n", {"--natural-flows", "Yes"}, "2004\n2005\n1\n"},
      {"example", "No\n2004\n2005\n1\n", {"--natural-flows=No", "--years", "2004-2005"}, "1\n"},
      {"example", "n\n2004\n2005\n1\n", all_four("n 2004 2005 1"), "x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture + (" " + c.input));
    expect_same(run_on(c.fixture, c.input, c.args), run_on(c.fixture, c.piped, {}));
  }
}

// -C: the run works in the set-up's station-data folder, started from the set-up's root.
TEST(AnswerOptions, DirectoryOptionRunsThereFromElsewhere) {
  const e2e::RunPlan plan = plan_of("example");
  const Outcome piped = run_on("example", plan.answers, {});
  for (const char* option : {"-C", "--directory"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {option, plan.cwd};
    for (const std::string& a : all_four(plan.answers)) args.push_back(a);
    expect_same(run_on("example", "", args, true), piped);
  }
  // --directory=DIR with the answers piped.
  expect_same(run_on("example", plan.answers, {"--directory=" + plan.cwd}, true), piped);
}

// --quiet: nothing on standard output when the run completes; the whole console when it stops.
TEST(AnswerOptions, QuietShowsTheConsoleOnlyWhenTheRunFails) {
  for (const char* fixture : {"example", "missing_release_dir"}) {
    SCOPED_TRACE(fixture);
    const e2e::RunPlan plan = plan_of(fixture);
    Outcome piped = run_on(fixture, plan.answers, {});
    const Outcome quiet = run_on(fixture, plan.answers, {"--quiet"});
    if (piped.result.exit_code == 0) piped.result.out.clear();
    expect_same(quiet, piped);
  }
  const Outcome stopped = run_on("missing_release_dir", "", {"--quiet", "--years", "2004-2005", "--rules", "1",
                                                             "--natural-flows", "n"});
  EXPECT_EQ(stopped.result.exit_code, 1);
  EXPECT_NE(stopped.result.out.find("ios =  2"), std::string::npos) << stopped.result.out;
}

// --strict: a run that gave a warning ends with status 3, its files and lines as without it; a
// quiet one then shows its console, as a stop does. Without a warning nothing changes.
TEST(AnswerOptions, StrictEndsWithStatus3OnAWarning) {
  for (const char* fixture : {"example", "warn_no_file"}) {
    SCOPED_TRACE(fixture);
    const e2e::RunPlan plan = plan_of(fixture);
    Outcome want = run_on(fixture, plan.answers, {});
    const bool warned = std::string(fixture) == "warn_no_file";
    ASSERT_EQ(want.result.exit_code, 0);
    ASSERT_EQ(want.result.err.empty(), !warned) << want.result.err;
    if (warned) want.result.exit_code = 3;
    expect_same(run_on(fixture, plan.answers, {"--strict"}), want);
    // With --quiet: the console held back when nothing was warned of, shown whole when a warning
    // fails the run.
    if (!warned) want.result.out.clear();
    expect_same(run_on(fixture, plan.answers, {"--quiet", "--strict"}), want);
  }
}

// Under -C every line on standard error, warnings and stops among them, keeps its beginning and
// names the folder, as the import's lines do; everything else is as in the folder itself.
TEST(AnswerOptions, UnderDirectoryEveryLineNamesTheFolder) {
  for (const char* fixture : {"warn_no_file", "missing_release_dir", "table_bare_separators"}) {
    SCOPED_TRACE(fixture);
    const e2e::RunPlan plan = plan_of(fixture);
    Outcome want = run_on(fixture, plan.answers, {});
    ASSERT_NE(want.result.err, "");
    std::string named;
    for (const std::string& line : e2e::split_lines(want.result.err)) {
      std::size_t at = std::string("tarnex: ").size();
      for (const char* word : {"warning: ", "stopped: "})
        if (line.compare(at, std::string(word).size(), word) == 0) at += std::string(word).size();
      named += line.substr(0, at) + "in '" + plan.cwd + "': " + line.substr(at) + "\n";
    }
    want.result.err = e2e::host_text(named);
    expect_same(run_on(fixture, plan.answers, {"-C", plan.cwd}, true), want);
  }
}

// Refused before anything is read or written: exit 2, one line, nothing on standard output, the
// set-up as it was (no log, no yearly file).
TEST(AnswerOptions, RefusedArgumentsChangeNothing) {
  const std::string see = "; see tarnex --help\n";
  const std::string years = "tarnex: --years takes FIRST-LAST or YEAR (years 1000 to 9999, FIRST not after LAST), not ";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--years", "2005-2004"}, years + "'2005-2004'" + see},
      // Four digits each: the years a yearly file's name holds.
      {{"--years", "999"}, years + "'999'" + see},
      {{"--years", "10000"}, years + "'10000'" + see},
      {{"--years", "2004-20005"}, years + "'2004-20005'" + see},
      {{"--years", "0999-1000"}, years + "'0999-1000'" + see},
      {{"--yeras", "2004-2005"}, "tarnex: unknown option '--yeras'" + see},
      {{"2004"}, "tarnex: unexpected argument '2004'" + see},
      {{"--rules", "1", "--rules", "2"}, "tarnex: --rules given twice" + see},
      {{"--natural-flows", "yeah"}, "tarnex: --natural-flows takes y, yes, n or no, not 'yeah'" + see},
      {{"--rules", "1", "import", "Hydat.sqlite3"}, "tarnex: --rules is an option of the run, not of tarnex import" + see},
      {{"import"}, "tarnex: import: no SOURCE given (a HYDAT database or a CSV download); usage: tarnex import "
                   "[-C DIR] [--strict] [--rules 1|2] [--fill] [--replace] SOURCE...\n"},
      {{"-C", "no_such_folder", "--years", "2004"},
       "tarnex: cannot enter directory 'no_such_folder': No such file or directory\n"},
      {{"-C", "lake_rules.csv"}, "tarnex: cannot enter directory 'lake_rules.csv': Not a directory\n"},
      {{"stations", "Hydat.sqlite3", "--add", "05QA002", "--name", "lake"},
       "tarnex: stations: --add takes identifiers only, not --name; usage: tarnex stations HYDAT [ID...] [--name "
       "TEXT] [--province XX] [--near LAT,LON [--km N]] [--csv], or tarnex [-C DIR] stations HYDAT --add [--rules "
       "1|2] ID...\n"},
  };
  const e2e::RunPlan plan = plan_of("example");
  for (const auto& [args, line] : cases) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    e2e::TempDir dir;
    fs::copy(fixture_dir("example") / "setup", dir.path, fs::copy_options::recursive);
    const auto before = tree(dir.path);
    const e2e::Result r = e2e::run_tarnex(dir.path / plan.cwd, plan.answers, args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(e2e::lf_text(r.err), line);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(tree(dir.path), before);
  }
}

// Help for each command, wherever -h or --help stands before "--": exit 0, nothing read or
// written, whatever else the line holds.
TEST(AnswerOptions, HelpForEachCommand) {
  const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
      {{"-h"}, "usage: tarnex [-C DIR]"},
      {{"--help", "--version"}, "usage: tarnex [-C DIR]"},
      {{"help"}, "usage: tarnex [-C DIR]"},
      {{"--years", "2005-2004", "--help"}, "usage: tarnex [-C DIR]"},
      {{"help", "import"}, "usage: tarnex import [-C DIR]"},
      {{"import", "-h"}, "usage: tarnex import [-C DIR]"},
      {{"-C", "elsewhere", "import", "Hydat.sqlite3", "--help"}, "usage: tarnex import [-C DIR]"},
      {{"help", "stations"}, "usage: tarnex stations HYDAT [ID...]"},
      {{"stations", "Hydat.sqlite3", "--add", "05QA002", "--help"}, "usage: tarnex stations HYDAT [ID...]"},
  };
  for (const auto& [args, start] : cases) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    e2e::TempDir dir;
    e2e::write_file(dir.path / "lake_rules.csv", "header\n");
    const e2e::Result r = e2e::run_tarnex(dir.path, "n\n2004\n2005\n1\n", args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.rfind(start, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(e2e::names_in(dir.path), std::set<std::string>{"lake_rules.csv"});
  }
  e2e::TempDir dir;
  e2e::Result version = e2e::run_tarnex(dir.path, "", {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out,
            e2e::host_text("tarnex " TARNEX_VERSION "\nIts files and messages follow version 6 (May 25, 2016).\n"
                           "tarnex import reads HYDAT with SQLite " + e2e::sqlite_library_version() + ".\n"));
}

// Help and the version are all these commands give: when standard output cannot take them (a
// full disk), they fail with one line saying so.
TEST(AnswerOptions, HelpAndVersionThatCannotBeWrittenFail) {
  if (!e2e::has_surroundings() || !fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  const std::string full = std::strerror(ENOSPC);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--help"}, "tarnex: cannot write the help to standard output: " + full + "\n"},
      {{"help", "import"}, "tarnex: cannot write the help to standard output: " + full + "\n"},
      {{"help", "stations"}, "tarnex: cannot write the help to standard output: " + full + "\n"},
      {{"--version"}, "tarnex: cannot write the version to standard output: " + full + "\n"},
  };
  for (const auto& [args, line] : cases) {
    SCOPED_TRACE(args[0]);
    e2e::TempDir dir;
    e2e::Surroundings around;
    around.standard_output = "/dev/full";
    const e2e::Result r = e2e::run_program_in(TARNEX_BINARY, args, dir.path, "", around);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, line);
  }
}

std::string man_page_text() { return e2e::read_file(e2e::source_dir() / "cmake" / "tarnex.1.in"); }

// A manual page's roff as a reader sees it: "\-" is '-', font changes and macros are no text.
std::string roff_shown(const std::string& man) {
  std::string shown;
  for (std::size_t k = 0; k < man.size(); ++k) {
    if (man.compare(k, 2, "\\-") == 0) {
      shown += '-';
      ++k;
    } else if (man.compare(k, 2, "\\f") == 0) {
      k += 2;
    } else {
      shown += man[k];
    }
  }
  for (const char* macro : {"\n.B ", "\n.BR ", "\n.I ", "\n.IR ", "\n.RI ", "\n.TP\n"}) {
    for (std::size_t at = shown.find(macro); at != std::string::npos; at = shown.find(macro, at))
      shown.replace(at, std::string(macro).size(), " ");
  }
  std::erase(shown, '"');
  return shown;
}

// Every file Tarnex writes is named by the help of the command that writes it and by the manual
// page: the yearly files, the log, the gap report and both pictures, the import's station files
// and the table tarnex stations --add writes.
TEST(AnswerOptions, HelpAndManualPageNameEveryFileWritten) {
  e2e::TempDir dir;
  const std::string run = e2e::run_tarnex(dir.path, "", {"--help"}).out;
  const std::string import = e2e::run_tarnex(dir.path, "", {"help", "import"}).out;
  const std::string stations = e2e::run_tarnex(dir.path, "", {"help", "stations"}).out;
  const std::string man = roff_shown(man_page_text());
  const std::vector<std::pair<const std::string*, std::vector<const char*>>> helps = {
      {&run,
       {"yyyy0101_rel.tb0", "yyyy0101_ill.pt2", "Tarnex_info.txt", "Tarnex_gaps.csv", "Tarnex_gaps.svg",
        "Tarnex_releases.svg"}},
      {&import, {"ID_Daily_Flow_ts.csv", "Flow_ID.csv"}},
      {&stations, {"lake_rules.csv", "lake_rules_vantu.csv"}},
  };
  for (const auto& [help, files] : helps)
    for (const char* file : files) {
      EXPECT_NE(help->find(file), std::string::npos) << file << " in the help:\n" << *help;
      EXPECT_NE(man.find(file), std::string::npos) << file << " in the manual page";
    }
}

// Each option is spelled alike, with the same value form, in --help, the manual page's OPTIONS
// section and the README's pages.
TEST(AnswerOptions, EachOptionDocumentedAlike) {
  e2e::TempDir dir;
  const std::string help = e2e::lf_text(e2e::run_tarnex(dir.path, "", {"--help"}).out) +
                           e2e::lf_text(e2e::run_tarnex(dir.path, "", {"help", "import"}).out) +
                           e2e::lf_text(e2e::run_tarnex(dir.path, "", {"help", "stations"}).out);
  std::string man = man_page_text();
  man = man.substr(man.find(".SH OPTIONS"));
  man = man.substr(0, man.find("\n.SH", 1));
  const std::string shown = roff_shown(man);
  // The README shows the command lines; docs/ describes each option.
  const std::string readme = e2e::read_file(e2e::source_dir() / "README.md") +
                             e2e::read_file(e2e::source_dir() / "docs" / "running.md") +
                             e2e::read_file(e2e::source_dir() / "docs" / "import.md");
  for (const char* option : {"-C DIR", "--directory DIR", "--natural-flows y|n", "--years FIRST-LAST",
                             "--years YEAR", "--rules 1|2", "--quiet", "--strict", "-h", "--help", "--version", "--fill",
                             "--replace", "--name TEXT", "--province XX", "--near LAT,LON", "--km N", "--csv",
                             "--add"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option << " in --help";
    EXPECT_NE(shown.find(option), std::string::npos) << option << " in the manual page:\n" << shown;
    EXPECT_NE(readme.find(std::string("`") + option), std::string::npos) << option << " in the README or docs/";
  }
}

// tarnex import -C DIR SOURCE and tarnex -C DIR import SOURCE, started elsewhere: the SOURCE is
// named from DIR and the station files are written there; a file of the same name in the
// starting folder is not read.
TEST(AnswerOptions, ImportWorksInTheDirectoryGiven) {
  const std::string header = "\xEF\xBB\xBF ID,Date,Parameter/Param\xC3\xA8tre,Value/Valeur,Symbol/Symbole\r\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "-C", "resrl/WSC_data", "day.csv"},
        std::vector<std::string>{"-C", "resrl/WSC_data", "import", "day.csv"},
        std::vector<std::string>{"--directory=resrl/WSC_data", "import", "--", "day.csv"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    e2e::StationData s("-120.1,49.1,1,08MF005,1,1,0,0,0,1,1,1\n");
    e2e::write_file(s.wsc / "day.csv", header + "08MF005,2023-01-01,discharge/d\u00e9bit,721,\r\n");
    e2e::write_file(s.dir.path / "day.csv", header + "08MF005,2023-01-01,discharge/d\u00e9bit,999,\r\n");
    const e2e::Result r = e2e::run_tarnex(s.dir.path, "", args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv"),
              " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,2023/01/01,721,\r\n");
    EXPECT_EQ(e2e::names_in(s.dir.path), (std::set<std::string>{"day.csv", "level", "resrl"}));
  }
}

// The README's loop over set-ups, run as it stands by a POSIX shell over three copies of the
// example: each set-up's files those of a piped run, and nothing on standard output.
TEST(AnswerOptions, ReadmeShellLoopOverSetUps) {
#ifdef _WIN32
  GTEST_SKIP() << "a POSIX shell's loop (the cmd loop is run under Wine by CI)";
#else
  const std::string readme = e2e::read_file(e2e::source_dir() / "README.md");
  const std::size_t section = readme.find("### In scripts");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = readme.find("```sh\n", section) + 6;
  const std::string loop = readme.substr(start, readme.find("```", start) - start);
  ASSERT_NE(loop.find("tarnex -C"), std::string::npos) << loop;
  const e2e::RunPlan plan = plan_of("example");
  const Outcome piped = run_on("example", plan.answers, {});
  e2e::TempDir dir;
  for (const char* setup : {"calibration_1", "calibration_2", "scenario_dry"})
    fs::copy(fixture_dir("example") / "setup", dir.path / setup, fs::copy_options::recursive);
  const std::string bin = fs::path(TARNEX_BINARY).parent_path().string();
  const e2e::Result r = e2e::run_program("/bin/sh", {"-c", "PATH='" + bin + "':$PATH\n" + loop}, dir.path, "");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  for (const char* setup : {"calibration_1", "calibration_2", "scenario_dry"})
    EXPECT_EQ(tree(dir.path / setup), piped.files) << setup;
#endif
}

}  // namespace
