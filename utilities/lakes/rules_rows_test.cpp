#include "lakes/rules_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "lakes/rules_table.h"
#include "state/run.h"
#include "state/stop.h"
#include "support/e2e.h"

namespace {

const std::string kHeader = "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH\n";

struct InTempDir : testing::Test {
  e2e::InTempDir here;
};

using RulesRows = InTempDir;

// The run's own passes over the table: whether it stops, and the rows it keeps.
bool run_reads(std::vector<RulesRow>& rows) {
  ::Run run;  // not testing::Test::Run
  run.CHOICE = 1;
  run.FLN(1) = "lake_rules.csv";
  try {
    count_rules(run);
    read_rules(run);
  } catch (const Stop&) {
    return false;
  }
  const LakeTables& t = run.lakes;
  rows.clear();
  for (std::int32_t j = 1; j <= run.n; ++j)
    rows.push_back({t.XSTA(j), t.YSTA(j), 0, t.IDSTA(j), t.COEFF1(j), t.COEFF2(j), t.COEFF3(j), t.COEFF4(j),
                    t.COEFF5(j), t.COEFF6(j), t.COEFF7(j), t.COEFF8(j), 0});
  return true;
}

// Whatever the table holds, the rows are the run's, and a table the run stops on is one that
// cannot be read.
TEST_F(RulesRows, SameRowsAsTheRun) {
  const std::vector<std::string> tables = {
      kHeader + "-93.1953,50.1625,1,05QA002,12.50,1.50,0.0,0.0,0.0,358.20,355.00,8.50\n",
      "\xEF\xBB\xBF" + kHeader + "\n  \n-1 2 3 'AB 1' 1 2 3 4 5 6 7 8 99\r\n\n-1,2,,\"05X\",,1,2,3,4,5,6,7\n  \n",
      kHeader + ",,,,,,,,,,,,\n-1,2,3,A,1,2,3,4,5,6,7,8\n",
      kHeader + "-1,2,3,A,1,2,3,4,5,6,7\n-1,2,3,B,1,2,3,4,5,6,7,8\n",         // short: borrows, then runs out
      kHeader + ",,,,,,,,,,,\n-1,2,3,A,1,2,3,4,5,6,7,8\n-1,2,3,B,1,2,3,4,5,6,7,8\n",
      kHeader + "-1,2,12.5,A,1,2,3,4,5,6,7,8\n",                                // a real as the station number
      kHeader + "-93,1953;50,1625;1;05QA002;12,50;1,50;0,0;0,0;0,0;358,20;355,00;8,50\n",
      // A spreadsheet's CSV where the decimal mark is the comma; cleared rows after the last lake.
      "LONG;LAT;STA_NO;ID;C1;C2;C3;C4;C5;E;D;H\r\n-93,1953;50,1625;1;05QA002;12,50;1.5;;0;0;358,20;355;8,5;N\r\n"
      ";;;;;;;;;;;;\r\n-1;2;3;'A;B';1;2;3;4;5;6;7;8\r\n;;;;;;;;;;;\r\n\r\n ; ;\r\n",
      kHeader + "-1,2,3,A,1,2,3,4,5,6,7,8\n,,,,,,,,,,,\n\n,,,,,,,,,,,,\n",
      kHeader,
      "",
  };
  for (const std::string& table : tables) {
    SCOPED_TRACE(table);
    e2e::write_file(here.dir.path / "lake_rules.csv", table);
    std::vector<RulesRow> want, got;
    TableProblem problem;
    std::vector<std::string> warnings;
    const bool run_ok = run_reads(want);
    ASSERT_EQ(read_rules_rows("lake_rules.csv", got, problem, warnings), run_ok) << problem.cause;
    if (!run_ok) {
      EXPECT_GT(problem.line, 1);
      EXPECT_FALSE(problem.cause.empty());
      continue;
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      const RulesRow &g = got[k], &w = want[k];
      EXPECT_TRUE(g.XSTA == w.XSTA && g.YSTA == w.YSTA && g.IDSTA == w.IDSTA && g.COEFF1 == w.COEFF1 &&
                  g.COEFF2 == w.COEFF2 && g.COEFF3 == w.COEFF3 && g.COEFF4 == w.COEFF4 && g.COEFF5 == w.COEFF5 &&
                  g.COEFF6 == w.COEFF6 && g.COEFF7 == w.COEFF7 && g.COEFF8 == w.COEFF8)
          << "row " << k + 1;
    }
  }
}

TEST_F(RulesRows, LinesStationNumbersAndWarnings) {
  e2e::write_file(here.dir.path / "Lake_Rules.csv",  // found as the run finds it, letter case aside
                  kHeader + "\n-94.5417,49.7508,7,05PE006,35.00,,0.0,0.0,0.0,323.10,318.30,11.20\n" +
                      "  \n-95,50,,05PF063,80,1.55,0,0,0,254.8,250,6\n,,,,,,,,,,,\n" +
                      "-96,51,8,05PF064,,,,,,,,,NAME\n-97,52,9,,1,2,3,4,5,6,7,8\n,,,,,,,,,,,,\n\n , ,\n");
  std::vector<RulesRow> rows;
  TableProblem problem;
  std::vector<std::string> warnings;
  long cleared_from = -1;
  ASSERT_TRUE(read_rules_rows("lake_rules.csv", rows, problem, warnings, &cleared_from)) << problem.cause;
  // The cleared row before the last lake is lake 3, read as a row of its own; those after it
  // are no lakes.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(cleared_from, 9);
  EXPECT_EQ(rows[0].line, 3);
  EXPECT_EQ(rows[0].IDSTA, "05PE006");
  EXPECT_EQ(rows[0].COEFF1, 35.0f);
  EXPECT_EQ(rows[0].COEFF2, 0.0f);
  EXPECT_EQ(rows[1].line, 5);
  EXPECT_EQ(rows[1].STA_NO, 7);  // an empty station number keeps the one before, as the run's does
  EXPECT_EQ(rows[1].COEFF8, 6.0f);
  EXPECT_EQ(rows[2].line, 6);
  EXPECT_TRUE(rows[2].cleared);
  EXPECT_TRUE(rows[2].IDSTA.is_blank());
  EXPECT_EQ(rows[3].line, 7);
  EXPECT_EQ(rows[3].IDSTA, "05PF064");
  EXPECT_FALSE(rows[3].cleared);
  // One warning a row, naming its empty cells.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "lake_rules.csv, line 3: COEFF2 is empty; it is taken as 0",
                          "lake_rules.csv, line 5: STA_NO is empty; it is taken as 7, the row before's",
                          "lake_rules.csv, line 7: COEFF1 to DEPTH are empty; each is taken as 0",
                          "lake_rules.csv, line 8: the row has no identifier (column 4), so no station file is "
                          "read for its lake; fill in its identifier",
                          "lake_rules.csv, lines 9 and 11: cleared rows (separators alone) after the last lake: not "
                          "lakes, passed over",
                      }));
}

TEST_F(RulesRows, EmptyCellsNamedInRuns) {
  e2e::write_file(here.dir.path / "lake_rules.csv",
                  "LONG,LAT,STA_NO,ID,C1,C2\n,2,,A,,,,4,5,,7,8\n-1,,3,B,1,,3,,5,6,7,8\n");
  std::vector<RulesRow> rows;
  TableProblem problem;
  std::vector<std::string> warnings;
  ASSERT_TRUE(read_rules_rows("lake_rules.csv", rows, problem, warnings)) << problem.cause;
  // Columns the header leaves without a name are named by their number.
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "lake_rules.csv, line 2: LONG, STA_NO, C1 to column 7 and column 10 are empty; each is "
                          "taken as 0, STA_NO as 0, the row before's",
                          "lake_rules.csv, line 3: LAT, C2 and column 8 are empty; each is taken as 0",
                      }));
}

TEST_F(RulesRows, TableThatCannotBeOpened) {
  std::vector<RulesRow> rows;
  TableProblem problem;
  std::vector<std::string> warnings;
  EXPECT_FALSE(read_rules_rows("lake_rules.csv", rows, problem, warnings));
  EXPECT_EQ(problem.line, 0);
  EXPECT_TRUE(problem.cause.starts_with("cannot be opened: ")) << problem.cause;
}

}  // namespace
