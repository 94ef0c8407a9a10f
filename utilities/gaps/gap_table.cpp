/*
 * Writes the gap report as comma-separated text: a header line, then one line for each entry of
 * report.rows in the order the tally added them.
 */
#include <cstddef>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "gaps/svg_parts.h"
#include "records/format.h"
#include "records/line_end.h"

namespace {

void put_field(std::string& out, std::int64_t v) {
  rec::put_int_plain(out, v);
  out += ',';
}

// An identifier is letters and digits; one that holds a separator or a quote is quoted, so
// that the columns stay in place.
void put_csv_text(std::string& out, std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    // A quote inside a quoted field is doubled: A"B comes out as "A""B".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void write_gap_table(rec::OutFile& file, const GapReport& report) {
  std::string& out = file.buffer();
  // These names stand in the order of the fields put below; a column added or moved here has to
  // change there too.
  out += "year,column,lake,identifier,days,days_with_value,filled_by_flow_file,days_missing,first_missing,"
         "last_missing,longest_missing_run,estimated,partial_day,ice,dry,other_symbol";
  out += rec::kLineEnd;
  file.written();
  for (const GapRow& row : report.rows) {
    put_field(out, row.year);
    put_field(out, row.column);
    put_field(out, row.lake);
    put_csv_text(out, row.id.trimmed());
    out += ',';
    put_field(out, row.days);
    put_field(out, row.with_value);
    put_field(out, row.from_flow_file);
    put_field(out, row.missing());
    put_date(out, row.year, row.first_missing);
    out += ',';
    put_date(out, row.year, row.last_missing);
    out += ',';
    // No comma follows, since the loop puts one before each count and the line must not end in
    // one.
    rec::put_int_plain(out, row.longest_gap);
    // Days with a value but no symbol have no column, so these five can add up to less than
    // days_with_value.
    for (int symbol : {kEstimated, kPartialDay, kIce, kDry, kOtherSymbol}) {
      out += ',';
      rec::put_int_plain(out, row.by_symbol[static_cast<std::size_t>(symbol)]);
    }
    out += rec::kLineEnd;
    file.written();
  }
}
