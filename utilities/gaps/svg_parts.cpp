/*
 * Builds the SVG text of a picture by appending to a string the caller owns; no state is kept
 * between calls, so the order of calls is the order of the markup. put_svg_start comes first,
 * since it opens the root element that the heading and row labels must lie inside. Some pieces
 * leave an element open, and the caller has to close it, as well as the root.
 */
#include "gaps/svg_parts.h"

#include "gaps/gap_tally.h"
#include "records/format.h"
#include "records/line_end.h"

void put_xml_text(std::string& out, std::string_view text) {
  for (char c : rec::trim_right(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c >= ' ' && c <= '~' ? c : '?';
    }
  }
}

void put_attr(std::string& out, std::string_view name, std::int64_t v) {
  out += ' ';
  out += name;
  out += "=\"";
  rec::put_int_plain(out, v);
  out += '"';
}

void open_text(std::string& out, std::int64_t x, std::int64_t y, std::string_view more) {
  out += "<text";
  put_attr(out, "x", x);
  put_attr(out, "y", y);
  // Copied as it stands: it must begin with a space and already be valid attributes.
  out += more;
  out += '>';
}

void end_line(std::string& out, std::string_view closing) {
  out += closing;
  out += rec::kLineEnd;
}

void put_years(std::string& out, std::int32_t first_year, std::int32_t last_year) {
  rec::put_int_plain(out, first_year);
  if (first_year == last_year) return;
  out += " to ";
  rec::put_int_plain(out, last_year);
}

void put_svg_start(std::string& out, std::int64_t width, std::int64_t height) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  out += rec::kLineEnd;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  put_attr(out, "width", width);
  put_attr(out, "height", height);
  out += " viewBox=\"0 0 ";
  rec::put_int_plain(out, width);
  out += ' ';
  rec::put_int_plain(out, height);
  end_line(out, "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">");
}

void put_heading_start(std::string& out, std::string_view title, std::int32_t first_year, std::int32_t last_year,
                       std::int64_t columns, std::int64_t years) {
  out += "<title>";
  // Not escaped here or in the heading below, so title must hold no character that XML gives a
  // meaning to.
  out += title;
  out += ", ";
  put_years(out, first_year, last_year);
  end_line(out, "</title>");
  // SVG paints in document order, so the ground has to come before everything drawn on it.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>";
  out += rec::kLineEnd;
  open_text(out, 10, 24, " font-size=\"16\" font-weight=\"bold\"");
  out += title;
  out += ", ";
  put_years(out, first_year, last_year);
  end_line(out, "</text>");
  open_text(out, 10, 44, " font-size=\"12\"");
  out += "columns: ";
  rec::put_int_plain(out, columns);
  out += ", years: ";
  rec::put_int_plain(out, years);
}

void put_date(std::string& out, std::int32_t year, std::int32_t day_of_year) {
  if (day_of_year == 0) return;
  const MonthDay md = month_day(year, day_of_year);
  // The widths pad with zeros: day 196 of 1990 gives 1990-07-15.
  rec::put_int_plain(out, year, 4);
  out += '-';
  rec::put_int_plain(out, md.month, 2);
  out += '-';
  rec::put_int_plain(out, md.day, 2);
}

void put_row_label(std::string& out, std::int64_t y, std::int64_t column, std::string_view id, std::int32_t lake) {
  // Anchored at its end, the number grows leftwards from x = 30 and stays clear of the identifier
  // at 38.
  open_text(out, 30, y + 12, " font-size=\"10\" fill=\"#666666\" text-anchor=\"end\"");
  rec::put_int_plain(out, column);
  end_line(out, "</text>");
  open_text(out, 38, y + 12, " font-size=\"11\" font-family=\"DejaVu Sans Mono, Consolas, monospace\"");
  put_xml_text(out, id);
  out += " (lake ";
  rec::put_int_plain(out, lake);
  end_line(out, ")</text>");
}
