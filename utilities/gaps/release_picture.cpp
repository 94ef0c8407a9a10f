// The picture of every release column over all the run's years, for checking the values that
// are there: a station exported in another unit, a data-entry spike, months of zeros. About
// 1,000 pixels hold the whole range; where a pixel column covers several days it draws the band
// from their lowest to their highest value, so that a one-day spike is never averaged away.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "gaps/svg_parts.h"
#include "records/format.h"
#include "records/line_end.h"
#include "state/run.h"
#include "state/year_now.h"

namespace {

constexpr std::int64_t kPlotLeft = 240;    // row labels and each row's scale to the left
constexpr std::int64_t kRowsTop = 124;     // title, legend and year labels above
constexpr std::int64_t kPlotHeight = 32;   // a row's values, 0 at the bottom pixel
constexpr std::int64_t kRowPitch = 48;     // the plot, the marks of days without a value, a gap
constexpr std::int64_t kMarkY = 36;        // centre of the 4-pixel marks below the plot
constexpr std::int64_t kEstimatedY = 40;   // centres of the 2-pixel marks of estimated days,
constexpr std::int64_t kIceY = 43;         // and of days under ice, under those
constexpr std::int64_t kTargetWidth = 1000;
constexpr std::int64_t kMinWidth = 800;    // room for the title and the legend
constexpr std::int64_t kLabelRoom = 34;    // pixels a year label needs beside the next one
constexpr const char* kBandColour = kColours[kAllClass];
constexpr const char* kMissingColour = kColours[kNoneClass];

// How the days of the run map to pixel columns: each pixel column is `width` pixels wide and
// covers `days` days; a short run gets wider pixel columns, a long one several days in each.
struct Scale {
  std::int64_t total_days = 0;
  std::int64_t days = 1;
  std::int64_t width = 1;
  std::int64_t columns = 0;

  explicit Scale(std::int64_t total) : total_days(total) {
    days = std::max<std::int64_t>(1, (total + kTargetWidth - 1) / kTargetWidth);
    width = days == 1 && total > 0 ? std::max<std::int64_t>(1, kTargetWidth / total) : 1;
    columns = (total + days - 1) / days;
  }
  std::int64_t x_of_day(std::int64_t day) const { return kPlotLeft + day / days * width; }
  std::int64_t plot_width() const { return columns * width; }
};

// One release column over all the years, day by day.
struct ColumnValues {
  std::vector<float> values;  // every day of the run in date order; below 0: no value
  std::vector<float> sorted;  // scratch for the median: the first with_value hold the values
  // Each day's symbol in the same order, when the run kept any (else empty).
  std::vector<std::uint8_t> symbols;
  std::int64_t with_value = 0;
  std::int64_t estimated = 0;  // days with a value that came estimated (E)
  std::int64_t ice = 0;        // and under ice (B)
  std::int64_t largest_day = -1;  // index into values; -1 when no day has a value
  float largest = 0.0f;
  double sum = 0.0;
};

// The pixel row of a value from the bottom, 0 to kPlotHeight - 1, on a scale from 0 to largest.
std::int64_t pixel_row(float v, float largest) {
  if (!(largest > 0.0f)) return 0;
  const double x = static_cast<double>(v) / static_cast<double>(largest) * static_cast<double>(kPlotHeight - 1);
  if (!(x > 0.0)) return 0;
  if (!(x < static_cast<double>(kPlotHeight - 1))) return kPlotHeight - 1;
  return static_cast<std::int64_t>(x + 0.5);
}

void put_count(std::string& out, std::int64_t n, const char* one, const char* many) {
  rec::put_int_plain(out, n);
  out += ' ';
  out += n == 1 ? one : many;
}

// The sum of n values in four running sums, value k going to sum k % 4, added up in pairs at
// the end: four chains of additions instead of one long one.
double sum_of(const float* v, std::int64_t n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::int64_t k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 += static_cast<double>(v[k]);
    s1 += static_cast<double>(v[k + 1]);
    s2 += static_cast<double>(v[k + 2]);
    s3 += static_cast<double>(v[k + 3]);
  }
  if (k < n) s0 += static_cast<double>(v[k++]);
  if (k < n) s1 += static_cast<double>(v[k++]);
  if (k < n) s2 += static_cast<double>(v[k]);
  return (s0 + s1) + (s2 + s3);
}

// The columns' values in date order, read in the order of the value array (year index
// fastest) so that the reading runs through memory once.
void gather(const Run& run, std::int32_t column, const std::vector<std::int32_t>& day_counts,
            const std::vector<std::int64_t>& first_day, ColumnValues& c) {
  const std::int32_t years = static_cast<std::int32_t>(day_counts.size());
  for (std::int32_t d = 1; d <= 366; ++d)
    for (std::int32_t k = 1; k <= years; ++k)
      if (d <= day_counts[static_cast<std::size_t>(k - 1)])
        c.values[static_cast<std::size_t>(first_day[static_cast<std::size_t>(k - 1)] + d - 1)] =
            run.OUTARRAY(k, d, column);
  // The symbols are kept by the lake's row in the rules table, never reduced to the selection.
  c.estimated = c.ice = 0;
  if (!c.symbols.empty()) {
    const std::int32_t lake = run.lakes.NEW_LAKE(column);
    for (std::int32_t k = 1; k <= years; ++k)
      std::memcpy(c.symbols.data() + first_day[static_cast<std::size_t>(k - 1)], run.symbols.days_of(k, lake),
                  static_cast<std::size_t>(day_counts[static_cast<std::size_t>(k - 1)]));
    for (std::size_t day = 0; day < c.values.size(); ++day) {
      if (!(c.values[day] >= 0.0f)) continue;
      c.estimated += c.symbols[day] == kEstimated;
      c.ice += c.symbols[day] == kIce;
    }
  }
  std::int64_t with_value = 0, largest_day = -1;
  float largest = 0.0f;
  float* sorted = c.sorted.data();
  for (std::size_t day = 0; day < c.values.size(); ++day) {
    const float v = c.values[day];
    if (!(v >= 0.0f)) continue;
    sorted[with_value++] = v;
    if (largest_day < 0 || v > largest) {
      largest = v;
      largest_day = static_cast<std::int64_t>(day);
    }
  }
  c.with_value = with_value;
  c.largest_day = largest_day;
  c.largest = largest;
  c.sum = sum_of(sorted, with_value);
}

// The values of the days of a pixel column: lowest and highest of those with a value, and
// whether a day has none; whether a day with a value came estimated, or under ice.
struct Range {
  float lo = 0.0f;
  float hi = -1.0f;  // below 0: no day has a value
  bool missing = false;
  bool estimated = false;
  bool ice = false;
  bool any() const { return hi >= 0.0f; }
};

Range range_of(const float* v, std::int64_t n) {
  float lo = std::numeric_limits<float>::infinity(), hi = -1.0f;
  bool missing = false;
  for (std::int64_t d = 0; d < n; ++d) {
    const float x = v[d];
    if (x >= 0.0f) {
      lo = x < lo ? x : lo;
      hi = x > hi ? x : hi;
    } else {
      missing = true;
    }
  }
  return {lo, hi, missing, false, false};
}

void mark_symbols(Range& r, const float* v, const std::uint8_t* symbol, std::int64_t n) {
  for (std::int64_t d = 0; d < n; ++d) {
    if (!(v[d] >= 0.0f)) continue;
    r.estimated = r.estimated || symbol[d] == kEstimated;
    r.ice = r.ice || symbol[d] == kIce;
  }
}

// The median of the n values at v, which it reorders.
float median(float* v, std::int64_t n) {
  const std::int64_t mid = n / 2;
  std::nth_element(v, v + mid, v + n);
  const float upper = v[mid];
  if (n % 2 == 1) return upper;
  const float lower = *std::max_element(v, v + mid);
  return static_cast<float>((static_cast<double>(lower) + static_cast<double>(upper)) / 2.0);
}

void put_heading(std::string& out, const Run& run, std::int64_t columns, std::int64_t years, const Scale& s) {
  put_heading_start(out, "Tarnex releases", run.START_YEAR, run.END_YEAR, columns, years);
  out += ", days: ";
  rec::put_int_plain(out, s.total_days);
  out += ", days per pixel column: ";
  rec::put_int_plain(out, s.days);
  end_line(out, "</text>");
  out += "<rect x=\"10\" y=\"60\" width=\"14\" height=\"12\" fill=\"";
  out += kBandColour;
  end_line(out, "\"/>");
  open_text(out, 30, 70, " font-size=\"11\"");
  end_line(out,
           "the lowest to the highest value of the days of a pixel column; each row from 0 to its lake's "
           "largest value, written at its left</text>");
  out += "<rect x=\"10\" y=\"82\" width=\"14\" height=\"4\" fill=\"";
  out += kMissingColour;
  end_line(out, "\"/>");
  open_text(out, 30, 88, " font-size=\"11\"");
  end_line(out, "days without a value: below 0 in the release file, -1.000 where neither station file gave one</text>");
  out += "<rect x=\"10\" y=\"95\" width=\"14\" height=\"2\" fill=\"";
  out += kEstimatedColour;
  end_line(out, "\"/>");
  open_text(out, 30, 100, " font-size=\"11\"");
  end_line(out, "estimated (E)</text>");
  out += "<rect x=\"120\" y=\"95\" width=\"14\" height=\"2\" fill=\"";
  out += kIceColour;
  end_line(out, "\"/>");
  open_text(out, 140, 100, " font-size=\"11\"");
  end_line(out, "under ice (B): days with a value that their station record gives that symbol</text>");
}

// A line at the start of every year (and at the end of the last) through all the rows, and the
// years beside them above and below, as many as fit without running into each other.
void put_year_lines(std::string& out, const Run& run, const std::vector<std::int64_t>& first_day, const Scale& s,
                    std::int64_t rows_end) {
  out += "<path stroke=\"#cccccc\" stroke-width=\"1\" fill=\"none\" d=\"";
  for (std::size_t k = 0; k <= first_day.size(); ++k) {
    const std::int64_t x = k < first_day.size() ? s.x_of_day(first_day[k]) : kPlotLeft + s.plot_width();
    out += 'M';
    rec::put_int_plain(out, x);
    out += ' ';
    rec::put_int_plain(out, kRowsTop - 8);
    out += 'V';
    rec::put_int_plain(out, rows_end);
  }
  end_line(out, "\"/>");
  std::int64_t step = 1;
  for (std::int64_t factor = 1;; factor *= 10) {
    if (365 * s.width * factor >= kLabelRoom * s.days) { step = factor; break; }
    if (365 * s.width * 2 * factor >= kLabelRoom * s.days) { step = 2 * factor; break; }
    if (365 * s.width * 5 * factor >= kLabelRoom * s.days) { step = 5 * factor; break; }
  }
  for (std::int64_t y : {kRowsTop - 10, rows_end + 12}) {
    for (std::size_t k = 0; k < first_day.size(); k += static_cast<std::size_t>(step)) {
      open_text(out, s.x_of_day(first_day[k]) + 3, y, " font-size=\"10\"");
      rec::put_int_plain(out, run.START_YEAR + static_cast<std::int64_t>(k));
      end_line(out, "</text>");
    }
  }
}

void put_tooltip(std::string& out, const Run& run, std::int32_t column, ColumnValues& c,
                 const std::vector<std::int64_t>& first_day) {
  out += "<g><title>";
  put_xml_text(out, run.lakes.IDSTA(column).view());
  out += " (lake ";
  rec::put_int_plain(out, run.lakes.NEW_LAKE(column));
  out += "): ";
  const auto days = static_cast<std::int64_t>(c.values.size());
  if (c.with_value == 0) {
    out += "no value on any of the ";
    put_count(out, days, "day", "days");
    end_line(out, "</title>");
    return;
  }
  // The year of the largest value, and its day within that year.
  const auto after = std::upper_bound(first_day.begin(), first_day.end(), c.largest_day);
  const std::size_t k = static_cast<std::size_t>(after - first_day.begin()) - 1;
  out += "largest ";
  rec::put_fixed_plain(out, c.largest, 3);
  out += " on ";
  put_date(out, run.START_YEAR + static_cast<std::int32_t>(k), static_cast<std::int32_t>(c.largest_day - first_day[k] + 1));
  out += "; mean ";
  rec::put_fixed_plain(out, static_cast<float>(c.sum / static_cast<double>(c.with_value)), 3);
  out += " and median ";
  rec::put_fixed_plain(out, median(c.sorted.data(), c.with_value), 3);
  out += " of the ";
  put_count(out, c.with_value, "day", "days");
  out += " with a value, ";
  rec::put_int_plain(out, c.estimated);
  out += " estimated (E) and ";
  rec::put_int_plain(out, c.ice);
  out += " under ice (B); ";
  put_count(out, days - c.with_value, "day", "days");
  end_line(out, " without one</title>");
}

// The runs of pixel columns that hold a day of one kind, as one path of strokes at height y:
// the first run from its place, each later one from where the one before ended.
struct MarkRuns {
  std::int64_t y = 0;
  std::string path;
  std::int64_t run_start = -1, marks_end = -1;

  explicit MarkRuns(std::int64_t at) : y(at) {}

  // Pixel column p holds such a day, or not (the column past the last one holds none).
  void at(std::int64_t p, bool on, const Scale& s) {
    if (on && run_start < 0) run_start = p;
    if (on || run_start < 0) return;
    if (marks_end < 0) {
      path += 'M';
      rec::put_int_plain(path, kPlotLeft + run_start * s.width);
      path += ' ';
      rec::put_int_plain(path, y);
    } else {
      path += 'm';
      rec::put_int_plain(path, (run_start - marks_end) * s.width);
      path += " 0";
    }
    path += 'h';
    rec::put_int_plain(path, (p - run_start) * s.width);
    marks_end = p;
    run_start = -1;
  }
  void put(std::string& out, const char* colour, std::string_view width) const {
    if (path.empty()) return;
    out += "<path stroke=\"";
    out += colour;
    out += "\" stroke-width=\"";
    out += width;
    out += "\" fill=\"none\" d=\"";
    out += path;
    end_line(out, "\"/>");
  }
};

void put_row(std::string& out, const Run& run, std::int32_t column, ColumnValues& c,
             const std::vector<std::int64_t>& first_day, const Scale& s) {
  const std::int64_t y = kRowsTop + (column - 1) * kRowPitch;
  put_tooltip(out, run, column, c, first_day);
  out += "<rect";
  put_attr(out, "x", kPlotLeft);
  put_attr(out, "y", y);
  put_attr(out, "width", s.plot_width());
  put_attr(out, "height", kPlotHeight);
  end_line(out, " fill=\"#000000\" fill-opacity=\"0.04\"/>");
  put_row_label(out, y, column, run.lakes.IDSTA(column).view(), run.lakes.NEW_LAKE(column));
  if (c.with_value == 0) {
    open_text(out, kPlotLeft - 6, y + 20, " font-size=\"10\" fill=\"#666666\" text-anchor=\"end\"");
    end_line(out, "no value</text>");
  } else {
    open_text(out, kPlotLeft - 6, y + 9, " font-size=\"10\" fill=\"#666666\" text-anchor=\"end\"");
    rec::put_fixed_plain(out, c.largest, 3);
    end_line(out, "</text>");
    open_text(out, kPlotLeft - 6, y + kPlotHeight, " font-size=\"10\" fill=\"#666666\" text-anchor=\"end\"");
    end_line(out, "0</text>");
  }

  // The bands, one vertical stroke per pixel column with a value, each from its pixel
  // column's lowest to its highest value; relative moves keep the path short.
  MarkRuns missing_marks(y + kMarkY), estimated_marks(y + kEstimatedY), ice_marks(y + kIceY);
  const bool symbols = c.estimated > 0 || c.ice > 0;
  bool band_open = false;
  std::int64_t last_column = 0, last_bottom = 0;
  for (std::int64_t p = 0; p <= s.columns; ++p) {
    Range r;
    if (p < s.columns) {
      const std::int64_t first = p * s.days, end = std::min(s.total_days, first + s.days);
      r = range_of(c.values.data() + first, end - first);
      if (symbols) mark_symbols(r, c.values.data() + first, c.symbols.data() + first, end - first);
    }
    const bool any = r.any();
    const float lo = r.lo, hi = r.hi;
    missing_marks.at(p, r.missing, s);
    if (symbols) {
      estimated_marks.at(p, r.estimated, s);
      ice_marks.at(p, r.ice, s);
    }
    if (!any) continue;
    const std::int64_t top = y + kPlotHeight - 1 - pixel_row(hi, c.largest);
    const std::int64_t bottom = y + kPlotHeight - pixel_row(lo, c.largest);
    if (!band_open) {
      out += "<path stroke=\"";
      out += kBandColour;
      out += "\"";
      put_attr(out, "stroke-width", s.width);
      out += " fill=\"none\" d=\"M";
      // The centre of the pixel column: half a pixel in when its width is odd.
      rec::put_list_real(out, static_cast<float>(kPlotLeft + p * s.width) + static_cast<float>(s.width) / 2.0f);
      out += ' ';
      rec::put_int_plain(out, top);
      band_open = true;
    } else {
      out += 'm';
      rec::put_int_plain(out, (p - last_column) * s.width);
      if (top >= last_bottom) out += ' ';
      rec::put_int_plain(out, top - last_bottom);
    }
    out += 'v';
    rec::put_int_plain(out, bottom - top);
    last_column = p;
    last_bottom = bottom;
  }
  if (band_open) end_line(out, "\"/>");
  missing_marks.put(out, kMissingColour, "4");
  estimated_marks.put(out, kEstimatedColour, "2");
  ice_marks.put(out, kIceColour, "2");
  end_line(out, "</g>");
}

}  // namespace

namespace {

// The run's days year by year: where each year's 1 January falls among them.
struct RunDays {
  std::vector<std::int32_t> day_counts;
  std::vector<std::int64_t> first_day;
  std::int64_t total = 0;
};

// The rows of columns first to last, each gathered into c, appended to out; after each,
// written() (the file's write-out, or nothing).
template <class Written>
void put_rows(std::string& out, const Run& run, std::int32_t first, std::int32_t last, const RunDays& days,
              const Scale& s, Written written) {
  ColumnValues c;
  c.values.resize(static_cast<std::size_t>(days.total));
  c.sorted.resize(static_cast<std::size_t>(days.total));
  if (run.symbols.any) c.symbols.resize(static_cast<std::size_t>(days.total));
  for (std::int32_t i = first; i <= last; ++i) {
    gather(run, i, days.day_counts, days.first_day, c);
    put_row(out, run, i, c, days.first_day, s);
    written();
  }
}

RunDays run_days(const Run& run) {
  RunDays days;
  for (std::int64_t year = run.START_YEAR; year <= run.END_YEAR; ++year) {
    const YearNow y = year_now(static_cast<std::int32_t>(year), run.START_YEAR);
    days.day_counts.push_back(y.day_count);
    days.first_day.push_back(days.total);
    days.total += y.day_count;
  }
  return days;
}

}  // namespace

// Columns first to last of the rows, made on a thread of their own into rows.
struct RowsPart {
  std::int32_t first = 1;
  std::int32_t last = 0;
  std::string rows;
  bool made = false;  // set by the thread; read once it is joined
  std::thread thread;
};

struct ReleaseRowsState {
  RunDays days;
  Scale scale;
  RowsPart parts[2];

  explicit ReleaseRowsState(RunDays d) : days(std::move(d)), scale(days.total) {}
  ReleaseRowsState(const ReleaseRowsState&) = delete;
  ReleaseRowsState& operator=(const ReleaseRowsState&) = delete;
  ~ReleaseRowsState() {
    for (RowsPart& part : parts)
      if (part.thread.joinable()) part.thread.join();
  }
};

ReleaseRowsAhead::ReleaseRowsAhead() = default;
ReleaseRowsAhead::~ReleaseRowsAhead() = default;

void ReleaseRowsAhead::start(const Run& run, const GapReport& report) {
  if (!report.wanted || state != nullptr) return;
  const std::int32_t columns = std::max(report.columns, 0);
  try {
    state = std::make_unique<ReleaseRowsState>(run_days(run));
  } catch (const std::bad_alloc&) {
    return;  // the picture makes its rows itself
  }
  const std::int32_t split = columns / 2 + 1;  // the first column of the later part
  state->parts[0].last = split - 1;
  state->parts[1].first = split;
  state->parts[1].last = columns;
  const ReleaseRowsState& st = *state;
  for (RowsPart& part : state->parts) {
    if (part.first > part.last) continue;
    try {
      part.thread = std::thread([&part, &run, &st] {
        try {
          put_rows(part.rows, run, part.first, part.last, st.days, st.scale, [] {});
          part.made = true;
        } catch (...) {
          part.rows.clear();  // out of memory, most likely
        }
      });
    } catch (const std::system_error&) {
    }
  }
}

void write_release_picture(rec::OutFile& file, const Run& run, const GapReport& report, int threads,
                           ReleaseRowsAhead* ahead) {
  const std::int32_t columns = std::max(report.columns, 0);
  const RunDays days = run_days(run);
  const Scale s(days.total);
  const std::int64_t rows_end = kRowsTop + std::int64_t{columns} * kRowPitch;
  const std::int64_t width = std::max(kPlotLeft + s.plot_width() + 20, kMinWidth), height = rows_end + 24;

  std::string& out = file.buffer();
  put_svg_start(out, width, height);
  put_heading(out, run, columns, static_cast<std::int64_t>(days.day_counts.size()), s);
  put_year_lines(out, run, days.first_day, s, rows_end);
  file.written();

  // With a second processor the rows are made in two parts on threads of their own, begun
  // here unless the year loop began them; a part that was not made is made here.
  ReleaseRowsAhead own;
  if (ahead == nullptr && threads > 1) {
    own.start(run, report);
    ahead = &own;
  }
  if (ahead != nullptr && ahead->state != nullptr) {
    for (RowsPart& part : ahead->state->parts) {
      if (part.thread.joinable()) part.thread.join();
      if (part.made)
        file.records(part.rows);
      else if (part.first <= part.last)
        put_rows(out, run, part.first, part.last, days, s, [&] { file.written(); });
    }
  } else {
    put_rows(out, run, 1, columns, days, s, [&] { file.written(); });
  }
  end_line(out, "</svg>");
  file.written();
}
