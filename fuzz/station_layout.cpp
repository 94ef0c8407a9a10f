// The layout of a station file or download told from its first bytes, over arbitrary bytes:
// the header found is the first line of a known layout within the first ten, and neither the
// letter case of the bytes nor what follows the header line changes what is found.
#include "checks.h"

#include "stations/station_layout.h"

namespace {

bool is_text_layout(StationLayout layout) {
  return layout == StationLayout::daily_export || layout == StationLayout::flow_file ||
         layout == StationLayout::month_columns || layout == StationLayout::web_service;
}

constexpr StationLayout kTextLayouts[] = {StationLayout::daily_export, StationLayout::flow_file,
                                          StationLayout::month_columns, StationLayout::web_service};

std::string seen_text(const LayoutSeen& seen) {
  return std::string(layout_name(seen.layout)) + " at line " + std::to_string(seen.header_line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view head(reinterpret_cast<const char*>(data), size);
  const LayoutSeen seen = recognise_layout(head);
  if (!is_text_layout(seen.layout)) {
    fuzz::check(seen.header_line == 0, "a header line for " + seen_text(seen));
    if (seen.layout != StationLayout::unknown) return 0;
  } else {
    fuzz::check(seen.header_line >= 1 && seen.header_line <= kHeaderLines, "header line out of range: " + seen_text(seen));
  }

  // The lines before the header (all ten when none was found) are no header of any layout; the
  // header's line is one of its layout.
  const std::string_view looked = head.substr(0, std::min(head.size(), kLayoutBytes));
  std::size_t at = 0;
  const int lines = seen.header_line > 0 ? seen.header_line : kHeaderLines;
  for (int number = 1; number <= lines && at < looked.size(); ++number) {
    const std::size_t lf = looked.find('\n', at);
    const std::string_view line = looked.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
    at = lf == std::string_view::npos ? looked.size() : lf + 1;
    if (number == seen.header_line) {
      fuzz::check(is_header_of(line, seen.layout), "line " + std::to_string(number) + " is no header of " + seen_text(seen));
      // What follows the header line does not matter.
      if (lf != std::string_view::npos) {
        const LayoutSeen cut = recognise_layout(looked.substr(0, at));
        fuzz::check(cut.layout == seen.layout && cut.header_line == seen.header_line,
                    "cut after its header: " + seen_text(cut) + " for " + seen_text(seen));
      }
    } else {
      for (StationLayout layout : kTextLayouts)
        fuzz::check(!is_header_of(line, layout), "line " + std::to_string(number) + " before " + seen_text(seen) +
                                                     " is a header of " + std::string(layout_name(layout)));
    }
  }

  // Headers are compared with letter case aside: the bytes with every ASCII letter's case
  // turned give the same, unless that makes them an SQLite database's.
  std::string turned(head);
  for (char& c : turned) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const LayoutSeen other = recognise_layout(turned);
  if (other.layout != StationLayout::sqlite)
    fuzz::check(other.layout == seen.layout && other.header_line == seen.header_line,
                "letter case turned: " + seen_text(other) + " for " + seen_text(seen));
  return 0;
}
