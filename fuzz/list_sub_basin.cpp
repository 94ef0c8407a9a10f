// The sub-basin lake list: every line that holds more than blanks is read as one integer.
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<fuzz::Slot> kMix = {{fuzz::Kind::Int32}};
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : fuzz::split_records(in))
    if (!fuzz::blank(line)) fuzz::read_line_twice(line, kMix);
  return 0;
}
