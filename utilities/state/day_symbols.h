// The symbol each stored day came with: HYDAT marks a daily value E (estimated), A (partial day),
// B (ice conditions), D (dry) or S (sample collected), and the daily export carries it as its
// fifth field (a Flow_ file as its fourth, where it has one). The reports count and draw them;
// nothing else the run writes depends on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

struct Run;

// A day's symbol, one byte.
inline constexpr std::uint8_t kNoSymbol = 0;
inline constexpr std::uint8_t kEstimated = 1;    // E
inline constexpr std::uint8_t kPartialDay = 2;   // A
inline constexpr std::uint8_t kIce = 3;          // B
inline constexpr std::uint8_t kDry = 4;          // D
inline constexpr std::uint8_t kOtherSymbol = 5;  // any other text in the field (S, among others)
inline constexpr int kSymbolKinds = 6;

// A symbol field's text as it is told: without the blanks around it and one pair of quotes
// (and the blanks inside them).
std::string_view symbol_text(std::string_view field);
// The symbol a record's field holds: its symbol_text a single letter E, A, B or D (in either
// letter case); any other text kOtherSymbol; nothing kNoSymbol.
std::uint8_t symbol_of(std::string_view field);
// The symbol of a field of the one character c; kNotALetter when c alone is no such field (a
// blank, a quote, a separator), which symbol_of then reads.
inline constexpr std::uint8_t kNotALetter = 0xff;
inline std::uint8_t letter_symbol(char c) {
  switch (c) {
    case 'E':
    case 'e':
      return kEstimated;
    case 'A':
    case 'a':
      return kPartialDay;
    case 'B':
    case 'b':
      return kIce;
    case 'D':
    case 'd':
      return kDry;
    case ' ':
    case ',':
    case '/':
    case '*':
    case '"':
    case '\'':
      return kNotALetter;
    default:
      return kOtherSymbol;
  }
}

// The storage is a block of zero-filled pages from the host, as the value array's.
struct FreeSymbolStorage {
  std::size_t bytes = 0;
  void operator()(std::uint8_t* p) const;
};

// One byte per lake (rules-table order), year index and day slot: a lake's year is 366 bytes in
// a row, which the reports read whole. The record whose value is stored gives the day its
// symbol; a later record that replaces the value replaces the symbol. The pages a record never
// writes are never touched, so a set-up whose files hold no symbol costs nothing more.
struct DaySymbols {
  static constexpr std::int32_t kDays = 366;  // the day slots; later slots reach no file

  std::int32_t years = 0;  // year index 1..years
  std::int32_t lakes = 0;  // lake 1..lakes
  std::unique_ptr<std::uint8_t[], FreeSymbolStorage> data;  // null when nothing is kept
  bool any = false;  // some day was given a symbol

  std::size_t index(std::int32_t k, std::int32_t slot, std::int32_t i) const {
    return (static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(years) + static_cast<std::size_t>(k - 1)) *
               static_cast<std::size_t>(kDays) +
           static_cast<std::size_t>(slot - 1);
  }
  // The kDays symbols of year index k of lake i, day d at d - 1; nullptr while nothing is kept.
  const std::uint8_t* days_of(std::int32_t k, std::int32_t i) const {
    return data ? data.get() + index(k, 1, i) : nullptr;
  }
  std::uint8_t operator()(std::int32_t k, std::int32_t slot, std::int32_t i) const {
    return data && slot <= kDays ? data[index(k, slot, i)] : kNoSymbol;
  }
  // A page is written only for a symbol, or to clear one: a day without one leaves it untouched,
  // and while no day has one, unread.
  void set(std::int32_t k, std::int32_t slot, std::int32_t i, std::uint8_t symbol) {
    if ((symbol == kNoSymbol && !any) || !data || slot > kDays) return;
    if (symbol != kNoSymbol) {
      data[index(k, slot, i)] = symbol;
      any = true;
    } else if (any) {
      std::uint8_t& at = data[index(k, slot, i)];
      if (at != kNoSymbol) at = kNoSymbol;
    }
  }
};

// Sizes the symbols for the value array's years and lakes, every day without one, when the
// value array is made. In natural-flow mode no report is made, so nothing is kept. False when
// the storage cannot be had.
bool start_day_symbols(Run& run);
