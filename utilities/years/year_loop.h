// The year loop: each year's release file and initial lake elevation file.
#pragma once

struct Run;

// With threads > 1 a second thread formats the release rows a year ahead and a third opens and
// begins the next year's files.
void write_years(Run& run, int threads = 1);
