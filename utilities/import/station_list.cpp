/*
 * Turns the stations a search found into text, either an aligned table or CSV. Both forms take
 * their values from the same small formatters, which return empty text for what the catalogue
 * lacks; the table then shows "-" and the CSV leaves the cell empty. The distance is the last
 * column in both, so leaving it out shifts no other.
 */
#include "import/station_list.h"

#include <algorithm>
#include <array>

#include "import/shown_text.h"
#include "records/format.h"
#include "records/line_end.h"

namespace {

// Counts the distance column too; the header, the alignment flags and the cells of a row must keep
// the same order and length.
constexpr std::size_t kColumns = 11;
// The table's header; the years are the catalogue's, which may promise years the daily tables
// lack.
constexpr std::array<const char*, kColumns> kHeader = {
    "ID", "Name", "Prov", "Latitude", "Longitude", "Area km2", "Flows (catalogue)", "Levels (catalogue)",
    "Regulated", "Status", "km"};
// Numbers are aligned on the right.
constexpr std::array<bool, kColumns> kRight = {false, false, false, true, true, true, false, false, false, false, true};

// A first year of 0 stands for no span and gives empty text.
std::string years(const YearSpan& span) {
  std::string text;
  if (span.first == 0) return text;
  rec::put_int_plain(text, span.first);
  text += '-';
  rec::put_int_plain(text, span.last);
  return text;
}

std::string degrees(bool located, float v) {
  std::string text;
  if (located) rec::put_fixed_plain(text, v, 4);
  return text;
}

std::string area(const CatalogueStation& s) {
  std::string text;
  if (s.has_area) rec::put_real_decimal(text, s.area);
  return text;
}

// Three states: negative is not known and gives empty text, 0 is "no", anything else "yes".
std::string_view regulated(const CatalogueStation& s) { return s.regulated < 0 ? "" : s.regulated ? "yes" : "no"; }

// A code other than these two is passed on as it stands.
std::string status(const CatalogueStation& s) {
  if (s.status == "A") return "active";
  if (s.status == "D") return "discontinued";
  return s.status;
}

std::string kilometres(double km) {
  std::string text;
  rec::put_fixed_plain(text, static_cast<float>(km), 1);
  return text;
}

// Characters of UTF-8 text: its bytes but those that continue a character.
std::size_t width(std::string_view s) {
  // Continuation bytes have 10 as their top two bits, so the mask 0xC0 leaves 0x80 for them. An
  // "é", the bytes C3 A9, counts as one.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Fills the distance whether or not it is wanted; station_table decides if the column is printed.
std::array<std::string, kColumns> cells(const Found& f) {
  const CatalogueStation& s = *f.station;
  return {blank_controls(s.id),
          s.name,
          s.province,
          degrees(s.located, s.latitude),
          degrees(s.located, s.longitude),
          area(s),
          years(s.flows),
          years(s.levels),
          std::string(regulated(s)),
          status(s),
          kilometres(f.km)};
}

}  // namespace

std::string station_table(const std::vector<Found>& found, bool near) {
  // Without near the last column is neither measured nor printed.
  const std::size_t columns = near ? kColumns : kColumns - 1;
  std::vector<std::array<std::string, kColumns>> rows;
  rows.reserve(found.size() + 1);
  // The header is the first row, so its titles count towards the column widths as well.
  rows.emplace_back();
  std::copy(kHeader.begin(), kHeader.end(), rows.back().begin());
  for (const Found& f : found) {
    // The "-" is put in before the widths are measured, so that padding is worked out on the text
    // really printed.
    rows.push_back(cells(f));
    for (std::string& cell : rows.back())
      if (cell.empty()) cell = "-";
  }
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], width(row[c]));
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
      // Cannot go below zero, since the column's width is the largest of its cells. With a width
      // of 6, "yes" gets 3 blanks.
      const std::string pad(widths[c] - width(row[c]), ' ');
      if (c > 0) line += "  ";
      line += kRight[c] ? pad + row[c] : row[c] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += rec::kLineEnd;
  }
  return out;
}

std::string csv_cell(std::string_view text) {
  // An empty text needs no quotes, and the test for it must come before front and back, which need
  // at least one character.
  const bool quote = text.find_first_of(",\"'/\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string cell = "\"";
  for (char c : text) {
    // Writes a quote twice, so a"b becomes "a""b" with the outer quotes.
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + "\"";
}

// The titles must stay in the order of the values array in station_csv, with the distance last;
// each year span takes two columns here.
std::string station_csv_header(bool near) {
  std::string line =
      "identifier,name,province,latitude,longitude,drainage_area_km2,catalogue_flows_from,catalogue_flows_to,"
      "catalogue_levels_from,catalogue_levels_to,regulated,status";
  if (near) line += ",distance_km";
  line += rec::kLineEnd;
  return line;
}

std::string station_csv(const std::vector<Found>& found, bool near) {
  std::string out = station_csv_header(near);
  for (const Found& f : found) {
    const CatalogueStation& s = *f.station;
    // A year of 0 leaves its cell empty, but the comma is still written, so later values keep
    // their columns.
    const auto year = [](int y) {
      std::string text;
      if (y != 0) rec::put_int_plain(text, y);
      return text;
    };
    // Only the text values go through csv_cell; the numbers and yes or no hold nothing that needs
    // quoting.
    const std::string values[] = {csv_cell(blank_controls(s.id)),
                                  csv_cell(s.name),
                                  csv_cell(s.province),
                                  degrees(s.located, s.latitude),
                                  degrees(s.located, s.longitude),
                                  area(s),
                                  year(s.flows.first),
                                  year(s.flows.last),
                                  year(s.levels.first),
                                  year(s.levels.last),
                                  std::string(regulated(s)),
                                  csv_cell(status(s))};
    for (const std::string& v : values) {
      // Comparing addresses tells the first value from the others, so a comma goes between values
      // and not before the first, even when values are equal.
      if (&v != &values[0]) out += ',';
      out += v;
    }
    if (near) out += "," + kilometres(f.km);
    out += rec::kLineEnd;
  }
  return out;
}
