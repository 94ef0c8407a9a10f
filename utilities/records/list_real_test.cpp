// List-directed reals: every one reads back as the same 32-bit value through the program's
// own list-directed reader, with the fewest significant digits that do; and the fast path of
// the fixed-point range writes what the general conversion writes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/format.h"
#include "records/input.h"

namespace {

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

float float_of(std::uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

std::string list_real(float v) {
  std::string out;
  rec::put_list_real(out, v);
  return out;
}

std::string list_real_general(float v) {
  std::string out;
  rec::put_list_real_general(out, v);
  return out;
}

// The edge values: smallest and largest normal, subnormals, every power of ten a float
// reaches, the ends of the fixed-point range and the largest whole numbers below it; each
// with its neighbours.
std::vector<float> edge_values() {
  std::vector<float> base = {std::numeric_limits<float>::min(),        std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(), float_of(0x007fffff),
                             float_of(0x00012345),                     1e-3f,
                             1e7f,                                     9999999.0f,
                             8388608.0f,                               16777216.0f,
                             0.1f,                                     1.0f / 3.0f};
  for (int e = -45; e <= 38; ++e) base.push_back(std::strtof(("1e" + std::to_string(e)).c_str(), nullptr));
  std::vector<float> values;
  for (float b : base) {
    float down = b, up = b;
    for (int k = 0; k < 20; ++k) {
      if (down > 0.0f) values.push_back(down);
      if (std::isfinite(up)) values.push_back(up);
      down = std::nextafter(down, 0.0f);
      up = std::nextafter(up, std::numeric_limits<float>::infinity());
    }
  }
  return values;
}

// Random bit patterns (every magnitude equally often) and random values of the fixed-point
// range.
std::vector<float> random_values(int count) {
  std::mt19937 gen(20261216);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffff);
  std::uniform_int_distribution<std::uint32_t> fixed_range(bits_of(1e-3f), bits_of(1e7f) - 1);
  std::vector<float> values;
  for (int k = 0; k < count; ++k) values.push_back(float_of(k % 2 == 0 ? bits(gen) : fixed_range(gen)));
  return values;
}

// True when the decimal m times 10^e reads back as v.
bool reads_back(std::int64_t m, int e, float v) {
  float got = 0.0f;
  return rec::parse_real(std::to_string(m) + "E" + std::to_string(e), got) == 0 && got == v;
}

// Checks that text reads back as v (positive, finite) and that no decimal of one digit fewer does.
void check_shortest(float v, const std::string& text) {
  float back = -1.0f;
  ASSERT_EQ(rec::read_list(text, {back}), 0) << text;
  ASSERT_EQ(bits_of(back), bits_of(v)) << std::hexfloat << v << " written " << text;

  // The significant digits of the text and the power of ten of its last one.
  std::string digits;
  int point = -1;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != 'E'; ++at) {
    if (text[at] == '.')
      point = static_cast<int>(digits.size());
    else
      digits += text[at];
  }
  int e = at < text.size() ? std::stoi(text.substr(at + 1)) : 0;
  e -= static_cast<int>(digits.size()) - point;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back(), ++e;
  std::size_t lead = digits.find_first_not_of('0');
  ASSERT_NE(lead, std::string::npos) << text;
  digits.erase(0, lead);
  ASSERT_LE(digits.size(), 9u) << text;
  if (digits.size() == 1) return;
  // The decimals of one digit fewer next to v: none of them reads back.
  const std::int64_t shorter = std::stoll(digits) / 10;
  for (std::int64_t m = shorter - 1; m <= shorter + 2; ++m)
    ASSERT_FALSE(reads_back(m, e + 1, v)) << text << " could be " << m << "E" << e + 1;
}

TEST(ListReal, EveryValueReadsBackWithTheFewestDigits) {
  std::vector<float> values = edge_values();
  std::vector<float> more = random_values(400000);
  values.insert(values.end(), more.begin(), more.end());
  for (float v : values) {
    ASSERT_TRUE(std::isfinite(v) && v > 0.0f);
    check_shortest(v, list_real(v));
    const std::string negative = list_real(-v);
    ASSERT_EQ(negative, "-" + list_real(v));
    float back = 0.0f;
    ASSERT_EQ(rec::read_list(negative, {back}), 0) << negative;
    ASSERT_EQ(back, -v) << negative;
  }
}

TEST(ListReal, FixedPointUpTo10To7ExponentFormOutside) {
  const std::vector<std::pair<float, std::string>> cases = {
      {123456789.0f, "1.2345679E+08"},  // held as 123456792
      {0.1234567891f, "0.12345679"},
      {1000000.5f, "1000000.5"},
      {1.0f / 3.0f, "0.33333334"},
      {9999999.0f, "9999999.0"},
      {1e7f, "1.0E+07"},
      {16777216.0f, "1.6777216E+07"},
      {1e-3f, "0.001"},
      {std::nextafter(1e-3f, 0.0f), "9.999999E-04"},
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {std::numeric_limits<float>::min(), "1.1754944E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.0E-45"},
      {0.0f, "0.0"},
      {12.345f, "12.345"},
      {-0.001f, "-0.001"},
      {1200000.0f, "1200000.0"},
  };
  for (const auto& [v, text] : cases) {
    EXPECT_EQ(list_real(v), text) << std::hexfloat << v;
    EXPECT_EQ(list_real_general(v), text) << std::hexfloat << v;
  }
}

// Every float from 1e-3 to 1e7 whose low bits are a multiple of 61, the edge values and
// random values of every magnitude.
TEST(ListReal, AsTheGeneralConversionWritesIt) {
  auto check = [](float v) {
    ASSERT_EQ(list_real(v), list_real_general(v)) << std::hexfloat << v;
    ASSERT_EQ(list_real(-v), list_real_general(-v)) << std::hexfloat << v;
  };
  for (std::uint32_t b = bits_of(1e-3f) - 200; b <= bits_of(1e7f) + 200; b += 61) check(float_of(b));
  for (float v : edge_values()) check(v);
  for (float v : random_values(300000)) check(v);
}

// A value written from the decimal it was read from is what put_list_real writes, for every
// plain decimal the station files hold: each mantissa of up to 4 digits and a sample of 5 to 7
// digits, with the point anywhere, leading and trailing zeros and a sign; and texts that must
// not be used (more digits, exponents, zero, outside the fixed-point range, another value).
TEST(ListReal, FromTheDecimalItWasReadFrom) {
  auto check = [](const std::string& text) {
    float v = 0.0f;
    std::string_view read_as;
    ASSERT_EQ(rec::read_list(text, {rec::Target(v, read_as)}), 0) << text;
    std::string got;
    rec::put_list_real_read_as(got, v, read_as);
    ASSERT_EQ(got, list_real(v)) << text << " read as " << read_as;
  };
  std::vector<std::uint32_t> mantissas;
  for (std::uint32_t m = 0; m < 10000; ++m) mantissas.push_back(m);
  std::mt19937 gen(1216);
  std::uniform_int_distribution<std::uint32_t> wide(10000, 9999999);
  for (int k = 0; k < 20000; ++k) mantissas.push_back(wide(gen));
  for (std::uint32_t m : mantissas) {
    const std::string digits = std::to_string(m);
    for (std::size_t point = 0; point <= digits.size() + 1; ++point) {
      std::string text = digits;
      if (point <= digits.size()) text.insert(text.size() - point, ".");
      check(text);
      check("-" + text);
      if (m % 7 == 0) {
        check("00" + text + (point <= digits.size() ? "00" : ""));
        check("+" + text);
        check("0.00" + digits);
        check("0.000" + digits);
      }
    }
  }
  for (const char* text : {"0", "0.0", "-0.0", ".5", "5.", "-.25", "1e3", "1.5E-2", "0.001", "0.0009999",
                           "9999999", "10000000", "1234567.5", "0.1234567", "16777216", "3.4028235E+38"})
    check(text);

  // The text is used only when it gives the value written.
  std::string got;
  rec::put_list_real_read_as(got, 2.0f, "1.5");
  EXPECT_EQ(got, "2.0");
  got.clear();
  rec::put_list_real_read_as(got, 0.1f, "0.1000000001");
  EXPECT_EQ(got, "0.1");
  got.clear();
  rec::put_list_real_read_as(got, -1.5f, "1.5");
  EXPECT_EQ(got, "-1.5");
  got.clear();
  rec::write_list(got, {1, rec::Item(12.5f, "0012.500"), rec::Item(3.0f, "")});
  EXPECT_EQ(got, " 1 12.5 3.0" + std::string(rec::kLineEnd));
}

// All 280 million floats of the fixed-point range; under a minute in an optimised build, so
// run on demand:
// tarnex_tests --gtest_also_run_disabled_tests --gtest_filter=ListReal.DISABLED_*
TEST(ListReal, DISABLED_EveryFloatOfTheFixedPointRangeAsTheGeneralConversionWritesIt) {
  for (std::uint32_t b = bits_of(1e-3f); b < bits_of(1e7f); ++b) {
    const float v = float_of(b);
    ASSERT_EQ(list_real(v), list_real_general(v)) << std::hexfloat << v;
  }
}

}  // namespace
