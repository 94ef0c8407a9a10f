// Which days the gap-filling flow files supplied: one bit per lake, year index and day, so the
// gap report can tell a day the daily export gave from one the Flow_ file filled.
#pragma once

#include <cstdint>
#include <vector>

struct Run;

struct FilledDays {
  static constexpr std::int32_t kDays = 366;          // the day slots; later slots reach no file
  static constexpr std::int32_t kWordsPerYear = 6;    // 366 bits in six 64-bit words

  std::int32_t years = 0;  // year index 1..years
  std::int32_t lakes = 0;  // lake 1..lakes, numbered as in the rules table
  std::vector<std::uint64_t> words;  // lake by lake, then year by year, then day

  // Day slot of year index k of lake i took its value from the lake's flow file. Slots past
  // the day slots, and any call while nothing is recorded, are ignored.
  void mark(std::int32_t k, std::int32_t slot, std::int32_t i) {
    if (k < 1 || k > years || i < 1 || i > lakes || slot < 1 || slot > kDays) return;
    const std::size_t bit = static_cast<std::size_t>(slot - 1);
    words[first_word(k, i) + bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  // The kWordsPerYear words of year index k of lake i, day d in bit (d - 1) % 64 of word
  // (d - 1) / 64; nullptr while nothing is recorded.
  const std::uint64_t* days_of(std::int32_t k, std::int32_t i) const {
    return words.empty() ? nullptr : words.data() + first_word(k, i);
  }

 private:
  std::size_t first_word(std::int32_t k, std::int32_t i) const {
    return (static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(years) + static_cast<std::size_t>(k - 1)) *
           kWordsPerYear;
  }
};

// Sizes the record, all clear, for the value array's years and lakes, once, before the flow
// files are read. In natural-flow mode no report is made, so nothing is recorded.
void start_filled_days(Run& run);
