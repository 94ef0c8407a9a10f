/*
 * Recognises which kind of station file a stretch of leading bytes comes from. Two signatures that
 * cover the whole file, SQLite and UTF-16, are tested first; after that the leading lines are
 * compared one by one with the headers of the four text layouts. Each header test goes down from
 * the line to its comma-separated fields and then to a single field's text. Nothing is kept
 * between calls, and the pieces examined are views into the caller's bytes.
 */
#include "stations/station_layout.h"

#include <array>
#include <initializer_list>

#include "records/line_problem.h"

namespace {

// Only the file's text passes through here, so the names it is compared with must be written in
// lower case.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The field's text as headers are compared: no blanks or quotes around it, ASCII letters in
// lower case, only the part before a '/' ("Value/Valeur" is "value").
bool field_is(std::string_view field, std::string_view name) {
  // Cutting before trimming lets "Value / Valeur" in quotes become "value": the opening quote and
  // the blank before the slash then lie at the ends.
  if (auto slash = field.find('/'); slash != std::string_view::npos) field = field.substr(0, slash);
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t' || field.front() == '"')) field.remove_prefix(1);
  // Lines are split at '\n' alone, so the last field of a CR LF line still ends in '\r'.
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '"' || field.back() == '\r'))
    field.remove_suffix(1);
  if (field.size() != name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k)
    if (lower(field[k]) != name[k]) return false;
  return true;
}

// True when the line's first fields are these names, in order; later fields may be anything.
bool starts_with_fields(std::string_view line, std::initializer_list<std::initializer_list<std::string_view>> names) {
  for (const auto& alternatives : names) {
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    bool any = false;
    for (std::string_view name : alternatives) any = any || field_is(field, name);
    if (!any) return false;
    // A line that runs out leaves an empty field, which matches no name, so a header that is too
    // short fails.
    line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
  }
  return true;
}

constexpr std::array kMonths = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

bool is_month_columns_header(std::string_view line) {
  // This test also makes the skipping below sound: it proves four commas. With no fifth one, find
  // gives npos, npos + 1 is 0, and the line stays at "dd", which fails as January.
  if (!starts_with_fields(line, {{"id"}, {"param"}, {"type"}, {"year"}, {"dd"}})) return false;
  // Past the five leading fields: a month and its symbol, twelve times.
  for (int field = 0; field < 5; ++field) line = line.substr(line.find(',') + 1);
  for (std::string_view month : kMonths) {
    if (!starts_with_fields(line, {{month}, {"sym"}})) return false;
    for (int field = 0; field < 2; ++field) {
      const std::size_t comma = line.find(',');
      line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    }
  }
  return true;
}

}  // namespace

bool is_header_of(std::string_view line, StationLayout layout) {
  // A byte order mark would otherwise stick to "id" and spoil the first field.
  line = rec::without_utf8_mark(line);
  switch (layout) {
    case StationLayout::daily_export:
      return starts_with_fields(line, {{"id"}, {"param"}, {"date"}, {"flow", "value"}});
    case StationLayout::flow_file:
      return starts_with_fields(line, {{"id"}, {"date"}, {"flow"}});
    case StationLayout::month_columns:
      return is_month_columns_header(line);
    case StationLayout::web_service:
      return starts_with_fields(line, {{"id"}, {"date"}, {"parameter"}, {"value"}});
    default:
      return false;
  }
}

// The number returned counts lines from 1; 0 goes with the layouts known by signature.
LayoutSeen recognise_layout(std::string_view head) {
  if (head.size() > kLayoutBytes) head = head.substr(0, kLayoutBytes);
  // The length is given so that the closing zero byte counts as the signature's 16th character.
  if (head.starts_with(std::string_view("SQLite format 3\0", 16))) return {StationLayout::sqlite, 0};
  if (rec::looks_utf16(head)) return {StationLayout::utf16, 0};
  int number = 0;
  while (!head.empty() && number < kHeaderLines) {
    ++number;
    const std::size_t lf = head.find('\n');
    const std::string_view line = head.substr(0, lf);
    head = lf == std::string_view::npos ? std::string_view() : head.substr(lf + 1);
    for (StationLayout layout : {StationLayout::daily_export, StationLayout::flow_file, StationLayout::month_columns,
                                 StationLayout::web_service})
      if (is_header_of(line, layout)) return {layout, number};
  }
  return {};
}

std::string_view layout_name(StationLayout layout) {
  switch (layout) {
    case StationLayout::daily_export: return "daily export (date per line)";
    case StationLayout::flow_file: return "flow file (ID,Date,Flow)";
    case StationLayout::month_columns: return "month-column download";
    case StationLayout::web_service: return "web-service download";
    case StationLayout::utf16: return "UTF-16 text";
    case StationLayout::sqlite: return "HYDAT database";
    case StationLayout::unknown: break;
  }
  return "unknown layout";
}
