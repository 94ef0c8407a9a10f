// A daily record: identifier, a text, year, month, day and value, read from the 512-character
// line buffer (the record's first 512 characters, blanks after it) and from the bare record.
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::Kind;
  static const std::vector<fuzz::Slot> kMix = {{Kind::Text, 7}, {Kind::Text, 20}, {Kind::Int16},
                                               {Kind::Int16},   {Kind::Int16},    {Kind::Real}};
  fuzz::read_record_as_line_and_bare(data, size, kMix);
  return 0;
}
