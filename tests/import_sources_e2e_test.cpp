// How tarnex import takes its sources: each read once, from the stream it is given (a pipe,
// /dev/stdin, a process substitution, '-' for standard input), its layout told from the bytes
// then read; HYDAT, which SQLite reads where it lies, refused as a stream; a name never taken
// by SQLite for something else; a source or table that cannot be opened named with the folder
// -C gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = e2e::source_dir() / "tests" / "data";
const std::string kTable = "-121.4542,49.3860,1,08MF005,1,1,0,0,0,1,1,1\n";

struct Way {
  std::string how;
  std::string shown;  // the source as the console names it; "/dev/fd/" for a process substitution
  std::function<e2e::Result(const fs::path& wsc, const std::string& bytes)> run;
};

// The ways a source of bytes is given, with the extra arguments before it; those that name a
// POSIX host's streams only there.
std::vector<Way> stream_ways(const std::vector<std::string>& before) {
  const auto with = [before](std::vector<std::string> args) {
    args.insert(args.begin(), before.begin(), before.end());
    args.insert(args.begin(), "import");
    return args;
  };
  std::vector<Way> ways = {
      {"'-', a pipe", "standard input",
       [with](const fs::path& wsc, const std::string& bytes) {
         return e2e::run_tarnex_piped(wsc, bytes, with({"-"}));
       }},
      {"'-', a file", "standard input",
       [with](const fs::path& wsc, const std::string& bytes) { return e2e::run_tarnex(wsc, bytes, with({"-"})); }},
  };
#ifndef _WIN32
  ways.push_back({"a pipe into /dev/stdin", "/dev/stdin", [with](const fs::path& wsc, const std::string& bytes) {
                    return e2e::run_tarnex_piped(wsc, bytes, with({"/dev/stdin"}));
                  }});
  ways.push_back({"a process substitution", "/dev/fd/", [with](const fs::path& wsc, const std::string& bytes) {
                    e2e::TempDir elsewhere;
                    e2e::write_file(elsewhere.path / "bytes", bytes);
                    std::string command = "exec \"$0\"";
                    for (const std::string& a : with({})) command += " '" + a + "'";
                    command += " <(cat \"$1\")";
                    const std::string bytes_file = (elsewhere.path / "bytes").string();
                    return e2e::run_program("/bin/bash", {"-c", command, e2e::tarnex_binary().string(), bytes_file},
                                            wsc, "");
                  }});
#endif
  return ways;
}

// 08MF005's 2023 download is over 4 KB: whatever way it comes, the layout is told from its
// first bytes and every day after them is read from the same stream, and the station file is
// the one the file itself gives, its 365 days.
TEST(ImportSources, EveryByteOfAStreamIsRead) {
  const std::string download = e2e::read_file(kData / "wateroffice" / "08MF005_flow_2023.csv");
  ASSERT_GT(download.size(), 4096u);
  e2e::StationData s(kTable);
  e2e::write_file(s.wsc / "flow.csv", download);
  const e2e::Result from_file = e2e::run_tarnex(s.wsc, "", {"import", "flow.csv"});
  ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
  const std::string file = e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv");
  const std::vector<std::string> lines = e2e::split_lines(file, "\r\n");
  ASSERT_EQ(lines.size(), 366u);
  EXPECT_EQ(lines[1], "08MF005,1,2023/01/01,721,");
  EXPECT_EQ(lines[365].rfind("08MF005,1,2023/12/31,", 0), 0u) << lines[365];

  for (const Way& way : stream_ways({"--replace"})) {
    SCOPED_TRACE(way.how);
    fs::remove(s.wsc / "08MF005_Daily_Flow_ts.csv");
    const e2e::Result r = way.run(s.wsc, download);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(e2e::lf_text(r.out).find("08MF005: 2023-01-01 to 2023-12-31, 365 days with a value (4 estimated), from " +
                                       way.shown),
              std::string::npos)
        << r.out;
    EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv"), file);
    EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "flow.csv", "08MF005_Daily_Flow_ts.csv",
                                                           "Tarnex_import.csv"}));
    // The record names the source as the console does (quoted when it holds a '/').
    const std::vector<std::string> record = e2e::split_lines(e2e::read_file(s.wsc / "Tarnex_import.csv"));
    const std::string row = record.back();
    EXPECT_NE(row.find(",08MF005_Daily_Flow_ts.csv,08MF005,"), std::string::npos) << row;
    EXPECT_NE(row.find(way.shown), std::string::npos) << row;
  }
}

// HYDAT is read by SQLite where it lies: given as a stream it is refused in one line before
// any source is read, the download given before it included, and nothing is written.
TEST(ImportSources, HydatAsAStreamIsRefused) {
  const std::string hydat = e2e::read_file(kData / "hydat" / "tinyhydat.sqlite3");
  const std::string download = e2e::read_file(kData / "wateroffice" / "08MF005_flow_2023.csv");
  for (const Way& way : stream_ways({"flow.csv"})) {
    SCOPED_TRACE(way.how);
    e2e::StationData s(kTable);
    e2e::write_file(s.wsc / "flow.csv", download);
    const e2e::Result r = way.run(s.wsc, hydat);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    const std::string refused =
        ": HYDAT is read where it lies, not through a pipe or standard input: give the database's file name\n";
    EXPECT_EQ(e2e::lf_text(r.err).rfind("tarnex: import: " + way.shown, 0), 0u) << r.err;
    EXPECT_TRUE(e2e::lf_text(r.err).ends_with(refused)) << r.err;
    EXPECT_EQ(e2e::split_lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "flow.csv"}));
  }
}

// A SOURCE is a file's name to SQLite too: "file:hy.sqlite3" is not a URI for hy.sqlite3, nor
// ":memory:" a database in memory, whatever SQLite's build makes of such names.
TEST(ImportSources, SqliteTakesEveryNameForAFile) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows file name holds no colon";
#else
  for (const std::string name : {"file:hy.sqlite3", ":memory:"}) {
    SCOPED_TRACE(name);
    e2e::StationData s(kTable);
    fs::copy_file(kData / "hydat" / "tinyhydat.sqlite3", s.wsc / "hy.sqlite3");
    e2e::run_sql(s.wsc / name, e2e::dly_flows_table() +
                                   "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1) VALUES "
                                   "('08MF005', 1990, 1, 31, 5.5);\n");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", name});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(e2e::lf_text(r.out), name + ": HYDAT\n08MF005: 1990-01-01 to 1990-01-01, 1 day with a value, from " +
                                       name +
                                       ": written 08MF005_Daily_Flow_ts.csv\n"
                                       "1 station of lake_rules.csv: 1 file written, 0 kept, 0 without flows\n");
    EXPECT_EQ(e2e::read_file(s.wsc / "08MF005_Daily_Flow_ts.csv"),
              " ID,PARAM,Date,Flow,SYM\r\n08MF005,1,1990/01/01,5.5,\r\n");
  }
#endif
}

// A file is looked at, closed, and opened anew for its reading: a hundred sources need no more
// than a few descriptors open at a time (here at most 32).
TEST(ImportSources, ManySourcesOneOpenAtATime) {
#ifdef _WIN32
  GTEST_SKIP() << "a limit on open descriptors is set by a POSIX shell";
#else
  std::string rows;
  std::string command = "ulimit -n 32 && exec \"$0\" import";
  for (int k = 1; k <= 100; ++k) {
    const std::string id = "05ZZ" + std::string(k < 10 ? "00" : k < 100 ? "0" : "") + std::to_string(k);
    rows += "-100,50," + std::to_string(k) + "," + id + ",1,1,0,0,0,1,1,1\n";
    command += " " + id + ".csv";
  }
  e2e::StationData s(rows);
  for (int k = 1; k <= 100; ++k) {
    const std::string id = "05ZZ" + std::string(k < 10 ? "00" : k < 100 ? "0" : "") + std::to_string(k);
    e2e::write_file(s.wsc / (id + ".csv"),
                    "ID,PARAM,Date,Value,SYM\n" + id + ",1,2000/01/01," + std::to_string(k) + ",\n");
  }
  const e2e::Result r = e2e::run_program("/bin/sh", {"-c", command, e2e::tarnex_binary().string()}, s.wsc, "");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(e2e::lf_text(r.out).find("100 stations of lake_rules.csv: 100 files written, 0 kept, 0 without flows\n"),
            std::string::npos);
  EXPECT_EQ(e2e::read_file(s.wsc / "05ZZ100_Daily_Flow_ts.csv"),
            " ID,PARAM,Date,Flow,SYM\r\n05ZZ100,1,2000/01/01,100,\r\n");
#endif
}

// Started elsewhere with -C, a table, SOURCE or archive that cannot be opened is named with the
// folder it was looked for in; the line about a SOURCE named from the root names the folder, as
// every line under -C does, before it.
TEST(ImportSources, WhatCannotBeOpenedNamesTheFolderOfC) {
  e2e::StationData s(kTable);
  const std::string absolute = (s.dir.path / "gone.csv").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-C", "resrl/WSC_data", "import", "--rules", "2", "flow.csv"},
       "import: lake_rules_vantu.csv in 'resrl/WSC_data': cannot be opened: No such file or directory"},
      {{"import", "-C", "resrl/WSC_data", "flow.csv"},
       "import: flow.csv in 'resrl/WSC_data': cannot open: No such file or directory"},
      {{"import", "--directory=resrl/WSC_data", absolute},
       "import: in 'resrl/WSC_data': " + absolute + ": cannot open: No such file or directory"},
      {{"-C", "resrl/WSC_data", "stations", "missing.sqlite3"},
       "stations: missing.sqlite3 in 'resrl/WSC_data': cannot open: No such file or directory"},
      {{"stations", "missing.sqlite3", "--add", "05AA008", "-C", "resrl/WSC_data"},
       "stations: missing.sqlite3 in 'resrl/WSC_data': cannot open: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const e2e::Result r = e2e::run_tarnex(s.dir.path, "", c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(e2e::lf_text(r.err), "tarnex: " + c.err + "\n");
  }
}

}  // namespace
