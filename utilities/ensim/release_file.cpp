/*
 * Makes the year's release file in one of two ways. Either write_release_file opens, fills and
 * closes it in one call, or make_release_file_ahead makes everything before the data rows and the
 * other write_release_file later adds the rows and closes it. Header and metadata come from the
 * same functions both ways, and every data row formatted here goes through put_row, so the two
 * ways share one layout. Lake values are held as one block of days per lake, and a row steps
 * across the blocks.
 */
#include "ensim/release_file.h"

#include <cstddef>

#include "ensim/header_block.h"
#include "ensim/year_unit.h"
#include "records/format.h"
#include "records/line_end.h"
#include "state/run.h"
#include "state/units.h"
#include "state/year_now.h"
#include "state/yearly_name.h"

namespace {

// The year's values gathered lake by lake, so that a row reads neighbouring memory.
void gather_columns(const ValueArray& values, std::int32_t n, const YearNow& y, std::vector<float>& columns) {
  // Lake i's value of day d goes to (i - 1) * days + d - 1: with 365 days, day 3 of lake 2 is at
  // 367.
  const std::size_t days = static_cast<std::size_t>(y.day_count);
  // A negative n counts as none; converted to size_t as it is, it would ask for an enormous size.
  // The vector keeps its capacity, so later years can reuse the memory.
  columns.resize(static_cast<std::size_t>(n > 0 ? n : 0) * days);
  for (std::int32_t i = 1; i <= n; ++i) {
    float* column = columns.data() + static_cast<std::size_t>(i - 1) * days;
    for (std::int32_t d = 1; d <= y.day_count; ++d) column[d - 1] = values(y.k, d, i);
  }
}

// Row d: 20 blanks, then F12.3 of every lake's value, lake i's days at columns + (i - 1) *
// stride. A run holds at most 999 lakes, so a row never reaches the 9999 values of its layout.
void put_row(std::string& out, const float* columns, std::size_t stride, std::int32_t n, std::int32_t d) {
  // Without lakes the row is a bare line end: the 20 blanks are written only when a value follows
  // them.
  if (n > 0) {
    out.append(20, ' ');
    // Starts at lake 1's value of day d; each step of stride reaches the same day of the next
    // lake.
    rec::put_fixed_each(out, columns + (d - 1), stride, static_cast<std::size_t>(n), 12, 3);
  }
  out += rec::kLineEnd;
}

// One metadata line: the 20-character label, then one field per lake through the layout.
template <class Field>
void metadata_line(std::string& out, const rec::Layout& layout, std::string_view label, std::int32_t n,
                   Field field, std::vector<rec::Item>& items) {
  // The vector is shared by the metadata lines, so the line before has to be cleared out; its
  // reserved room stays.
  items.clear();
  items.emplace_back(label);
  for (std::int32_t i = 1; i <= n; ++i) items.emplace_back(field(i));
  rec::write_formatted(out, layout, items);
}

// Follows the header block in the file and ends the header with :endHeader. n may be smaller than
// 1, which leaves each column line with its label alone.
void write_metadata(std::string& out, const Run& run, std::int32_t n, const YearNow& y) {
  static const rec::Layout kFixed("(A40)");
  static const rec::Layout kKeyValue("(A20, A10, 2X, A10)");
  // The label takes 20 columns and each lake 12 in the three column layouts, the same widths as in
  // put_row, so a lake's metadata stand above its values.
  static const rec::Layout kTexts("(A20, 999A12)");
  static const rec::Layout kLocations("(A20, 999F12.4)");
  static const rec::Layout kCoefficients("(A20, 999E12.4)");
  const LakeTables& t = run.lakes;
  std::vector<rec::Item> items;
  items.reserve(static_cast<std::size_t>(n > 0 ? n : 0) + 1);

  rec::write_formatted(out, kKeyValue, {":StartDate          ", y.start_date});
  rec::write_formatted(out, kKeyValue, {":StartTime          ", run.start_time});
  rec::write_formatted(out, kFixed, {"#                                       "});
  rec::write_formatted(out, kFixed, {":DeltaT               24                "});
  rec::write_formatted(out, kFixed, {"#                                       "});
  rec::write_formatted(out, kFixed, {":ColumnMetaData                           "});  // 42: A40 keeps 40
  metadata_line(out, kTexts, "   :ColumnUnits     ", n, [&](std::int32_t i) { return rec::Item(t.COLUMNUNITS(i)); }, items);
  metadata_line(out, kTexts, "   :ColumnType      ", n, [&](std::int32_t i) { return rec::Item(t.COLUMNTYPE(i)); }, items);
  metadata_line(out, kTexts, "   :ColumnName      ", n, [&](std::int32_t i) { return rec::Item(t.IDSTA(i)); }, items);
  metadata_line(out, kLocations, "   :ColumnLocationX ", n, [&](std::int32_t i) { return rec::Item(t.XSTA(i)); }, items);
  metadata_line(out, kLocations, "   :ColumnLocationY ", n, [&](std::int32_t i) { return rec::Item(t.YSTA(i)); }, items);
  // Coefficients and labels are paired by position; both arrays must keep the same order.
  const Table<float>* coeffs[5] = {&t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5};
  const std::string_view labels[5] = {"   :coeff1          ", "   :coeff2          ", "   :coeff3          ",
                                      "   :coeff4          ", "   :coeff5          "};
  for (int c = 0; c < 5; ++c)
    metadata_line(out, kCoefficients, labels[c], n, [&](std::int32_t i) { return rec::Item((*coeffs[c])(i)); }, items);
  rec::write_formatted(out, kFixed, {":EndColumnMetaData                      "});
  rec::write_formatted(out, kFixed, {":endHeader                              "});
}

// Rows (20X, 9999(F12.3)): the day's value of every lake, formatted straight into the buffer.
void write_rows(rec::OutFile& file, const ValueArray& values, std::int32_t n, const YearNow& y,
                std::vector<float>& columns) {
  // Leaves the days of one lake together, which is why the stride passed to put_row below is the
  // year's day count.
  gather_columns(values, n, y, columns);
  std::string& out = file.buffer();
  for (std::int32_t d = 1; d <= y.day_count; ++d) {
    put_row(out, columns.data(), static_cast<std::size_t>(y.day_count), n, d);
    // Called after each row is complete, so the file is never told of half a record.
    file.written();
  }
}

}  // namespace

// Reads columns already laid out as gather_columns lays them out, with stride at least the year's
// day count so that lakes do not overlap.
void format_release_rows(std::string& out, const float* columns, std::size_t stride, std::int32_t n,
                         const YearNow& y) {
  // Room for the whole year at once (a row is 20 blanks, 12 characters a lake and the line
  // end): growing by doubling would copy it and touch each copy's fresh pages.
  const std::size_t row = (n > 0 ? 20 + 12 * static_cast<std::size_t>(n) : 0) + rec::kLineEnd.size();
  // For 3 lakes and 365 days a row is 20 + 36 = 56 characters and its line end, so 20440
  // characters and 365 line ends are added to the present size.
  out.reserve(out.size() + row * static_cast<std::size_t>(y.day_count) + 16);
  for (std::int32_t d = 1; d <= y.day_count; ++d) put_row(out, columns, stride, n, d);
}

// When false, the file still gets its header and metadata, but no data rows.
bool release_rows_wanted(const Run& run) { return !run.natural_flow && run.DATA_FOUND; }

void write_release_file(Run& run, const YearNow& y, std::vector<float>& columns, const std::string* rows) {
  DurableFile file;
  // A failed open stops the run inside this call, so the lines below can count on an open file.
  open_year_file(run, file, kReleaseUnit, y.year, true);
  std::string& out = file.out().buffer();
  write_header_block(out, run, EnsimKind::release_series, read_local_clock());
  write_metadata(out, run, run.n, y);
  file.out().written();
  if (release_rows_wanted(run)) {
    // Ready-made rows go out as they are, and columns is then left untouched; otherwise the rows
    // are made from the run's value array.
    if (rows != nullptr)
      file.out().direct(*rows);
    else
      write_rows(file.out(), run.OUTARRAY, run.n, y, columns);
  }
  close_year_file(run, file, kReleaseUnit);
}

// Takes the lake count as an argument instead of reading run.n, and leaves run unchanged.
void make_release_file_ahead(FileAhead& f, const Run& run, std::int32_t n, const YearNow& y) {
  rec::Text<512> line;
  rec::Text<60> name;
  // The name is built in local texts, not in the run's FLN entry. It has to equal the name that
  // entry holds when the file is taken, because the reports print the entry.
  name_release_file(run.CHOICE, y.year, line, name);
  make_file_ahead(f, name, [&](rec::OutFile& out) {
    // The creation date is the moment the file is begun ahead, not the moment the run takes it.
    write_header_block(out.buffer(), run, EnsimKind::release_series, read_local_clock());
    write_metadata(out.buffer(), run, n, y);
    out.written();
  });
}

// Does not ask release_rows_wanted: rows is written as passed, so it has to be empty for a run
// whose files carry no data rows.
void write_release_file(Run& run, const YearNow& y, FileAhead& f, const std::string& rows) {
  take_file_ahead(run, f, kReleaseUnit, y.year, true, rows);
}
