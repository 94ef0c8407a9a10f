#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "records/format.h"

namespace {

std::string fixed(float v, int w, int d) {
  std::string out;
  rec::put_fixed(out, v, w, d);
  return out;
}

TEST(PutFixed, FieldsAsTheReleaseAndPointFilesShowThem) {
  struct Case {
    float v;
    int w, d;
    const char* field;
  } cases[] = {
      {-1.0f, 12, 3, "      -1.000"},      {-97.1234f, 10, 4, "  -97.1234"}, {49.5f, 10, 4, "   49.5000"},
      {123456.7f, 10, 4, "**********"},    {-10000.0f, 10, 4, "**********"}, {100000.0f, 10, 4, "**********"},
      {-0.0004f, 12, 3, "      -0.000"},   {0.0f, 12, 3, "       0.000"},   {0.0625f, 12, 3, "       0.062"},
      {0.1875f, 12, 3, "       0.188"},     {1e20f, 30, 3, "     100000002004087734272.000"},
      {16777216.0f, 12, 3, "16777216.000"}, {99999.9996f, 12, 3, "  100000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed(c.v, c.w, c.d), c.field) << c.v;
}

// The digits are those of the exact value of the float rounded once, ties to even, as the
// general conversion gives them, for every width of decimals the program uses and more.
TEST(PutFixed, SameDigitsAsTheGeneralConversion) {
  std::mt19937 gen(4);
  auto reference = [](float v, int d) {
    char buf[80];
    char* p = buf;
    if (v < 0.0f) *p++ = '-';
    auto r = std::to_chars(p, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
    return std::string(buf, r.ptr);
  };
  auto check = [&](float v) {
    for (int d : {1, 3, 4, 8}) {
      std::string expected = reference(v, d);
      ASSERT_EQ(fixed(v, 60, d), std::string(60 - expected.size(), ' ') + expected) << v << " d=" << d;
    }
  };
  for (int m = -20000; m <= 20000; ++m) {
    check(static_cast<float>(m) / 16.0f);  // ties at three decimals
    check(static_cast<float>(m) * 0.001f);
  }
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int k = 0; k < 200000; ++k) {
    std::uint32_t b = bits(gen);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (std::isfinite(v) && std::fabs(v) < 1e30f) check(v);
  }
}

// A row's fields are each value's field, taken stride apart, in order, over what the row
// already holds.
TEST(PutFixed, EachValueOfARowInItsOwnField) {
  const float columns[] = {-1.0f, 9.0f, 1234567.0f, 9.0f, 0.0625f, 9.0f, NAN, 9.0f, 99999.9996f};
  std::string row = "row:";
  rec::put_fixed_each(row, columns, 2, 5, 10, 3);
  EXPECT_EQ(row, "row:    -1.000**********     0.062**********100000.000");
}

// A row's fields are what put_fixed makes of each value, for every width a value may just
// fill or just overflow: the last units that fit, the first that do not, signs, ties, values
// that round up into one more digit.
TEST(PutFixed, RowFieldsAsSingleFields) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (const auto& [w, d] : {std::pair{12, 3}, std::pair{10, 4}, std::pair{6, 3}, std::pair{5, 3}, std::pair{16, 8}}) {
    std::vector<float> values = {0.0f, -0.0f, -1.0f, 0.0005f, -0.0005f, 0.0015f, NAN, INFINITY, -INFINITY};
    for (int e = 0; e <= w; ++e)
      for (float edge : {std::pow(10.0f, static_cast<float>(e - d)), std::pow(10.0f, static_cast<float>(e))})
        for (float f : {edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 1e30f), edge - 0.0005f, edge - 0.00005f})
          for (float sign : {1.0f, -1.0f}) values.push_back(sign * f);
    for (int k = 0; k < 20000; ++k) {
      std::uint32_t b = bits(gen);
      float v;
      std::memcpy(&v, &b, sizeof v);
      values.push_back(v);
      values.push_back(static_cast<float>(static_cast<std::int32_t>(b % 2000001) - 1000000) / 1000.0f);
    }
    std::string row = "x", expected = "x";
    rec::put_fixed_each(row, values.data(), 1, values.size(), w, d);
    for (float v : values) rec::put_fixed(expected, v, w, d);
    ASSERT_EQ(row.size(), expected.size()) << "w=" << w << " d=" << d;
    for (std::size_t k = 0; k < values.size(); ++k)
      ASSERT_EQ(row.substr(1 + k * w, w), expected.substr(1 + k * w, w)) << values[k] << " w=" << w << " d=" << d;
  }
}

}  // namespace

namespace {

// Without a field: the widest float and the signs stay whole; no value ever becomes asterisks
// but one that is not finite.
TEST(PutFixed, PlainTakesAsManyCharactersAsTheValueNeeds) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {18.38f, "18.380"}, {-1.0f, "-1.000"}, {0.0f, "0.000"}, {0.0625f, "0.062"}, {-0.0004f, "-0.000"},
      {-3.4028235e38f, "-340282346638528859811704183484516925440.000"}, {INFINITY, "*"}, {NAN, "*"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    rec::put_fixed_plain(out, c.v, 3);
    EXPECT_EQ(out, std::string("x") + c.text) << c.v;
  }
}

}  // namespace
