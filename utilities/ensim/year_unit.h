// Opening and closing a yearly file on its unit: the console and log lines around it, and the
// stop when it cannot be opened.
#pragma once

#include <cstdint>

#include "records/year_file.h"

struct Run;

// Opens file for the name held in FLN entry unit and reports it on the console. When it cannot
// be opened, the console gets the name, the status and (for the release file) the question
// about its directory, and the run stops.
void open_year_file(Run& run, YearFile& file, std::int32_t unit, bool ask_for_directory);

// Puts the finished file in place and reports it closed in the log, then on the console.
void close_year_file(Run& run, YearFile& file, std::int32_t unit);
