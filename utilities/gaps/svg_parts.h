// The pieces both report pictures are made of, so that they read alike: the same colours,
// the same row labels, the same dates and year spans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Seven classes of the share of a year's days with a value, from none (dark red) to all
// (dark blue); a single missing day already leaves the darkest blue.
inline constexpr const char* kColours[7] = {"#a50026", "#d73027", "#f46d43", "#fdae61",
                                           "#fee090", "#abd9e9", "#4575b4"};
inline constexpr const char* kClassNames[7] = {"none", "under 25%", "25-50%", "50-75%", "75-95%", "95-100%", "all"};
inline constexpr int kNoneClass = 0;
inline constexpr int kAllClass = 6;
// The days with a value that came estimated (E) or under ice (B): colours apart from the red of
// missing days and from the shares' scale.
inline constexpr const char* kEstimatedColour = "#762a83";
inline constexpr const char* kIceColour = "#35978f";

// A lake identifier as text of a picture: trailing blanks dropped, the characters XML gives a
// meaning to escaped, and any byte that is not printable ASCII shown as '?'.
void put_xml_text(std::string& out, std::string_view text);

//  name="v" with a plain integer.
void put_attr(std::string& out, std::string_view name, std::int64_t v);

// <text x=".." y=".."{more}> with the content left for the caller to close with </text>.
void open_text(std::string& out, std::int64_t x, std::int64_t y, std::string_view more);

// closing, then the line end.
void end_line(std::string& out, std::string_view closing);

// "2004 to 2005", or "2004" for a single year.
void put_years(std::string& out, std::int32_t first_year, std::int32_t last_year);

// The XML declaration and the <svg> element of a picture width x height pixels.
void put_svg_start(std::string& out, std::int64_t width, std::int64_t height);

// The opening of a picture: its title, a white ground and the heading "{title}, 2004 to 2005",
// then the line under it opened with "columns: n, years: n" for the caller to go on and close.
void put_heading_start(std::string& out, std::string_view title, std::int32_t first_year, std::int32_t last_year,
                       std::int64_t columns, std::int64_t years);

// yyyy-mm-dd of a day of the year; nothing for day 0.
void put_date(std::string& out, std::int32_t year, std::int32_t day_of_year);

// The label of a release-file column in the row whose top is y: the column number in grey,
// then the identifier and the lake's row in the rules table.
void put_row_label(std::string& out, std::int64_t y, std::int64_t column, std::string_view id, std::int32_t lake);
