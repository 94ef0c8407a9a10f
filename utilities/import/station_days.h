// Where a source's days go, station by station: the station file writer in an import; a reader
// that is only exercised (the fuzz targets) gives them to something that writes nothing.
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
