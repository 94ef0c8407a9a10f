/*
 * Reduces a record's symbol field to one byte and sets up a run's symbol storage, host pages which
 * the unique_ptr's deleter hands back with their size.
 */
#include "state/day_symbols.h"

#include "host/host.h"
#include "state/run.h"

std::string_view symbol_text(std::string_view field) {
  const auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  field = trim(field);
  // The size test keeps a lone quote from pairing with itself; a quoted field such as "e " gives
  // e.
  if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') && field.back() == field.front())
    field = trim(field.substr(1, field.size() - 2));
  return field;
}

std::uint8_t symbol_of(std::string_view field) {
  field = symbol_text(field);
  if (field.empty()) return kNoSymbol;
  if (field.size() > 1) return kOtherSymbol;
  const std::uint8_t symbol = letter_symbol(field[0]);
  // A lone comma or quote is still text, so it counts as other.
  return symbol == kNotALetter ? kOtherSymbol : symbol;
}

void FreeSymbolStorage::operator()(std::uint8_t* p) const { host::release_pages(p, bytes); }

bool start_day_symbols(Run& run) {
  DaySymbols& s = run.symbols;
  // Reset first, so natural-flow mode and a failed allocation both leave no data and zero extents.
  s.data.reset();
  s.years = s.lakes = 0;
  s.any = false;
  if (run.natural_flow || !run.OUTARRAY.data) return true;
  // The value array of these extents exists, and this is a 96th of its size.
  const std::size_t bytes = static_cast<std::size_t>(run.OUTARRAY.years) * static_cast<std::size_t>(run.OUTARRAY.lakes) *
                            static_cast<std::size_t>(DaySymbols::kDays);
  s.data = std::unique_ptr<std::uint8_t[], FreeSymbolStorage>(static_cast<std::uint8_t*>(host::zeroed_pages(bytes)),
                                                              FreeSymbolStorage{bytes});
  if (!s.data) return false;
  s.years = run.OUTARRAY.years;
  s.lakes = run.OUTARRAY.lakes;
  return true;
}
