// The rules table and the sub-basin list, seen from the console and the log of real runs.
// The runs answer an end year before the start year, so no yearly file is attempted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

// Each test fills a fresh temporary directory, runs the program there with scripted answers, and
// compares exit status, console, standard error and Tarnex_info.txt with literal text. A LakeRun
// holds one such run: run_with writes the input files, runs the program and loads the log, while
// tests that need a directory or a symbolic link in place of a file create it in the same
// directory before the run. lake_lines and echo_lines then cut the console and the log down to the
// part under test. The expected strings keep the program's own spelling and spacing, so a
// corrected typo or changed padding fails here.
const std::string kHeader = "x,y,station,id,c1,c2,c3,c4,c5,elev,datum,depth\n";
// Twelve values in the header's order. The third, the station number, is read as an integer but
// appears neither in the log echo nor in the "Last line read" lines, so expected rows go straight
// from y to id.
const std::string kRow1 = "-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250,10\n";
const std::string kRow2 = "-98.25,50.1,2,05AB124,0.5,2.5,3,4,5,255,251,11\n";
const std::string kRow3 = "-96,51,3,05AB125,1,2,3,4,5,256,252,12\n";
// One answer per prompt: no natural flows, first year 2005, last year 2004, and set-up file 1,
// which is lake_rules.csv. The reversed years also make a successful run end with a warning on
// standard error.
const std::string kNoYears = "n\n2005\n2004\n1\n";

std::vector<std::string> lines(const std::string& text) { return e2e::split_lines(text); }

// The console lines from the rules-table phase on, up to the first station-pass line.
std::vector<std::string> lake_lines(const std::string& out) {
  std::vector<std::string> all = lines(out), picked;
  bool on = false;
  for (const std::string& l : all) {
    // The order of the three checks sets the bounds: the stop test comes before the push, so the
    // first station-pass line is left out, and the "file found" test comes after it, so that line
    // is left out too. "file NOT found" does not match, so a run without a table gives an empty
    // list.
    if (on && (l.rfind(" ng =", 0) == 0 || l.rfind(" Opened unit=", 0) == 0 || l.rfind(" *****", 0) == 0)) break;
    if (on) picked.push_back(l);
    if (l.find("file found") != std::string::npos) on = true;
  }
  return picked;
}

struct LakeRun {
  e2e::TempDir dir;
  e2e::Result result;
  // Stays empty when the run leaves no log, so an empty string stands both for a missing log and
  // for one with nothing in it.
  std::string log;
};

// Files already placed in r.dir stay there, which lets a test add a link or a directory first and
// then call this. The run starts at once, so anything the program should see must exist before the
// call.
void run_with(LakeRun& r, const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& answers = kNoYears) {
  for (const auto& [name, content] : files) e2e::write_file(r.dir.path / name, content);
  r.result = e2e::run_tarnex(r.dir.path, answers);
  if (std::filesystem::exists(r.dir.path / "Tarnex_info.txt")) r.log = e2e::read_file(r.dir.path / "Tarnex_info.txt");
}

// Picks out the echoed table rows by their length alone. A row is three columns of 12 characters,
// one of 15 for c1 and seven of 12: 36 + 15 + 84 = 135. The id therefore starts at offset 24, c1
// at 36 and elev at 99, the offsets used by the substr calls below. A change of column width must
// be carried into all of these.
std::vector<std::string> echo_lines(const std::string& log) {
  std::vector<std::string> out;
  for (const std::string& l : lines(log))
    if (l.size() == 135) out.push_back(l);
  return out;
}

// Fixes the whole layout once; later tests check single columns by offset. Only c1 is written in
// exponent form, 1.5 as 0.150E+01, and the other numbers have three decimals.
TEST(RulesTable, RowEchoIsCharacterExact) {
  LakeRun r;
  run_with(r, {{"lake_rules.csv", kHeader + kRow1}});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out << r.result.err;
  std::vector<std::string> log = lines(r.log);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], " Lake rules:");
  EXPECT_EQ(log[1],
            "     -97.500      49.250     05AB123      0.150E+01       2.000       3.000       4.000       5.000"
            "     254.000     250.000      10.000");
  EXPECT_EQ(lake_lines(r.result.out),
            (std::vector<std::string>{" opened lake_rules.csv", " no locations found = 1", " lake_count 1"}));
}

TEST(RulesTable, HeaderOnlyBlankLinesAndExtraValues) {
  struct Case {
    const char* what;
    std::string table;
    int rows;
  };
  // The first line is dropped for its position, not its content: "h" or a line of blanks serves as
  // a header. Blank lines after it count as no row, and a table without rows is still a successful
  // run with no lakes.
  const std::vector<Case> cases = {
      {"header only", kHeader, 0},
      {"blank header and no rows", "   \n", 0},
      {"empty file", "", 0},
      {"blank lines between and after rows", kHeader + "\n" + kRow1 + "   \n\n" + kRow2 + "\n  \n", 2},
      {"fourteen values on a row", kHeader + "-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250,10,77,88\n" + kRow2, 2},
      {"CRLF line ends", "h\r\n-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250,10\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LakeRun r;
    run_with(r, {{"lake_rules.csv", c.table}});
    ASSERT_EQ(r.result.exit_code, 0) << r.result.out << r.result.err;
    std::vector<std::string> got = lake_lines(r.result.out);
    ASSERT_GE(got.size(), 2u);
    // The count of rows found, the count of lakes selected and the number of rows echoed are
    // separate outputs of the run; without a sub-basin list all three must agree.
    EXPECT_EQ(got[1], " no locations found = " + std::to_string(c.rows));
    EXPECT_EQ(got.back(), " lake_count " + std::to_string(c.rows));
    EXPECT_EQ(echo_lines(r.log).size(), static_cast<std::size_t>(c.rows));
    // The heading is logged even when no row follows it.
    EXPECT_EQ(lines(r.log).at(0), " Lake rules:");
  }
}

// A spreadsheet saves CSV with the list separator of its regional settings: a table whose header
// has semicolons and no comma is read with ';' between cells and ',' or '.' as the decimal mark,
// as the same table saved with commas, and says so once.
TEST(RulesTable, SeparatorsAndDecimalMarks) {
  const std::string as_commas = kHeader + kRow1 + kRow2;
  // Has no line end, so that a case can choose LF or CR LF, or append a thirteenth column as the
  // last case does.
  const std::string semicolon_header = "x;y;station;id;c1;c2;c3;c4;c5;elev;datum;depth";
  const std::string warned = "tarnex: warning: lake_rules.csv: read with ';' between cells and ',' or '.' as the "
                             "decimal mark (the CSV of a spreadsheet whose decimal mark is the comma)\n";
  struct Case {
    const char* what;
    std::string table;
    // Only what comes before the reversed-years warning, which each of these runs also prints.
    std::string err;
  };
  // The last case mixes both decimal marks within a row, 0.5 beside 2,5, and puts a quoted
  // semicolon and a lone apostrophe in the thirteenth column, where neither may disturb the twelve
  // values before it.
  const std::vector<Case> cases = {
      {"commas and points", as_commas, ""},
      {"semicolons, decimal commas, CR LF and a byte-order mark",
       "\xEF\xBB\xBF" + semicolon_header + "\r\n-97,5;49,25;1;05AB123;1,5;2;3;4;5;254;250;10\r\n" +
           "-98,25;50,1;2;05AB124;0,5;2,5;3;4;5;255;251;11\r\n",
       warned},
      {"semicolons and points", semicolon_header + "\n-97.5;49.25;1;05AB123;1.5;2;3;4;5;254;250;10\n" +
                                    "-98.25;50.1;2;05AB124;0.5;2.5;3;4;5;255;251;11\n",
       warned},
      {"semicolons, both marks, blanks, quotes and a name holding a semicolon",
       semicolon_header + ";name\n -97,5 ; 49.25;1;\"05AB123\";1,5;2;3;4;5;254;250;10;\"LAC; NORD, SUD\"\n" +
           "-98,25;50,1;2;'05AB124';0.5;2,5;3;4;5;255;251;11;L'ETANG\n",
       warned},
  };
  // The comma table's own run is the standard for every case, so the log and console need no
  // literal text here. -97,5 must be echoed just as -97.5 is.
  LakeRun reference;
  run_with(reference, {{"lake_rules.csv", as_commas}});
  ASSERT_EQ(reference.result.exit_code, 0) << reference.result.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LakeRun r;
    run_with(r, {{"lake_rules.csv", c.table}});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.out;
    EXPECT_EQ(e2e::lf_text(r.result.err), c.err + "tarnex: warning: the last year, 2004, is before the first, 2005: no "
                                                   "yearly file was written; give the first year first\n");
    // Equal logs show that every cell landed in its column with the same value; equal consoles
    // show that the counts agree and that the warning went to standard error alone.
    EXPECT_EQ(r.log, reference.log);
    EXPECT_EQ(r.result.out, reference.result.out);
  }
  // A header of commas keeps the comma table's read: its rows of semicolons are refused.
  LakeRun mixed;
  run_with(mixed, {{"lake_rules.csv", kHeader + "-97,5;49,25;1;05AB123;1,5;2;3;4;5;254;250;10\n"}});
  EXPECT_EQ(mixed.result.exit_code, 1);
  EXPECT_NE(mixed.result.err.find("semicolon separators or decimal commas"), std::string::npos) << mixed.result.err;
}

TEST(RulesTable, FourteenValuesAreReadFromTheFirstTwelve) {
  LakeRun r;
  run_with(r, {{"lake_rules.csv", kHeader + "-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250,10,77,88\n" + kRow2}});
  ASSERT_EQ(r.result.exit_code, 0);
  // The surplus 77 and 88 must neither replace the depth of 10 nor run on into the next row, which
  // still starts with its own line and shows 05AB124.
  std::vector<std::string> echo = echo_lines(r.log);
  ASSERT_EQ(echo.size(), 2u);
  EXPECT_EQ(echo[0].substr(99), "     254.000     250.000      10.000");
  EXPECT_EQ(echo[1].substr(24, 12), "     05AB124");
}

TEST(RulesTable, IdentifierForms) {
  // Quoted or not, the same entry; a longer identifier keeps its first seven characters.
  LakeRun r;
  // The last row uses blanks instead of commas between its values, and the header's commas do not
  // prevent that.
  run_with(r, {{"lake_rules.csv", kHeader + "-97.5,49.25,1,\"05AB123\",1,2,3,4,5,6,7,8\n" +
                                      "-97.5,49.25,1,'05AB123',1,2,3,4,5,6,7,8\n" +
                                      "-97.5,49.25,1,05AB12345,1,2,3,4,5,6,7,8\n" +
                                      "-97.5 49.25 1 AB12 1 2 3 4 5 6 7 8\n"}});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.out;
  std::vector<std::string> echo = echo_lines(r.log);
  ASSERT_EQ(echo.size(), 4u);
  // The id column is five blanks and seven characters: 05AB12345 is cut to 05AB123, and AB12 is
  // filled up with three blanks on the right.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(echo[k].substr(24, 12), "     05AB123") << k;
  EXPECT_EQ(echo[3].substr(24, 12), "     AB12   ");
}

TEST(RulesTable, NullValueLeavesEntryAtZero) {
  LakeRun r;
  run_with(r, {{"lake_rules.csv", kHeader + "-97.5,49.25,1,05AB123,,2,3,4,5,6,7,8\n"}});
  ASSERT_EQ(r.result.exit_code, 0);
  // Offset 36, 15 wide, is c1. The two commas with nothing between them use up the column without
  // giving it a value.
  EXPECT_EQ(echo_lines(r.log).at(0).substr(36, 15), "      0.000E+00");
}

TEST(RulesTable, ShortRowFailsAtLastRowWithPreviousRowShown) {
  // Row 1 lacks its depth: it borrows the first value of row 2, row 2 is read from line 3,
  // and row 3 finds no line left.
  LakeRun r;
  // Row 1 has eleven values, so -98.25 from the next line becomes its depth and the rest of that
  // line is dropped. Row 2 then takes the 05AB125 line, which is why that line is the one shown as
  // last read.
  run_with(r, {{"lake_rules.csv", kHeader + "-97.5,49.25,1,05AB123,1.5,2,3,4,5,254,250\n" + kRow2 + kRow3}});
  EXPECT_EQ(r.result.exit_code, 1);
  std::vector<std::string> out = lines(r.result.out);
  std::vector<std::string> tail(out.end() - 6, out.end());
  // The file name is padded to 50 characters, here 14 + 36, and no blank separates it from
  // "reading".
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "",
                      " Error readinglake_rules.csv" + std::string(36, ' '),
                      " Prossible cause: missing coefficient values",
                      " Last line read:",
                      " -96.0 51.0 05AB125 1.0 2.0 3.0 4.0 5.0 256.0 252.0 12.0",
                      "Tarnex aborted at line 264",
                  }));
  // The log keeps the rows read before the failure.
  EXPECT_EQ(echo_lines(r.log).size(), 2u);
}

TEST(RulesTable, ValueThatDoesNotFitItsColumnStopsAtRowOne) {
  LakeRun r;
  // 12.5 stands in the station column, which takes whole numbers only.
  run_with(r, {{"lake_rules.csv", kHeader + "-97.5,49.25,12.5,05AB123,1.5,2,3,4,5,254,250,10\n"}});
  EXPECT_EQ(r.result.exit_code, 1);
  std::vector<std::string> out = lines(r.result.out);
  std::vector<std::string> tail(out.end() - 3, out.end());
  // Nothing was read before row 1, so no values follow.
  EXPECT_EQ(tail, (std::vector<std::string>{" Prossible cause: missing coefficient values", " Last line read:",
                                            "Tarnex aborted at line 264"}));
  // The heading is written before the first row is read, so it is there although no row was
  // echoed.
  EXPECT_EQ(lines(r.log), (std::vector<std::string>{" Lake rules:"}));
}

// A closing quote must end its value: a row where one does not is unreadable, and fails as
// such a row does rather than being read with every later column shifted.
TEST(RulesTable, QuotedValueNotEndedBySeparatorStopsLikeAnUnreadableRow) {
  // Standard error names the line and the value.
  const std::pair<std::string, std::string> cases[] = {
      {"-97.5,49.25,1,'05AB'001,1.5,2,3,4,5,254,250,10",
       "\"'05AB'001\" is not a quoted text followed by a comma, a blank, a slash or the end of the line"},
      {"'-98'.5 49.25 1 05AB001 1.5 2 3 4 5 254 250 10", "\"'-98'.5\" is not a real number"},
  };
  for (const auto& [row, why] : cases) {
    const std::string bad = row + "\n";
    SCOPED_TRACE(bad);
    LakeRun r;
    run_with(r, {{"lake_rules.csv", kHeader + kRow1 + bad + kRow3}});
    EXPECT_EQ(r.result.exit_code, 1) << r.result.err;
    // The whole of standard error is compared, so the run must stop before it reaches the
    // reversed-years warning.
    EXPECT_EQ(r.result.err, e2e::host_text("tarnex: lake_rules.csv, line 3: \"" + row + "\": " + why + "\n"));
    std::vector<std::string> out = lines(r.result.out);
    // Three rows are reported although the second cannot be read: rows are counted before their
    // values are parsed.
    EXPECT_NE(std::find(out.begin(), out.end(), " no locations found = 3"), out.end());
    std::vector<std::string> tail(out.end() - 6, out.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "",
                        " Error readinglake_rules.csv" + std::string(36, ' '),
                        " Prossible cause: missing coefficient values",
                        " Last line read:",
                        " -97.5 49.25 05AB123 1.5 2.0 3.0 4.0 5.0 254.0 250.0 10.0",
                        "Tarnex aborted at line 264",
                    }));
    EXPECT_EQ(echo_lines(r.log).size(), 1u);
  }
}

TEST(RulesTable, SecondSetUpFileAndMissingFile) {
  LakeRun r;
  // The final answer 2 selects lake_rules_vantu.csv, and the x in the station column makes its
  // first row fail, so that the error line has to print a file name.
  run_with(r, {{"lake_rules_vantu.csv", kHeader + "-97.5,49.25,x,05AB123,1,2,3,4,5,6,7,8\n"}},
           "n\n2005\n2004\n2\n");
  EXPECT_EQ(r.result.exit_code, 1);
  // The "opened" line names lake_rules.csv whichever table was chosen, while the error line names
  // the real one, padded to the same 50 characters (20 + 30).
  EXPECT_NE(r.result.out.find(e2e::host_text("\n opened lake_rules.csv\n")), std::string::npos);
  EXPECT_NE(r.result.out.find(e2e::host_text("\n Error readinglake_rules_vantu.csv" + std::string(30, ' ') + "\n")),
            std::string::npos);
}

TEST(RulesTable, UnreadableTableStopsWithOpenFailureLines) {
  LakeRun r;
  std::filesystem::create_directory(r.dir.path / "lake_rules.csv");  // exists, cannot be read
  // Called directly because there is no file to write; r.log stays empty.
  r.result = e2e::run_tarnex(r.dir.path, kNoYears);
  EXPECT_EQ(r.result.exit_code, 1);
  std::vector<std::string> out = lines(r.result.out);
  std::vector<std::string> tail(out.end() - 8, out.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      " problem opening lake_rules.csv",
                      " lake_rules.csv must be in the resrl_cws_data dir",
                      " Tarnex must be run in the same directory",
                      " rel files will be written to the resrl directory",
                      " ill files will be written to the level directory",
                      " ios= 21",
                      "",
                      "program aborted @ 166",
                  }));
}

TEST(RulesTable, TooManyLakesStops) {
  std::string table = kHeader;
  // One row repeated 1000 times is enough, since equal rows count as separate lakes. 1000 is the
  // smallest count refused.
  for (int k = 0; k < 1000; ++k) table += kRow1;
  LakeRun r;
  run_with(r, {{"lake_rules.csv", table}});
  EXPECT_EQ(r.result.exit_code, 1);
  std::vector<std::string> got = lake_lines(r.result.out);
  // The full list is compared, so no lake_count line may appear: the run stops before it selects
  // any lake.
  EXPECT_EQ(got, (std::vector<std::string>{" opened lake_rules.csv", " no locations found = 1000",
                                           " lake_rules.csv lists 1000 lakes; at most 999 are supported",
                                           "Program aborted: too many lakes"}));
}

TEST(RulesTable, LetterCaseOfTheFileNameDoesNotMatter) {
  LakeRun r;
  run_with(r, {{"Lake_Rules.CSV", kHeader + kRow1}});
  EXPECT_EQ(r.result.exit_code, 0) << r.result.out;
  EXPECT_EQ(echo_lines(r.log).size(), 1u);
}

// A symbolic link whose target is gone names no file; the letter-case fallback passes it over
// too, whatever its place in byte order.
TEST(RulesTable, LinkToNothingIsNoFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets only administrators or developer mode make symbolic links";
#else
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    std::vector<std::string> tables;                          // real tables of one lake
    bool found;
  };
  // The third case depends on byte order: "L" (0x4C) sorts before "l" (0x6C), so a search in that
  // order meets the dangling link first and must go on to the real file.
  const std::vector<Case> cases = {
      {"dangling lake_rules.csv alone", {{"lake_rules.csv", "gone.csv"}}, {}, false},
      {"dangling lake_rules.csv beside Lake_Rules.csv", {{"lake_rules.csv", "gone.csv"}}, {"Lake_Rules.csv"}, true},
      {"dangling LAKE_RULES.csv sorts before lake_rules.CSV", {{"LAKE_RULES.csv", "gone.csv"}}, {"lake_rules.CSV"},
       true},
      {"link to a real table", {{"lake_rules.csv", "tables/real.csv"}}, {"tables/real.csv"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LakeRun r;
    for (const std::string& t : c.tables) e2e::write_file(r.dir.path / t, kHeader + kRow1);
    // A relative target is resolved from the link's own directory, so "tables/real.csv" means the
    // table just written and "gone.csv" names nothing.
    for (const auto& [name, target] : c.links) std::filesystem::create_symlink(target, r.dir.path / name);
    r.result = e2e::run_tarnex(r.dir.path, kNoYears);
    std::vector<std::string> out = lines(r.result.out);
    // lake_lines may be used only when a table was found; otherwise it returns an empty list, on
    // which back() is undefined.
    if (c.found) {
      EXPECT_EQ(r.result.exit_code, 0) << r.result.out << r.result.err;
      EXPECT_EQ(lake_lines(r.result.out).back(), " lake_count 1");
    } else {
      EXPECT_EQ(r.result.exit_code, 1) << r.result.err;
      ASSERT_GE(out.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(out.end() - 4, out.end()),
                (std::vector<std::string>{" lake_rules.csv" + std::string(36, ' ') + "file NOT found",
                                          " WSC_data must be the working directory", "",
                                          "Program aborted in Velmox @127"}));
    }
  }
#endif
}

// ---------------------------------------------------------------------------
// Sub-basin list

TEST(SubBasin, ListsSelectLakesInOrder) {
  struct Case {
    const char* what;
    std::string list;
    std::vector<std::string> expected;
  };
  // The list's order and repeats are kept, so lake 3 named twice counts as two. An empty list
  // selects no lake, unlike an absent one, which selects all. The byte-order mark is a literal of
  // its own because a hex escape would otherwise take in the digit 3 that follows it.
  const std::vector<Case> cases = {
      {"numbers with a blank line between", "3\n\n1\n", {" 3", " 1", " lake_count 2"}},
      {"only the first value of a line", "2 3\n", {" 2", " lake_count 1"}},
      {"last number without a line end", "1\n3", {" 1", " 3", " lake_count 2"}},
      {"a lake named twice", "3\r\n3\r\n", {" 3", " 3", " lake_count 2"}},
      {"empty list", "", {" lake_count 0"}},
      {"comma after the number", "2,\n", {" 2", " lake_count 1"}},
      {"Notepad's byte-order mark", "\xEF\xBB\xBF" "3\r\n1\r\n", {" 3", " 1", " lake_count 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LakeRun r;
    run_with(r, {{"lake_rules.csv", kHeader + kRow1 + kRow2 + kRow3}, {"sub_basin_lakes.txt", c.list}});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.out;
    std::vector<std::string> got = lake_lines(r.result.out);
    ASSERT_GE(got.size(), 2u);
    // Skips the "opened" and "no locations found" lines, leaving the selected numbers and their
    // count.
    EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), c.expected);
  }
}

TEST(SubBasin, NoListSelectsEveryLake) {
  LakeRun r;
  run_with(r, {{"lake_rules.csv", kHeader + kRow1 + kRow2 + kRow3}});
  EXPECT_EQ(lake_lines(r.result.out).back(), " lake_count 3");
}

TEST(SubBasin, BadListsStopTheRun) {
  struct Case {
    const char* what;
    std::string list;
    // The console line; err has the same position and value, but goes on to the cause or the
    // remedy.
    std::string message;
    std::string err;  // standard error, after "tarnex: "
  };
  const std::string fix = "not a lake number from 1 to 3; start each line with the number of a row of the rules table";
  // The fourth entry of "more numbers than lakes" is a valid number, so the limit is on entries,
  // repeats included. The UTF-16 strings hold zero bytes and need explicit lengths: 14 for the
  // list, and 37 for the message, which is 31 characters of text and the 6 bytes before the line
  // feed.
  const std::vector<Case> cases = {
      {"null value", "1\n,2\n", " sub_basin_lakes.txt, line 2: \",2\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 2: \",2\": " + fix},
      {"slash", "/\n", " sub_basin_lakes.txt, line 1: \"/\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 1: \"/\": " + fix},
      {"text", "1\n\nlake\n", " sub_basin_lakes.txt, line 3: \"lake\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 3: \"lake\": " + fix},
      {"zero", "0\n", " sub_basin_lakes.txt, line 1: \"0\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 1: \"0\": " + fix},
      {"above n", "4\n", " sub_basin_lakes.txt, line 1: \"4\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 1: \"4\": " + fix},
      {"real", "2.0\n", " sub_basin_lakes.txt, line 1: \"2.0\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 1: \"2.0\": " + fix},
      {"more numbers than lakes", "1\n2\n3\n1\n",
       " sub_basin_lakes.txt, line 4: \"1\" is one lake more than the 3 lakes of the rules table",
       "stopped: sub_basin_lakes.txt, line 4: \"1\" is one lake more than the 3 lakes of the rules table; the list "
       "names at most as many lakes as the table has rows"},
      // Notepad's "Unicode": the console shows the bytes as they are, standard error the cause.
      {"UTF-16", std::string("\xFF\xFE" "1\0\r\0\n\0" "3\0\r\0\n\0", 14),
       std::string(" sub_basin_lakes.txt, line 1: \"\xFF\xFE" "1\0\r\0", 37) + "\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 1: \"1\": the file is UTF-16 text; save it as UTF-8 text"},
      {"a cleared line first", "2\n,,\n2;3\n", " sub_basin_lakes.txt, line 2: \",,\" is not a lake number from 1 to 3",
       "sub_basin_lakes.txt, line 2: \",,\": a line of bare separators; delete it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LakeRun r;
    run_with(r, {{"lake_rules.csv", kHeader + kRow1 + kRow2 + kRow3}, {"sub_basin_lakes.txt", c.list}});
    EXPECT_EQ(r.result.exit_code, 1);
    // An exact match, so only the first bad line is reported: in the last case "2;3" after the
    // cleared line goes unmentioned.
    EXPECT_EQ(r.result.err, e2e::host_text("tarnex: " + c.err + "\n"));
    std::vector<std::string> got = lake_lines(r.result.out);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], c.message);
    EXPECT_EQ(got.back(), "Program aborted: bad sub_basin_lakes.txt");
    // The run stops before the reading pass: no rules echo.
    EXPECT_EQ(r.log, "");
  }
}

TEST(SubBasin, LinkToNothingMeansNoList) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets only administrators or developer mode make symbolic links";
#else
  LakeRun r;
  // Must come before run_with, which starts the program as soon as the table is written.
  std::filesystem::create_symlink("gone.txt", r.dir.path / "sub_basin_lakes.txt");
  run_with(r, {{"lake_rules.csv", kHeader + kRow1 + kRow2 + kRow3}});
  EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
  EXPECT_EQ(lake_lines(r.result.out).back(), " lake_count 3");
#endif
}

// A list that exists but cannot be read ends with status 2, whereas a list with bad content ends
// with 1 and a dangling link counts as no list at all.
TEST(SubBasin, UnreadableListIsAnInputError) {
  LakeRun r;
  std::filesystem::create_directory(r.dir.path / "sub_basin_lakes.txt");
  run_with(r, {{"lake_rules.csv", kHeader + kRow1}});
  EXPECT_EQ(r.result.exit_code, 2);
  EXPECT_NE(r.result.err.find("sub_basin_lakes.txt"), std::string::npos) << r.result.err;
}

}  // namespace
