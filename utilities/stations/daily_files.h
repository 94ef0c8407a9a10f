// The value array and the first pass over each lake's daily flow export.
#pragma once

struct Run;

void read_daily_files(Run& run);
