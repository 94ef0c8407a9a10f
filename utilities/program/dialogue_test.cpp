/*
 * Feeds typed answers to the start-up questions through a file in place of standard input, then
 * checks what they leave in the run: the flow choice, the years and their count, and the
 * rules-file names. A last test checks the fixed header settings, padding included. Each case
 * builds its own run.
 */
#include "program/dialogue.h"

#include <gtest/gtest.h>

#include "ensim/header_block.h"
#include "host/host.h"
#include "state/run.h"
#include "support/e2e.h"

namespace {

// Answers the four questions from a temporary file; the console goes nowhere.
void answer(Run& run, const std::string& text) {
  e2e::TempDir dir;
  e2e::write_file(dir.path / "answers", text);
  int fd = -1;
  // A failed ASSERT leaves only this helper, not the test that called it, so the checks there
  // would still run.
  ASSERT_EQ(host::open_read((dir.path / "answers").string(), fd), 0);
  run.answers.attach(fd, "standard input", true);
  ask_questions(run);
  run.answers.close();
}

TEST(Dialogue, NaturalFlowAnswers) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"y", true}, {"Y", true}, {"yes", true}, {"\n\n  yes", true}, {"n", false},
      {"N", false}, {"x", false}, {"1", false}, {",", false}, {"/", false}, {"'y'", true},
  };
  for (const auto& [first, on] : cases) {
    ::Run run;  // not testing::Test::Run
    answer(run, first + "\n2010\n2005\n2\n");
    EXPECT_EQ(run.natural_flow, on) << first;
    EXPECT_EQ(run.START_YEAR, 2010);
    EXPECT_EQ(run.END_YEAR, 2005);
    // 2005 - 2010 + 1 = -4: years in the wrong order are accepted, and the count goes below zero.
    EXPECT_EQ(run.year_count, -4);
    EXPECT_EQ(run.CHOICE, 2);
    EXPECT_EQ(run.FLN(1).trimmed(), "lake_rules.csv");
    EXPECT_EQ(run.FLN(2).trimmed(), "lake_rules_vantu.csv");
    EXPECT_TRUE(run.FLN(3).is_blank());
  }
}

// The widest years a yearly file's name can hold, in the wrong order and in the right one.
TEST(Dialogue, YearCountOfTheWidestYears) {
  // Both ends count: -999 - 9999 + 1 = -10997, and 9999 + 999 + 1 = 10999.
  for (const auto& [answers, count] : {std::pair{"n\n9999\n-999\n1\n", -10997LL}, {"n\n-999\n9999\n1\n", 10999LL}}) {
    ::Run run;  // not testing::Test::Run
    answer(run, answers);
    EXPECT_EQ(run.year_count, count) << answers;
  }
}

TEST(HeaderSettings, Values) {
  ::Run run;  // not testing::Test::Run
  set_header_settings(run);
  EXPECT_EQ(run.COORDSYS_TEMP.view(), "LATLONG   ");
  EXPECT_EQ(run.ellipsoid.view(), "WGS84     ");
  EXPECT_EQ(run.source.view(), "WSC flow_data" + std::string(17, ' '));
  EXPECT_EQ(run.written_by.view(), "Tarnex.exe" + std::string(30, ' '));
  EXPECT_EQ(run.name.view(), "ReservoirReleases" + std::string(23, ' '));
  EXPECT_EQ(run.start_time.view(), "00:00:00.0");
}

}  // namespace
