// The year loop: each year's release file and initial lake elevation file.
#pragma once

struct Run;

void write_years(Run& run);
