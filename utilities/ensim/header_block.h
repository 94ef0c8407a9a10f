// The eighteen lines that open both EnSim 1.0 files of a year: frame and file type, data type,
// application and version, writer, creation date, source, name and projection.
#pragma once

#include <string>

#include "records/text.h"

struct Run;

// The header texts of both files: coordinate system, ellipsoid, source, writer, name and
// start time.
void set_header_settings(Run& run);

enum class EnsimKind { release_series, point_set };

// The local date as ccyymmdd and time as hhmmss.sss.
struct LocalClock {
  rec::Text<8> CDAY;
  rec::Text<10> TIME;
};

// Reads the host clock (local time).
LocalClock read_local_clock();

// Appends lines 1 to 18 for the file kind, stamped with the given clock reading.
void write_header_block(std::string& out, const Run& run, EnsimKind kind, const LocalClock& clock);
