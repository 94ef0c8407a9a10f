// The picture is drawn at a fixed size in pixels, one 18 x 16 cell per year and column, so a
// set-up of hundreds of lakes and decades scrolls in the browser instead of shrinking to dots.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "gaps/svg_parts.h"
#include "records/format.h"
#include "records/line_end.h"

namespace {

constexpr std::int64_t kCellWidth = 18;
constexpr std::int64_t kCellHeight = 16;
constexpr std::int64_t kGridLeft = 170;  // row labels to the left
constexpr std::int64_t kGridTop = 124;   // title, legend and year labels above
constexpr std::int64_t kTotalWidth = 56;  // the column of missing days per row, to the right
constexpr std::int64_t kMinWidth = 800;   // room for the title and the legend

int share_class(const GapRow& row) {
  if (row.with_value == row.days) return kAllClass;
  if (row.with_value == 0) return kNoneClass;
  const std::int64_t percent_of = std::int64_t{100} * row.with_value;
  if (percent_of >= 95 * std::int64_t{row.days}) return 5;
  if (percent_of >= 75 * std::int64_t{row.days}) return 4;
  if (percent_of >= 50 * std::int64_t{row.days}) return 3;
  if (percent_of >= 25 * std::int64_t{row.days}) return 2;
  return 1;
}

// A swatch of the legend's second line: a bar as the cells show it, and its text, which the
// caller closes.
void open_swatch(std::string& out, std::int64_t x, const char* colour) {
  out += "<rect";
  put_attr(out, "x", x);
  out += " y=\"82\" width=\"14\" height=\"4\" fill=\"";
  out += colour;
  end_line(out, "\"/>");
  open_text(out, x + 18, 88, " font-size=\"11\"");
}

void put_days(std::string& out, std::int64_t n) {
  rec::put_int_plain(out, n);
  out += n == 1 ? " day" : " days";
}

void put_heading(std::string& out, const GapReport& r, std::int64_t years) {
  std::int64_t days = 0, with_value = 0, from_flow_file = 0, estimated = 0, ice = 0;
  for (const GapRow& row : r.rows) {
    days += row.days;
    with_value += row.with_value;
    from_flow_file += row.from_flow_file;
    estimated += row.by_symbol[kEstimated];
    ice += row.by_symbol[kIce];
  }
  put_heading_start(out, "Tarnex gap report", r.first_year, r.last_year, r.columns, years);
  out += ", lake-days: ";
  rec::put_int_plain(out, days);
  out += ", with a value: ";
  rec::put_int_plain(out, with_value);
  out += " (filled by the Flow_ files: ";
  rec::put_int_plain(out, from_flow_file);
  out += "), missing: ";
  rec::put_int_plain(out, days - with_value);
  end_line(out, "</text>");
  open_text(out, 10, 70, " font-size=\"11\"");
  end_line(out, "Days with a value:</text>");
  for (int c = 0; c < 7; ++c) {
    const std::int64_t x = 130 + 88 * std::int64_t{c};
    out += "<rect";
    put_attr(out, "x", x);
    put_attr(out, "y", 58);
    out += " width=\"14\" height=\"14\" fill=\"";
    out += kColours[c];
    end_line(out, "\"/>");
    open_text(out, x + 18, 70, " font-size=\"11\"");
    out += kClassNames[c];
    end_line(out, "</text>");
  }
  open_text(out, 10, 88, " font-size=\"11\"");
  end_line(out, "At a cell's foot:</text>");
  open_swatch(out, 130, kEstimatedColour);
  out += "estimated (E), ";
  put_days(out, estimated);
  end_line(out, "</text>");
  open_swatch(out, 330, kIceColour);
  out += "under ice (B), ";
  put_days(out, ice);
  end_line(out, ": each as its share of the days with a value</text>");
}

// The years read upwards, above the grid from its top edge on, or below it down to edge + 30.
void put_year_labels(std::string& out, const GapReport& r, std::int64_t years, std::int64_t edge, bool above) {
  for (std::int64_t k = 0; k < years; ++k) {
    const std::int64_t x = kGridLeft + k * kCellWidth + 13, y = above ? edge - 6 : edge + 6;
    out += "<text";
    put_attr(out, "x", x);
    put_attr(out, "y", y);
    out += above ? " font-size=\"10\"" : " font-size=\"10\" text-anchor=\"end\"";
    out += " transform=\"rotate(-90 ";
    rec::put_int_plain(out, x);
    out += ' ';
    rec::put_int_plain(out, y);
    out += ")\">";
    rec::put_int_plain(out, r.first_year + k);
    end_line(out, "</text>");
  }
}

// At the foot of a cell, the share of its days with a value that came estimated, then the share
// that came under ice, each in its colour over the cell's width; a share of a single day keeps a
// pixel. It takes no pointer: the cell's hover text shows through.
void put_symbol_strip(std::string& out, const GapRow& row, std::int64_t x, std::int64_t y) {
  constexpr std::int64_t kWidth = 17;
  const std::int64_t w = row.with_value;
  if (w <= 0) return;
  const auto width_of = [&](std::int64_t n) { return n == 0 ? 0 : std::max<std::int64_t>(1, (kWidth * n + w / 2) / w); };
  std::int64_t widths[2] = {width_of(row.by_symbol[kEstimated]), width_of(row.by_symbol[kIce])};
  while (widths[0] + widths[1] > kWidth) --widths[widths[0] > widths[1] ? 0 : 1];
  const char* colours[2] = {kEstimatedColour, kIceColour};
  for (int s = 0; s < 2; ++s) {
    if (widths[s] == 0) continue;
    out += "<rect";
    put_attr(out, "x", x);
    put_attr(out, "y", y + 11);
    put_attr(out, "width", widths[s]);
    out += " height=\"4\" fill=\"";
    out += colours[s];
    end_line(out, "\" pointer-events=\"none\"/>");
    x += widths[s];
  }
}

void put_cell(std::string& out, const GapRow& row, std::int64_t x, std::int64_t y) {
  out += "<rect";
  put_attr(out, "x", x);
  put_attr(out, "y", y);
  out += " width=\"17\" height=\"15\" fill=\"";
  out += kColours[share_class(row)];
  out += "\"><title>";
  put_xml_text(out, row.id.view());
  out += " (lake ";
  rec::put_int_plain(out, row.lake);
  out += ") ";
  rec::put_int_plain(out, row.year);
  out += ": ";
  rec::put_int_plain(out, row.missing());
  out += " of ";
  rec::put_int_plain(out, row.days);
  out += " days missing, ";
  rec::put_int_plain(out, row.from_flow_file);
  out += " filled by the Flow_ file";
  if (row.with_value > 0) {
    out += "; of the ";
    rec::put_int_plain(out, row.with_value);
    out += " with a value, ";
    rec::put_int_plain(out, row.by_symbol[kEstimated]);
    out += " estimated (E), ";
    rec::put_int_plain(out, row.by_symbol[kIce]);
    out += " under ice (B)";
    for (auto [symbol, what] : {std::pair{kPartialDay, " partial (A)"}, std::pair{kDry, " dry (D)"},
                                std::pair{kOtherSymbol, " with another symbol"}}) {
      if (row.by_symbol[symbol] == 0) continue;
      out += ", ";
      rec::put_int_plain(out, row.by_symbol[symbol]);
      out += what;
    }
  }
  end_line(out, "</title></rect>");
  put_symbol_strip(out, row, x, y);
}

}  // namespace

void write_gap_picture(rec::OutFile& file, const GapReport& r) {
  const std::int64_t columns = std::max(r.columns, 0);
  // Every year of the range has its columns once the year loop has run to its end.
  const std::int64_t years =
      columns > 0 ? static_cast<std::int64_t>(r.rows.size()) / columns : std::int64_t{r.last_year} - r.first_year + 1;
  const std::int64_t grid_right = kGridLeft + years * kCellWidth;
  const std::int64_t total_x = grid_right + kTotalWidth - 10;
  const std::int64_t grid_bottom = kGridTop + columns * kCellHeight;
  const std::int64_t width = std::max(grid_right + kTotalWidth, kMinWidth), height = grid_bottom + 64;

  std::string& out = file.buffer();
  put_svg_start(out, width, height);
  put_heading(out, r, years);
  put_year_labels(out, r, years, kGridTop, true);
  open_text(out, total_x, kGridTop - 6, " font-size=\"10\" text-anchor=\"end\"");
  end_line(out, "missing</text>");
  file.written();

  for (std::int64_t i = 0; i < columns; ++i) {
    const std::int64_t y = kGridTop + i * kCellHeight;
    const GapRow& first = r.rows[static_cast<std::size_t>(i)];
    put_row_label(out, y, i + 1, first.id.view(), first.lake);
    std::int64_t missing = 0;
    for (std::int64_t k = 0; k < years; ++k) {
      const GapRow& row = r.rows[static_cast<std::size_t>(k * columns + i)];
      missing += row.missing();
      put_cell(out, row, kGridLeft + k * kCellWidth, y);
      // A cell at a time: a row of decades of cells would take the buffer past its room.
      file.written();
    }
    open_text(out, total_x, y + 12, " font-size=\"11\" text-anchor=\"end\"");
    rec::put_int_plain(out, missing);
    end_line(out, "</text>");
    file.written();
  }

  // A tall picture is scrolled: the years again below the last row.
  put_year_labels(out, r, years, grid_bottom, false);
  open_text(out, 10, grid_bottom + 52, " font-size=\"11\"");
  out += "A day is missing when its value in the release file is below 0: -1.000 where neither station file "
         "gave a value.";
  end_line(out, "</text>");
  end_line(out, "</svg>");
  file.written();
}
