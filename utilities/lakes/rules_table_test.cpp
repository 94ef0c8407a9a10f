/*
 * Runs the counting pass on a one-lake table, deletes the file, and checks that the reading pass,
 * which opens the table anew by name, stops the run with its messages on the console.
 */
#include "lakes/rules_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/host.h"
#include "state/run.h"
#include "state/stop.h"
#include "support/e2e.h"

namespace {

// A rules table that is gone by the reading pass is reported like one that cannot be opened.
TEST(RulesTable, TableGoneBeforeTheReadingPass) {
  e2e::TempDir dir;
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);

  ::Run run;  // not testing::Test::Run
  int console = -1;
  ASSERT_EQ(host::open_write("console.txt", console), 0);
  run.console.attach(console, "console", true);
  // Both passes open FLN(CHOICE), so entry 2 is the table read here; the "opened lake_rules.csv"
  // line is fixed text whatever the choice.
  run.CHOICE = 2;
  run.FLN(1) = "lake_rules.csv";
  run.FLN(2) = "lake_rules_vantu.csv";
  e2e::write_file("lake_rules_vantu.csv", "header\n1,2,3,AB,1,2,3,4,5,6,7,8\n");
  count_rules(run);
  EXPECT_EQ(run.n, 1);
  std::filesystem::remove("lake_rules_vantu.csv");
  EXPECT_THROW(read_rules(run), Stop);
  run.console.close();
  // The name is printed as a 50-character field: 20 characters and 30 blanks. Error 2 is ENOENT,
  // no such file.
  EXPECT_EQ(e2e::lf_text(e2e::read_file("console.txt")),
            " opened lake_rules.csv\n"
            " no locations found = 1\n"
            " problems openinglake_rules_vantu.csv" + std::string(30, ' ') + "\n"
            " ios= 2\n"
            "\n"
            "Program aborted @ 276\n");
  // The working directory belongs to the whole process, so later tests would inherit it.
  std::filesystem::current_path(old_cwd);
}

}  // namespace
