/*
 * Checks that put_int_plain appends to the string it is given, pads with zeros up to the digits
 * asked and leaves longer numbers whole.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "records/format.h"

namespace {

TEST(PutIntPlain, FewestCharactersWithAtLeastTheDigitsAsked) {
  struct Case {
    std::int64_t v;
    // The sign is not counted: -5 with 2 gives "-05".
    int min_digits;
    const char* text;
  } cases[] = {
      {0, 1, "0"},        {7, 1, "7"},         {2004, 1, "2004"}, {2, 2, "02"},     {31, 2, "31"},
      {999, 4, "0999"},   {10000, 4, "10000"}, {-5, 2, "-05"},    {-2004, 1, "-2004"},
      {std::numeric_limits<std::int64_t>::min(), 1, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    rec::put_int_plain(out, c.v, c.min_digits);
    EXPECT_EQ(out, std::string("x") + c.text) << c.v;
  }
}

}  // namespace
