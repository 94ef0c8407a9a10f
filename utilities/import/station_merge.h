// One station's files made from the days of all the sources of an import, in one pass over
// them in date order: which source gives which day to which file.
//
// The sources come in the order they are taken, HYDAT first. Without --fill the first source
// with flows of the station makes its daily file, ID_Daily_Flow_ts.csv, with all its days; a
// day it lacks goes from the first later source that holds it to the Flow_ file, Flow_ID.csv,
// whose days the run takes for the gaps of the daily file. With --fill every day goes to the
// Flow_ file, from the first source that holds it. A file that is there and kept (no
// --replace) is left as it was: a kept daily file still stands for the days it holds, so only
// the days it lacks go to the Flow_ file, and the days a kept Flow_ file lacks are kept out
// (named, not imported). A file that is there and replaced must lose no day with a value:
// else the station's files are all left as they were, and the station says why.
#pragma once

#include <span>
#include <vector>

#include "import/import_stations.h"
#include "import/station_days.h"
#include "import/station_writer.h"

// A source's days of the station.
struct SourceDays {
  int source = -1;
  DayStream* days = nullptr;
};

struct MergeSettings {
  bool fill = false;           // --fill: every day to the Flow_ file
  std::vector<bool> archive;   // by source: HYDAT, not a download
};

// Makes the station's files (station.daily, station.flow) from the days of its sources, given
// in the order they are taken, with the writers of daily and Flow_ files; notes in each
// source's share what became of its days, and whether a download holding only water levels of
// the station is one of a station with flows (level_download). Throws rec::Failure naming a
// file that cannot be written.
void merge_station(Station& station, std::span<const SourceDays> sources, const MergeSettings& settings,
                   StationWriter& daily, StationWriter& flow);
