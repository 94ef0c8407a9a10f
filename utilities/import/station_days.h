// Where a source's days go, station by station, and how they come back out: a download's
// reader hands each station's days on (to the import, which keeps them until the station's
// files are made; in the fuzz targets to something that writes nothing), and the files of a
// station are made from one stream of days per source.
#pragma once

#include <string_view>

#include "import/dates.h"
#include "import/import_stations.h"

class StationDays {
 public:
  virtual ~StationDays() = default;
  // Starts the days of the station from the source.
  virtual void begin(Station& station, int source) = 0;
  // A day with a value, each later than the one before.
  virtual void day(Date date, float value, std::string_view symbol) = 0;
  // Ends the station.
  virtual void end() = 0;
};

// A day with a value as a source gives it: its date, its value as the run will read it, and
// the symbol the source gives it (B ice, E estimated, A partial day, ...; empty for none).
struct Day {
  Date date = 0;
  float value = 0.0f;
  std::string_view symbol;
};

// A station's days from one source, in date order.
class DayStream {
 public:
  virtual ~DayStream() = default;
  // The next day, later than the one before; false after the last. The symbol's text stays
  // valid until the next call.
  virtual bool next(Day& day) = 0;
};
