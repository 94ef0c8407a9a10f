// The fast paths of number reading give what the general conversions give, over many values.
#include <charconv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "records/input.h"

namespace {

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The general conversion of a real without a plus sign or exponent letter D.
float reference_real(const std::string& text) {
  std::string_view s = text;
  bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  float f = -99.0f;
  auto r = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
  EXPECT_EQ(r.ec, std::errc()) << text;
  EXPECT_EQ(r.ptr, s.data() + s.size()) << text;
  return negative ? -f : f;
}

// Plain decimals: digits with the point anywhere (or none), leading and trailing zeros,
// signs, mantissas on both sides of 2^24 and up to 12 digits after the point.
TEST(ReadNumber, PlainDecimalsReadAsTheGeneralConversionReadsThem) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, (1u << 25) + 1000);
  std::uniform_int_distribution<int> pick(0, 12);
  auto check = [](const std::string& text) {
    float v = -99.0f;
    ASSERT_EQ(rec::parse_real(text, v), 0) << text;
    ASSERT_EQ(bits_of(v), bits_of(reference_real(text))) << text;
  };
  auto decimal = [](std::uint64_t m, int fraction, int leading_zeros, const char* sign) {
    std::string digits = std::to_string(m);
    if (static_cast<int>(digits.size()) <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    digits.insert(0, static_cast<std::size_t>(leading_zeros), '0');
    if (fraction > 0) digits.insert(digits.size() - static_cast<std::size_t>(fraction), ".");
    return sign + digits;
  };
  for (int k = 0; k < 400000; ++k) {
    std::uint32_t m = k < 20000 ? static_cast<std::uint32_t>(k) : mantissa(gen);
    int fraction = pick(gen);
    check(decimal(m, fraction, pick(gen) % 3, k % 3 == 0 ? "-" : k % 7 == 0 ? "+" : ""));
  }
  // Around 2^24, where the fast path stops, and ties between two floats.
  for (std::uint32_t m = (1u << 24) - 50; m <= (1u << 24) + 50; ++m)
    for (int fraction = 0; fraction <= 11; ++fraction) check(decimal(m, fraction, 0, ""));
  for (const char* text : {"5.", ".5", "0.", "-0.0", "000.000", "16777217", "16777217.0", "0.0000000001",
                           "0.00000000001", "1.00000000000", "12.345", "33554431", "8388609.5"})
    check(text);
  float v = 1.0f;
  ASSERT_EQ(rec::parse_real("-0.0", v), 0);
  EXPECT_TRUE(std::signbit(v));
}

// Integers of up to 9 digits are read on a short path: the values and the errors are those
// of the general integer reading.
TEST(ReadNumber, IntegersReadAsParseIntReadsThem) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> length(1, 12), digit(0, 9);
  for (int k = 0; k < 100000; ++k) {
    std::string text;
    for (int n = length(gen); n > 0; --n) text += static_cast<char>('0' + digit(gen));
    std::int64_t expected = 0;
    int parsed = rec::parse_int(text, expected);
    std::int32_t v32 = -99;
    int status32 = rec::read_list(text + ",", {v32});
    if (parsed == 0 && expected <= INT32_MAX) {
      ASSERT_EQ(status32, 0) << text;
      ASSERT_EQ(v32, expected) << text;
    } else {
      ASSERT_EQ(status32, rec::kOutOfRange) << text;
    }
    std::int16_t v16 = -99;
    int status16 = rec::read_list(text + " ", {v16});
    if (parsed == 0 && expected <= INT16_MAX) {
      ASSERT_EQ(status16, 0) << text;
      ASSERT_EQ(v16, expected) << text;
    } else {
      ASSERT_EQ(status16, rec::kOutOfRange) << text;
      ASSERT_EQ(v16, -99) << text;
    }
  }
}

}  // namespace
