// The fast path of list-directed real output gives what the general conversion gives, over
// many values.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "records/format.h"

namespace {

std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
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

// Every float from 1e-3 to 1e7 whose low bits are a multiple of 61, the edges of the
// fixed-point range and random bit patterns of every magnitude.
TEST(ListReal, AsTheGeneralConversionWritesIt) {
  auto check = [](float v) {
    ASSERT_EQ(list_real(v), list_real_general(v)) << std::hexfloat << v;
    ASSERT_EQ(list_real(-v), list_real_general(-v)) << std::hexfloat << v;
  };
  for (std::uint32_t b = bits_of(1e-3f) - 200; b <= bits_of(1e7f) + 200; b += 61) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    check(v);
  }
  for (float edge : {1e-3f, 1e7f, 9999999.0f, 8388608.5f, 16777215.0f, 0.1f, 1.0f, 12.345f, 1234567.0f, 0.001234567f})
    for (float v = edge, k = 0; k < 100; ++k) {
      check(v);
      v = std::nextafter(v, 0.0f);
    }
  std::mt19937 gen(5);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int k = 0; k < 300000; ++k) {
    std::uint32_t b = bits(gen);
    float v;
    std::memcpy(&v, &b, sizeof v);
    check(v);
  }
  EXPECT_EQ(list_real(12.345f), "12.345");
  EXPECT_EQ(list_real(1200000.0f), "1200000.0");
  EXPECT_EQ(list_real(-0.001f), "-0.001");
}

}  // namespace
