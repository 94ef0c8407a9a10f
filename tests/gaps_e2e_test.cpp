// The gap report's picture as a browser takes it: well-formed XML of a fixed size in pixels,
// one cell per year and release-file column, each with a tooltip that agrees with the table.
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

TEST(GapPicture, WellFormedWithOneCellAndTooltipPerRowOfTheTable) {
  const fs::path fixture = e2e::source_dir() / "tests" / "fixtures" / "gaps";
  e2e::TempDir dir;
  fs::copy(fixture / "setup", dir.path, fs::copy_options::recursive);
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  const e2e::Result r = e2e::run_tarnex(wsc, "n\n2004\n2005\n1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The table: a header, then year, column, lake, identifier, days, with a value, filled,
  // missing, first, last, longest; four columns (lake 2 twice) in each of two years.
  std::vector<std::string> table = e2e::split_lines(e2e::read_file(wsc / "Tarnex_gaps.csv"));
  ASSERT_EQ(table.size(), 1u + 2 * 4);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 1; k < table.size(); ++k) {
    rows.push_back(fields(table[k]));
    ASSERT_EQ(rows.back().size(), 11u) << table[k];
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
      const std::string tip = row[3] + " (lake " + row[2] + ") " + row[0] + ": " + row[7] + " of " + row[4] +
                              " days missing, " + row[6] + " filled by the Flow_ file";
      EXPECT_EQ(cell->child("title")->text, tip);
      (row[7] == "0" ? full_fills : gap_fills).insert(cell->attrs.at("fill"));
    }
  }
  // A column with every day has its own shade, which no cell with a missing day shares.
  EXPECT_EQ(full_fills.size(), 1u);
  for (const std::string& fill : gap_fills) EXPECT_EQ(full_fills.count(fill), 0u) << fill;
}

}  // namespace
