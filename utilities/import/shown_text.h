// Texts of a source that reach the console or a file: a station name, a database's version, a
// value that cannot be read. A control character in one (an escape sequence, a line end) would
// act on the terminal or split a line, so each is shown as a blank.
#pragma once

#include <string>
#include <string_view>

// The text with each control character as one blank: the bytes 0 to 31 and 127, and the
// characters U+0080 to U+009F as UTF-8 encodes them (two bytes), which terminals also obey.
std::string blank_controls(std::string_view text);

// A name given on the command line as messages show it: with the folder -C gave (directory, empty
// without one) when the name is relative to it, "flow.csv in 'my_setup/resrl/WSC_data'": where
// it was looked for.
std::string looked_for(const std::string& name, const std::string& directory);
