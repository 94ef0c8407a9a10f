// The year's initial lake elevation file (EnSim pt2): one point per selected lake with its
// location, identifier, initial elevation, datum and depth from the rules table.
#pragma once

#include <cstdint>

struct Run;
struct YearNow;
struct FileAhead;

// Names the file in FLN(999), writes it on unit 999 and reports it; stops the run when it
// cannot be opened.
void write_elevation_file(Run& run, const YearNow& y);

// The file of year y made ahead of the run (on another thread) for lakes 1 to n; nothing of
// the run is changed.
void make_elevation_file_ahead(FileAhead& f, const Run& run, std::int32_t n, const YearNow& y);
// Names the file in FLN(999) and writes it as made ahead in f, with every line, failure and
// stop of the write_elevation_file that makes it then.
void write_elevation_file(Run& run, const YearNow& y, FileAhead& f);
