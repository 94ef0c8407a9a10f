// The record buffers and fields of the two station-file passes. They keep their values
// between records, lakes and passes; only FLOW is reset, before every record.
#pragma once

#include <array>
#include <cstdint>

#include "records/text.h"

struct StationRecord {
  std::array<char, 512> CHR{};  // the current record as read
  rec::Text<7> REC_ID{std::string_view("\0\0\0\0\0\0\0", 7)};  // NULs until a record is read
  rec::Text<20> REC_TEXT;
  std::int16_t YEAR = 0;
  std::int16_t MONTH = 0;
  std::int16_t DAY = 0;
  float FLOW = -1.0f;
};

// Day of the year on which each month starts, in a year of 365 days.
inline constexpr std::array<std::int32_t, 12> S_DAY = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
