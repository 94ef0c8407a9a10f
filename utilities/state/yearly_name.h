// Names of the yearly output files, composed in LINE and read back into an FLN entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/text.h"

struct Run;

// The composition of compose_yearly_name for the given CHOICE, in line and name of the
// caller's own rather than the run's LINE and FLN entry.
void compose_yearly_name(std::int32_t choice, std::int32_t year, std::string_view prefix_choice1,
                         std::string_view prefix_other, std::string_view suffix, rec::Text<512>& line,
                         rec::Text<60>& name);

// Composes prefix (12 characters for choice 1, else 18), the year in four columns and the
// 12-character suffix into LINE, then reads LINE's first value into FLN(entry). The read stops
// at the first blank, so a year below 1000 leaves the directory prefix alone.
void compose_yearly_name(Run& run, std::int32_t entry, std::int32_t year, std::string_view prefix_choice1,
                         std::string_view prefix_other, std::string_view suffix);

// The release file of the year into FLN(900): ..\..\resrl\yyyy0101_rel.tb0 for choice 1,
// ..\..\resrl_vantu\yyyy0101_rel.tb0 otherwise.
void name_release_file(Run& run, std::int32_t year);
// The same name composed in line and name of the caller's own.
void name_release_file(std::int32_t choice, std::int32_t year, rec::Text<512>& line, rec::Text<60>& name);
