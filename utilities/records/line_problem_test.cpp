/*
 * Writes small tables and lists to a temporary directory and checks which line find_line_problem
 * blames, how it quotes that line and what fix it words. One table of cases drives the search,
 * each case pairing a file's bytes with its rules and the line where a read is taken to have
 * failed. Since the search opens its input by bare name, the test moves into the temporary
 * directory first and back afterwards. A second test checks the quoting alone, at the 100-byte
 * limit and on control characters.
 */
#include "records/line_problem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"

namespace {

// Twelve names, matching the 12 values the comma table's rules ask for; with fewer, the expected
// cause would say "a row needs 12" instead of "the header names 12".
const std::string kHeader = "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH\r\n";
const std::string kRow = "-93.1953,50.1625,1,05QA002,12.50,1.50,0.0,0.0,0.0,358.20,355.00,8.50\r\n";

// Right for ASCII only, as the high byte is always zero: "1" becomes FF FE 31 00.
std::string utf16le(std::string_view ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(LineProblem, FirstLineThatShowsACause) {
  const rec::LineRules table{true, 12, true};
  const rec::LineRules list{false, 0, false};
  const rec::LineRules semicolon_table{true, 12, true, ';'};
  struct Case {
    const char* what;
    std::string content;
    rec::LineRules rules;
    // The search stops after this line, so a cause further down must not be found.
    long last;
    bool found;
    // When nothing is found this equals last, and text is that line's.
    long line;
    std::string text;
    std::string cause;
  };
  // Twelve values when split at semicolons, so the same row is a fault under the comma rules and a
  // complete row under the semicolon rules.
  const std::string semicolons = "-93,1953;50,1625;1;05QA002;12,50;1,50;0,0;0,0;0,0;358,20;355,00;8,50";
  const std::string seps = "save it as CSV with comma separators and '.' decimals";
  const std::vector<Case> cases = {
      {"semicolons, the header aside", "LONG;LAT\r\n" + semicolons + "\r\n", table, 2, true, 2, semicolons,
       "semicolon separators or decimal commas; " + seps},
      {"quoted decimal commas", kHeader + kRow + "-94.5,49.75,2,05PE006,\"35,00\",\"1,60\",0,0,0,323,318,11\n", table, 3,
       true, 3, "-94.5,49.75,2,05PE006,\"35,00\",\"1,60\",0,0,0,323,318,11", "decimal commas; " + seps},
      {"tabs", kHeader + "-93.1\t50.1\t1\t05QA002\n", table, 2, true, 2, "-93.1?50.1?1?05QA002", "tab separators; " + seps},
      {"UTF-16, tab separated", utf16le("LONG\tLAT\tID\r\n-93.1\t50.1\tX\r\n"), table, 3, true, 1, "LONG?LAT?ID",
       "the file is UTF-16 text; save it as CSV UTF-8"},
      // A cleared row is read as a row of its own; one of other separators is none.
      {"a cleared row, then a short row", kHeader + kRow + "\r\n,,,,,,,,,,,\r\n-1,2,3,A,1\r\n", table, 5, true, 5,
       "-1,2,3,A,1", "line 5 has 5 values; the header names 12; fill in the missing values"},
      {"a row of bare separators", kHeader + kRow + ",,;;,,\r\n", table, 3, true, 3, ",,;;,,",
       "a row of bare separators; delete it"},
      {"a short row", kHeader + kRow + "-94.5,49.75,2,05PE006,35.00,1.60,0.0,0.0,0.0,323.10,318.30\r\n" + kRow, table, 4,
       true, 3, "-94.5,49.75,2,05PE006,35.00,1.60,0.0,0.0,0.0,323.10,318.30",
       "line 3 has 11 values; the header names 12; fill in the missing values"},
      {"a short row under a short header", "x,y\n1 2 3\n", table, 2, true, 2, "1 2 3",
       "line 2 has 3 values; a row needs 12; fill in the missing values"},
      {"no cause: the line where the read failed", kHeader + kRow + "-1,2,12.5,A,1,2,3,4,5,6,7,8\n", table, 3, false, 3,
       "-1,2,12.5,A,1,2,3,4,5,6,7,8", ""},
      {"a cause after that line is none", kHeader + "-1,2,12.5,A,1,2,3,4,5,6,7,8\n1;2\n", table, 2, false, 2,
       "-1,2,12.5,A,1,2,3,4,5,6,7,8", ""},
      // A table of semicolons: its decimal commas are points; a short row is counted as such.
      {"semicolons and decimal commas, one row short",
       "LONG;LAT;ID\r\n" + semicolons + "\r\n-94,5;49,75;2;05PE006;35,00;1,60;0,0\r\n", semicolon_table, 3, true, 3,
       "-94,5;49,75;2;05PE006;35,00;1,60;0,0", "line 3 has 7 values; a row needs 12; fill in the missing values"},
      {"semicolons: a row of commas", "LONG;LAT\n,,,,\n", semicolon_table, 2, true, 2, ",,,,",
       "a row of bare separators; delete it"},
      {"a list in UTF-16", utf16le("1\r\n2\r\n"), list, 1, true, 1, "1", "the file is UTF-16 text; save it as UTF-8 text"},
      {"a list line of bare separators", "1\n\n ,\n", list, 3, true, 3, " ,", "a line of bare separators; delete it"},
      {"a list's first line is no header", "1;2\n", list, 1, true, 1, "1;2",
       "semicolon separators or decimal commas; write '.' decimals and blanks or commas between values"},
  };
  // Files are looked up by bare name in the working directory.
  e2e::TempDir dir;
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::write_file(dir.path / "t.csv", c.content);
    rec::LineProblem p;
    EXPECT_EQ(rec::find_line_problem("t.csv", c.rules, c.last, p), c.found);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(p.cause, c.cause);
  }
  // Goes back before dir is destroyed, since some systems refuse to remove a directory that is
  // still the current one.
  std::filesystem::current_path(old_cwd);
}

TEST(LineProblem, QuotedStart) {
  // Whole up to 100 characters (trailing blanks aside); a longer line visibly cut.
  EXPECT_EQ(rec::quoted_start(std::string(100, 'a') + "  "), std::string(100, 'a'));
  EXPECT_EQ(rec::quoted_start(std::string(101, 'a')), std::string(100, 'a') + "...");
  // A character of two bytes that the 100th byte would cut in two goes whole.
  EXPECT_EQ(rec::quoted_start(std::string(99, 'a') + "\xC3\xA8" + "b"), std::string(99, 'a') + "...");
  // The explicit length of 6 keeps what follows the zero byte; the two blanks are trimmed, then
  // the zero and escape bytes each show as '?'.
  EXPECT_EQ(rec::quoted_start(std::string("a\0b\x1b  ", 6)), "a?b?");
}

}  // namespace
