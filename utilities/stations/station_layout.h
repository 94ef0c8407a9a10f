// What a station file holds, told from its first bytes: the layouts the provider's downloads
// and the national archive come in. The run reads two of them (the daily export and the
// Flow_ file); the others get a hint that names the command converting them.
#pragma once

#include <cstddef>
#include <string_view>

enum class StationLayout {
  unknown,        // no header of a known layout within the first lines
  daily_export,   // " ID,PARAM,Date,Flow,SYM" (or Value): one day per line, yyyy/mm/dd
  flow_file,      // "ID,Date,Flow": one day per line, yyyy-mm-dd
  month_columns,  // "ID,PARAM,TYPE,YEAR,DD,Jan,SYM,...,Dec,SYM": one line per year and day of month
  web_service,    // " ID,Date,Parameter/Paramètre,Value/Valeur,Symbol/Symbole"
  utf16,          // UTF-16 text, whatever it holds
  sqlite,         // an SQLite database (HYDAT)
};

// The header is looked for within this many first lines: downloads put banner lines before it.
constexpr int kHeaderLines = 10;
// Bytes enough to hold those lines in any real download.
constexpr std::size_t kLayoutBytes = 4096;

struct LayoutSeen {
  StationLayout layout = StationLayout::unknown;
  int header_line = 0;  // the header's line, from 1; 0 when the layout has none (utf16, sqlite, unknown)
};

// The layout of a file whose first bytes are head (at most kLayoutBytes of them are looked at).
// A header line is compared field by field with letter case, blanks, quotes and a UTF-8
// byte-order mark aside; a field such as "Parameter/Paramètre" by its text before the '/'.
LayoutSeen recognise_layout(std::string_view head);

// How messages call a layout: "month-column download", "web-service download", ...
std::string_view layout_name(StationLayout layout);

// True when the line is the header of that layout, compared as recognise_layout compares.
bool is_header_of(std::string_view line, StationLayout layout);
