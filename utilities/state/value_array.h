// The value array: one 32-bit value per year index, slot and lake; -1 marks a missing value.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

struct Run;

constexpr std::int32_t kSlots = 8784;  // 366 days x 24 hours; the station readers fill day slots

// The array's storage is a block of zero-filled pages from the host (see create_value_array).
struct FreeStorage {
  std::size_t bytes = 0;
  void operator()(std::uint32_t* p) const;
};

// An element is held as its bit pattern exclusive-or the pattern of -1, so zero-filled storage
// reads -1 everywhere. Large zero-filled blocks come from the host untouched: a page that no
// record writes is never written, and the array costs memory for the days stations report only.
struct ValueArray {
  static constexpr std::uint32_t kMissingBits = std::bit_cast<std::uint32_t>(-1.0f);

  std::int32_t years = 0;  // year index 1..years
  std::int32_t lakes = 0;  // lake 1..lakes
  std::unique_ptr<std::uint32_t[], FreeStorage> data;

  // The year index varies fastest in storage, then the slot, then the lake.
  std::size_t index(std::int32_t k, std::int32_t slot, std::int32_t i) const {
    return static_cast<std::size_t>(k - 1) +
           static_cast<std::size_t>(years) *
               (static_cast<std::size_t>(slot - 1) + static_cast<std::size_t>(kSlots) * static_cast<std::size_t>(i - 1));
  }
  float operator()(std::int32_t k, std::int32_t slot, std::int32_t i) const {
    return std::bit_cast<float>(data[index(k, slot, i)] ^ kMissingBits);
  }
  void set(std::int32_t k, std::int32_t slot, std::int32_t i, float v) {
    data[index(k, slot, i)] = std::bit_cast<std::uint32_t>(v) ^ kMissingBits;
  }
};

// Creates OUTARRAY for max(year_count, 0) years and n lakes with every element -1. When it
// cannot be had (an overflowing size, or not enough memory) the run stops.
void create_value_array(Run& run);
