// The value array and the first pass over each lake's daily flow export.
#pragma once

#include <cstdint>

#include "records/source.h"
#include "records/text.h"
#include "stations/station_files.h"

struct Run;

// The first pass on the run itself: the value array, the column texts, then every lake's
// export in turn.
void read_daily_files(Run& run);

// The value array and the column texts, then the exports' names into FLN: what the first
// pass does before its first file.
void start_daily_files(Run& run);

// The exports of lakes 1 to n in turn, after start_daily_files.
void read_daily_exports(Run& run);

// The name of the export of a lake with that identifier, made in line as the pass makes it.
void name_daily_file(const rec::Text<7>& id, rec::Text<512>& line, rec::Text<60>& name);

// The record loop over an open export, its header skipped.
void scan_daily_file(LakeScan& scan, rec::FileRecords& file);

// After lake i's records: how many water-level records its export held, on standard error.
void warn_water_levels(Run& run, std::int32_t i, std::int64_t levels);

// A value of lake i that a scan working ahead kept, as the pass stores it.
void store_daily_value(Run& run, std::int32_t i, const StationValue& v);
// What a reader's block of lake i's day slots holds, as store_daily_value stores it value by
// value: the stretch written into the lake's part of the value array in one piece.
void store_daily_block(Run& run, std::int32_t i, const DayBlock& days);
