// Every file is known by a fixed unit number, and several messages print it.
#pragma once

#include <cstdint>

constexpr std::int32_t kLogUnit = 51;          // run-information log Tarnex_info.txt
constexpr std::int32_t kRulesUnit = 99;        // lake-rules table, then the sub-basin list
constexpr std::int32_t kStationUnitBase = 100;  // station files of lake i on 100 + i
constexpr std::int32_t kReleaseUnit = 900;     // release time-series file of the year
constexpr std::int32_t kElevationUnit = 999;   // initial lake elevation file of the year

constexpr std::int32_t kFileNames = 999;  // entries of FLN, and so the most lakes a run holds
