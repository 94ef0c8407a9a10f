// Reals as station files carry them: no exponent, and the fewest digits that the record layer's
// own reader takes back to the same 32-bit value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "records/format.h"
#include "records/input.h"

namespace {

std::string decimal(float v) {
  std::string out;
  rec::put_real_decimal(out, v);
  return out;
}

// v is written without exponent, read back as v, and no shorter text without exponent reads back
// as v: with one decimal fewer, the nearest such text reads back as another value (a whole
// number has no shorter form).
void expect_shortest_round_trip(float v) {
  const std::string text = decimal(v);
  ASSERT_EQ(text.find_first_of("eEdD"), std::string::npos) << text;
  float back = 0.0f;
  ASSERT_EQ(rec::parse_real(text, back), 0) << text;
  ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text << " read back as " << back;
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return;
  ASSERT_NE(text.back(), '0') << text;
  const int decimals = static_cast<int>(text.size() - point - 1);
  char shorter[256];
  std::snprintf(shorter, sizeof shorter, "%.*f", decimals - 1, static_cast<double>(v));
  float fewer = 0.0f;
  ASSERT_EQ(rec::parse_real(shorter, fewer), 0) << shorter;
  ASSERT_NE(fewer, v) << text << " could be " << shorter;
}

TEST(PutRealDecimal, Examples) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {3.79f, "3.79"},
      {721.0f, "721"},
      {0.0f, "0"},
      {0.001f, "0.001"},
      {-2.5f, "-2.5"},
      {1e7f, "10000000"},
      {123456789.0f, "123456792"},
      {0.1f, "0.1"},
      {1e-10f, "0.0000000001"},
      {static_cast<float>(3.7899999618530273), "3.79"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimal(c.v), c.text) << c.v;
  EXPECT_EQ(decimal(std::numeric_limits<float>::infinity()), "*");
  EXPECT_EQ(decimal(std::numeric_limits<float>::quiet_NaN()), "*");
}

// Every value a station reports with three decimals up to 2,000, with one decimal up to
// 100,000 and whole up to 10^6: what HYDAT and the downloads hold.
TEST(PutRealDecimal, EveryStationLikeValueReadsBack) {
  for (std::int32_t k = 0; k <= 2'000'000; ++k) {
    expect_shortest_round_trip(static_cast<float>(k) / 1000.0f);
    if (k <= 1'000'000) {
      expect_shortest_round_trip(static_cast<float>(k) / 10.0f);
      expect_shortest_round_trip(static_cast<float>(k));
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PutRealDecimal, RandomBitPatternsReadBack) {
  std::mt19937 random(20240607);
  for (int n = 0; n < 1'000'000; ++n) {
    const std::uint32_t bits = random();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    expect_shortest_round_trip(v);
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (float v : {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                  std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), -0.0f})
    expect_shortest_round_trip(v);
}

}  // namespace
