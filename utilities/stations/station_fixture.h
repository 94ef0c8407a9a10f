// A run set up as the lakes phases leave it, in a temporary working directory that holds
// the station files a test writes.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>

#include "state/run.h"
#include "support/e2e.h"

struct StationRun : testing::Test {
  e2e::TempDir dir;
  std::filesystem::path old_cwd;
  ::Run run;  // "Run" alone is testing::Test::Run here

  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  // The lake tables for these identifiers and the year range; the value array is not made.
  void lakes(std::initializer_list<std::string_view> ids, std::int32_t start, std::int32_t end) {
    run.n = static_cast<std::int32_t>(ids.size());
    run.lakes.IDSTA.resize(run.n);
    run.lakes.COLUMNUNITS.resize(run.n);
    run.lakes.COLUMNTYPE.resize(run.n);
    std::int32_t i = 1;
    for (std::string_view id : ids) run.lakes.IDSTA(i++) = id;
    run.START_YEAR = start;
    run.END_YEAR = end;
    run.year_count = static_cast<std::int64_t>(end) - start + 1;
  }

  void file(const std::string& name, const std::string& content) { e2e::write_file(dir.path / name, content); }

  // What the run has written so far (nothing is attached, so it all stays in the buffers),
  // with '\n' for the host's line end.
  std::string log() { return e2e::lf_text(run.log.buffer()); }
  std::string console() { return e2e::lf_text(run.console.buffer()); }
  void clear_output() {
    run.log.buffer().clear();
    run.console.buffer().clear();
  }
};
