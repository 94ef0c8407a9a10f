// The line terminator of the host's text files: every external record ends with it.
#pragma once
#include <string_view>
namespace rec {
#ifdef _WIN32
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif
}  // namespace rec
