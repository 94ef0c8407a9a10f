// The year's initial lake elevation file (EnSim pt2): one point per selected lake with its
// location, identifier, initial elevation, datum and depth from the rules table.
#pragma once

struct Run;
struct YearNow;

// Names the file in FLN(999), writes it on unit 999 and reports it; stops the run when it
// cannot be opened.
void write_elevation_file(Run& run, const YearNow& y);
