// What the two passes over the per-lake station files share: opening a lake's file on its
// unit, the record loop with its identifier test, placing a record's date, and the lines
// both passes write.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/source.h"

struct Run;

// Opens the file named by FLN(i) as lake i's station file and writes the "Opened unit="
// lines. False, with nothing written, when there is no such file.
bool open_station_file(Run& run, std::int32_t i, rec::FileRecords& file);

// Releases lake i's station file; a failed close ends the run.
void close_station_file(rec::FileRecords& file);

// "Opened unit=" or "Closed unit=" with lake i's unit and the first 30 characters of FLN(i):
// to the log, then the console.
void write_unit_lines(Run& run, std::string_view what, std::int32_t i);

// Called for a record whose first 7 characters, after the replacement, are the lake's
// identifier; LINE holds the record. It must leave CHR and LINE as they are. raw is the record as read, empty when a failed read
// left the record loop with CHR as it stood.
using MatchedRecord = void (*)(Run& run, std::int32_t i, const rec::FileRecords& file, std::string_view raw);

// The record loop over lake i's open station file, its header already skipped: until the
// file ends or REC_ID is blank, every record has FLOW set to -1, each `replaced` character
// turned into a comma, and is handed to on_match when it starts with IDSTA(i). The test
// runs on the raw record; only matching records are copied into CHR and LINE.
void read_station_records(Run& run, std::int32_t i, rec::FileRecords& file, char replaced, MatchedRecord on_match);

// The year index k and slot of the record fields YEAR, MONTH, DAY. False for a year outside
// START_YEAR..END_YEAR (silently) and for a date that cannot be placed (with a log line).
bool place_record(Run& run, std::int32_t& k, std::int32_t& slot);

// "ng =" with the lake count, then "is this ok?", on the console.
void write_lake_count_lines(Run& run);
