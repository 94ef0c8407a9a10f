// The provider's CSV downloads: the web service's (` ID,Date,Parameter/Paramètre,Value/Valeur,
// Symbol/Symbole`, dates yyyy-mm-dd), and the historical ones, a date per line (`ID,PARAM,Date,
// Value,SYM`, dates yyyy/mm/dd, PARAM 1 discharge and 2 water level, perhaps both series) or
// month columns (`ID,PARAM,TYPE,YEAR,DD,Jan,SYM,...,Dec,SYM`); and the Flow_ file's (`ID,Date,Flow`).
#pragma once

#include <string>
#include <string_view>

#include "import/import_stations.h"
#include "import/station_days.h"
#include "records/source.h"
#include "stations/station_layout.h"

// Reads the download's records (shown as shown) of that layout, the source numbered source: the
// flows of every table station go to days (the import keeps them), in date order, a day given
// twice taken from its later line; levels are noted (note_levels). A line whose first field is
// no table station (a banner, a header, a trailer, an empty line) is passed over unread. Throws
// rec::Failure naming the file, the line and its text when a table station's line cannot be
// read (a value that is no number, a date the calendar does not have); then no day has been
// handed on. The layout of a Flow_ file (ID,Date,Flow) is read too, for the days of a station
// file that is there.
void read_csv_records(rec::RecordSource& records, const std::string& shown, StationLayout layout, int source,
                      StationSet& stations, StationDays& days);

// The same over a download's bytes in memory.
void read_csv_bytes(std::string_view bytes, const std::string& shown, StationLayout layout, int source,
                    StationSet& stations, StationDays& days);
