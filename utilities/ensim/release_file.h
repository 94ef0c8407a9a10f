// The year's reservoir-release time-series file (EnSim tb0): one column per selected lake,
// described by units, type, identifier, location and rule coefficients 1 to 5, and, unless the
// run uses natural flows or found no station value, one row per day with every lake's release.
#pragma once

#include <vector>

struct Run;
struct YearNow;

// Writes the file named in FLN(900) on unit 900 and reports it; stops the run when it cannot
// be opened. columns is scratch space reused from year to year.
void write_release_file(Run& run, const YearNow& y, std::vector<float>& columns);
