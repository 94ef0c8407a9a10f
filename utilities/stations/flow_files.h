// The second pass: each lake's flow file fills the days the first pass left without a value.
#pragma once

#include <cstdint>

#include "records/source.h"
#include "records/text.h"
#include "stations/station_files.h"

struct Run;

// The second pass on the run itself, every lake's flow file in turn.
void read_flow_files(Run& run);

// "Flow_", all 7 characters of the identifier, ".csv", made in line as the pass makes it.
void name_flow_file(const rec::Text<7>& id, rec::Text<512>& line, rec::Text<60>& name);

// The record loop over an open flow file, its header skipped.
void scan_flow_file(LakeScan& scan, rec::FileRecords& file);

// A value of lake i that a scan working ahead kept, as the pass fills it in, with its symbol.
// True when the day took it.
bool fill_flow_value(Run& run, std::int32_t i, const StationValue& v);
