// Standard error: every line the run, tarnex import and tarnex stations write there passes
// through tell(), which counts the warnings (--strict makes a run or an import that gave one
// end with status 3) and, under -C DIR, names the set-up's folder in every line right after its
// beginning (unless it names it already, as the import's "FILE in 'DIR'" does), so that the
// lines of a loop over set-ups say which set-up each came from:
//   tarnex: warning: in 'calibration_1': lake 3 (05AA08) has no value ...
//   tarnex: stopped: in 'calibration_1': ...
//   tarnex: import: warning: in 'calibration_1': ...
#pragma once

#include <string_view>

// The folder -C gave, as given: named in every line told from now on.
void name_folder_in_messages(std::string_view folder);
// That folder, empty without -C: a command a message suggests names it too.
std::string_view folder_in_messages();

// Writes one line on standard error: `line` is the whole message, "tarnex: " first, without its
// line end. A line whose beginning ("tarnex: ", then "import: " or "stations: ", then
// "warning: ", "stopped: " or "done: ") is followed by "warning: " counts as a warning.
void tell(std::string_view line);

// The warnings told so far.
long warnings_told();
