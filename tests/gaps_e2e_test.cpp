// The report's pictures as a browser takes them: well-formed XML of a fixed size in pixels; in
// the gap picture one cell per year and release-file column, in the release picture one row per
// column, each with a tooltip that agrees with the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/xml_check.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, ',')) out.push_back(f);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Runs the gaps fixture (2004 to 2005, four columns, lake 2 twice) in a copy under dir.
void run_gaps_fixture(const e2e::TempDir& dir) {
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / "gaps";
  fs::copy(fixture / "setup", dir.path, fs::copy_options::recursive);
  const e2e::Result r = e2e::run_tarnex(dir.path / "resrl" / "WSC_data", "n\n2004\n2005\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

TEST(GapPicture, WellFormedWithOneCellAndTooltipPerRowOfTheTable) {
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  run_gaps_fixture(dir);
  if (HasFatalFailure()) return;

  // The table: a header, then year, column, lake, identifier, days, with a value, filled,
  // missing, first, last, longest, then the days by symbol; four columns (lake 2 twice) in each
  // of two years.
  std::vector<std::string> table = e2e::split_lines(e2e::read_file(wsc / "Tarnex_gaps.csv"));
  ASSERT_EQ(table.size(), 1u + 2 * 4);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 1; k < table.size(); ++k) {
    rows.push_back(fields(table[k]));
    ASSERT_EQ(rows.back().size(), 16u) << table[k];
  }

  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(e2e::read_file(wsc / "Tarnex_gaps.svg")));
  EXPECT_EQ(svg->name, "svg");
  EXPECT_EQ(svg->attrs["xmlns"], "http://www.w3.org/2000/svg");
  // A fixed size in pixels: a large set-up scrolls rather than shrinks to the window.
  EXPECT_TRUE(all_digits(svg->attrs["width"])) << svg->attrs["width"];
  EXPECT_TRUE(all_digits(svg->attrs["height"])) << svg->attrs["height"];
  ASSERT_NE(svg->child("title"), nullptr);
  EXPECT_NE(svg->child("title")->text.find("2004 to 2005"), std::string::npos) << svg->child("title")->text;

  // Cells are the rectangles with a tooltip: column by column, each column's years in order.
  std::vector<const xml::Element*> rects, cells;
  svg->collect("rect", rects);
  for (const xml::Element* e : rects)
    if (e->child("title") != nullptr) cells.push_back(e);
  ASSERT_EQ(cells.size(), rows.size());
  std::set<std::string> full_fills, gap_fills;
  for (std::size_t column = 0; column < 4; ++column) {
    for (std::size_t year = 0; year < 2; ++year) {
      const std::vector<std::string>& row = rows[year * 4 + column];
      const xml::Element* cell = cells[column * 2 + year];
      std::string tip = row[3] + " (lake " + row[2] + ") " + row[0] + ": " + row[7] + " of " + row[4] +
                        " days missing, " + row[6] + " filled by the Flow_ file";
      if (row[5] != "0") tip += "; of the " + row[5] + " with a value, " + row[11] + " estimated (E), " + row[13] + " under ice (B)";
      EXPECT_EQ(cell->child("title")->text, tip);
      (row[7] == "0" ? full_fills : gap_fills).insert(cell->attrs.at("fill"));
    }
  }
  // A column with every day has its own shade, which no cell with a missing day shares.
  EXPECT_EQ(full_fills.size(), 1u);
  for (const std::string& fill : gap_fills) EXPECT_EQ(full_fills.count(fill), 0u) << fill;
}

// Each release-file column is one row of the release picture, a group whose tooltip names
// the lake and counts its days without a value over all the years, as the table does.
TEST(ReleasePicture, OneRowAndTooltipPerColumnAgreeingWithTheTable) {
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  run_gaps_fixture(dir);
  if (HasFatalFailure()) return;

  std::vector<std::string> table = e2e::split_lines(e2e::read_file(wsc / "Tarnex_gaps.csv"));
  ASSERT_EQ(table.size(), 1u + 2 * 4);
  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(e2e::read_file(wsc / "Tarnex_releases.svg")));
  EXPECT_EQ(svg->name, "svg");
  EXPECT_TRUE(all_digits(svg->attrs["width"])) << svg->attrs["width"];
  EXPECT_TRUE(all_digits(svg->attrs["height"])) << svg->attrs["height"];
  std::vector<const xml::Element*> rows, titles;
  svg->collect("g", rows);
  svg->collect("title", titles);
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(titles.size(), 1u + 4);  // the picture's own, then one per row
  for (std::size_t column = 0; column < 4; ++column) {
    const std::vector<std::string> first = fields(table[1 + column]), second = fields(table[1 + 4 + column]);
    ASSERT_EQ(first.size(), 16u);
    ASSERT_EQ(second.size(), 16u);
    const int missing = std::stoi(first[7]) + std::stoi(second[7]);
    ASSERT_NE(rows[column]->child("title"), nullptr);
    const std::string& tip = rows[column]->child("title")->text;
    const std::string lake = first[3] + " (lake " + first[2] + "): ";
    EXPECT_TRUE(tip.starts_with(lake)) << tip;
    if (missing == 731)
      EXPECT_EQ(tip, lake + "no value on any of the 731 days");
    else
      EXPECT_TRUE(tip.ends_with("; " + std::to_string(missing) + (missing == 1 ? " day" : " days") + " without one"))
          << tip;
  }
}

// The symbols fixture's station files hold known counts of each symbol (tests/fixtures/README.md):
// the days with a value by symbol in the table, and in the release picture (one pixel a day) an
// estimated and an under-ice mark under each day that has one, the hover text counting them.
TEST(ReleasePicture, SymbolsCountedAndMarkedDayByDay) {
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  fs::copy(e2e::source_dir() / "tests" / "fixtures" / "symbols" / "setup", dir.path, fs::copy_options::recursive);
  const e2e::Result r = e2e::run_tarnex(wsc, "n\n2004\n2005\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // estimated, partial_day, ice, dry, other_symbol: lake 1's later records and its Flow_ file's
  // symbols replace and fill; lake 2's Flow_ file has no symbol field; lake 3's export neither.
  const std::vector<std::string> table = e2e::split_lines(e2e::read_file(wsc / "Tarnex_gaps.csv"));
  const std::vector<std::string> counts = {"14,7,92,3,2", "0,0,0,0,0", "0,0,0,0,0",
                                           "31,0,74,0,0", "10,0,0,0,0", "0,0,0,0,0"};
  ASSERT_EQ(table.size(), 1u + counts.size());
  EXPECT_TRUE(table[0].ends_with(",longest_missing_run,estimated,partial_day,ice,dry,other_symbol")) << table[0];
  for (std::size_t k = 0; k < counts.size(); ++k) EXPECT_TRUE(table[k + 1].ends_with("," + counts[k])) << table[k + 1];

  std::unique_ptr<xml::Element> svg;
  ASSERT_NO_THROW(svg = xml::parse(e2e::read_file(wsc / "Tarnex_releases.svg")));
  std::vector<const xml::Element*> rows;
  svg->collect("g", rows);
  ASSERT_EQ(rows.size(), 3u);
  const long estimated[3] = {45, 10, 0}, ice[3] = {166, 0, 0};
  for (std::size_t column = 0; column < 3; ++column) {
    SCOPED_TRACE(column + 1);
    const std::string& tip = rows[column]->child("title")->text;
    EXPECT_NE(tip.find(" with a value, " + std::to_string(estimated[column]) + " estimated (E) and " +
                       std::to_string(ice[column]) + " under ice (B); "),
              std::string::npos)
        << tip;
    // The marks' lengths, "M x yhN" then "m dx 0hN" for each later run: a pixel per day.
    std::map<std::string, long> marked;
    std::vector<const xml::Element*> paths;
    rows[column]->collect("path", paths);
    for (const xml::Element* p : paths) {
      const std::string& d = p->attrs.at("d");
      for (std::size_t at = d.find('h'); at != std::string::npos; at = d.find('h', at + 1))
        marked[p->attrs.at("stroke")] += std::stol(d.substr(at + 1));
    }
    EXPECT_EQ(marked["#762a83"], estimated[column]);
    EXPECT_EQ(marked["#35978f"], ice[column]);
  }
}

}  // namespace
