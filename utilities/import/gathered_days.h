// The downloads' days, kept by station and source until the station's files are made: the
// downloads are read whole before HYDAT, whose days come station by station, so that each
// station's files are made in one pass over the days of all its sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_stations.h"
#include "import/station_days.h"

class GatheredDays final : public StationDays {
 public:
  explicit GatheredDays(StationSet& stations) : stations_(stations), by_station_(stations.all().size()) {}

  void begin(Station& station, int source) override;
  // Each day is noted in the station's share of the source.
  void day(Date date, float value, std::string_view symbol) override;
  void end() override;

  // A source's days of one station, given back in date order.
  class Stream final : public DayStream {
   public:
    bool next(Day& day) override;

   private:
    friend class GatheredDays;
    struct Stored {
      Date date = 0;
      float value = 0.0f;
      std::uint32_t symbol_at = 0;  // in symbols
      std::uint32_t symbol_size = 0;
    };
    int source_ = -1;
    std::vector<Stored> days_;
    std::string symbols_;
    std::size_t at_ = 0;
  };

  // The station's days, a stream per source that holds flows of it, in the order the sources
  // were read.
  std::vector<Stream>& of(const Station& station) { return by_station_[index(station)]; }
  static int source_of(const Stream& stream) { return stream.source_; }
  // Lets the station's days go once its files are made.
  void release(const Station& station) { std::vector<Stream>().swap(by_station_[index(station)]); }

 private:
  std::size_t index(const Station& station) const {
    return static_cast<std::size_t>(&station - stations_.all().data());
  }

  StationSet& stations_;
  std::vector<std::vector<Stream>> by_station_;
  Station* station_ = nullptr;
  int source_ = -1;
};
