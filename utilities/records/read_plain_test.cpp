// The short path of list-directed reading (records of the common shape) gives what the general
// reading gives, over a large sample of generated records in every mix of targets the program
// reads: status, every target's bytes, and the error of a record that cannot be read.
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "records/input.h"
#include "records/plain_record.h"

namespace {

// The targets of one read, with storage that starts from a known pattern.
struct Targets {
  enum Kind { Text7, Text20, Text1, Int32, Int16, Real };
  std::vector<Kind> kinds;
  std::vector<std::string> texts;
  std::vector<std::int32_t> ints;
  std::vector<std::int16_t> shorts;
  std::vector<float> reals;
  std::vector<rec::Target> targets;

  explicit Targets(std::vector<Kind> k) : kinds(std::move(k)) {
    texts.resize(kinds.size());
    ints.assign(kinds.size(), -7);
    shorts.assign(kinds.size(), -7);
    reals.assign(kinds.size(), -1.0f);
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      switch (kinds[j]) {
        case Text7: texts[j].assign(7, '\0'); targets.emplace_back(texts[j].data(), 7); break;
        case Text20: texts[j].assign(20, '#'); targets.emplace_back(texts[j].data(), 20); break;
        case Text1: texts[j].assign(1, '#'); targets.emplace_back(texts[j].data(), 1); break;
        case Int32: targets.emplace_back(ints[j]); break;
        case Int16: targets.emplace_back(shorts[j]); break;
        case Real: targets.emplace_back(reals[j]); break;
      }
    }
  }
  bool operator==(const Targets& o) const {
    if (texts != o.texts || ints != o.ints || shorts != o.shorts) return false;
    return std::memcmp(reals.data(), o.reals.data(), reals.size() * sizeof(float)) == 0;
  }
};

// A value of every form a record may hold, plain forms most often.
std::string value(std::mt19937& gen) {
  static const char* const odd[] = {"",       " ",     "'05AB001'", "\"x y\"", "'a''b'", "/",      "-",
                                    "+",      ".",     "1e3",       "2.5D-2",  "-0.0",   "9999999999",
                                    "32768",  "-32769", "0000000012", "12.5.1", "ab/c",  "1,5",
                                    "\t7",    "5'",    "'q'r",      "1.5 2",   "  3",    ",",
                                    "16777217", "0.00000000001", "-97.5", "+4"};
  std::uniform_int_distribution<int> pick(0, 99);
  int p = pick(gen);
  if (p < 30) return std::to_string(std::uniform_int_distribution<int>(0, 40000)(gen));
  if (p < 55) {
    std::string s = std::to_string(std::uniform_int_distribution<int>(0, 99999)(gen));
    std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size())(gen);
    s.insert(at, ".");
    return s;
  }
  if (p < 75) {
    static const char* const ids[] = {"05AB001", "05AB0012345", "AB12", "B", "1998", "07", "x-y"};
    return ids[std::uniform_int_distribution<int>(0, 6)(gen)];
  }
  return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(gen)];
}

std::string record(std::mt19937& gen) {
  std::uniform_int_distribution<int> count(1, 14), sep(0, 19);
  std::string r;
  for (int n = count(gen); n > 0; --n) {
    r += value(gen);
    int s = sep(gen);
    r += s < 16 ? "," : s == 16 ? " " : s == 17 ? " , " : s == 18 ? "/" : ",,";
  }
  if (sep(gen) < 10) r.pop_back();
  if (sep(gen) < 10) r.append(512 - std::min<std::size_t>(r.size(), 512), ' ');  // as LINE holds it
  return r;
}

TEST(ReadPlainRecord, ReadsAsTheGeneralReadingReads) {
  using K = Targets::Kind;
  const std::vector<std::vector<K>> mixes = {
      {K::Text7, K::Text20, K::Int16, K::Int16, K::Int16, K::Real},              // daily record
      {K::Text7, K::Int16, K::Int16, K::Int16, K::Real},                         // flow record
      {K::Real, K::Real, K::Int32, K::Text7, K::Real, K::Real, K::Real, K::Real, K::Real, K::Real, K::Real,
       K::Real},                                                                 // rules row
      {K::Text1}, {K::Int32},                                                    // answers, list line
  };
  std::mt19937 gen(17);
  int plain = 0;
  for (int k = 0; k < 300000; ++k) {
    const std::string r = record(gen);
    for (const auto& mix : mixes) {
      Targets fast(mix), general(mix);
      rec::ReadError fast_err{"", "", 0}, general_err{"", "", 0};
      const int fast_status = rec::read_list(r, fast.targets, &fast_err);
      const int general_status = rec::read_list_general(r, general.targets, &general_err);
      ASSERT_EQ(fast_status, general_status) << "\"" << r << "\"";
      ASSERT_TRUE(fast == general) << "\"" << r << "\"";
      if (fast_status != 0) {
        ASSERT_EQ(fast_err.value, general_err.value) << r;
        ASSERT_STREQ(fast_err.expected, general_err.expected) << r;
        ASSERT_EQ(fast_err.record, general_err.record) << r;
      }
      if (fast_status == 0 && r.find_first_of(" '\"/") > r.find(',') && r.find(",,") == std::string::npos) ++plain;
    }
  }
  EXPECT_GT(plain, 100000);  // the sample holds many records of the common shape
}

// A station record's fields, from a known pattern.
struct Fields {
  rec::Text<7> id{std::string_view("\0\0\0\0\0\0\0", 7)};
  rec::Text<20> text{std::string_view("####################")};
  std::int16_t year = -7, month = -7, day = -7;
  float flow = -1.0f;
  std::string_view flow_text;
  bool operator==(const Fields& o) const {
    return id.c == o.id.c && text.c == o.text.c && year == o.year && month == o.month && day == o.day &&
           std::memcmp(&flow, &o.flow, sizeof flow) == 0;
  }
};

// Record r read as a daily or a flow record through the typed short path and through the
// general reading: the same status, fields and error; the real's characters, when kept, give
// the real. Returns the typed read's status.
int expect_station_read_alike(const std::string& r, bool daily, Fields& typed) {
  Fields general;
  rec::ReadError typed_err{"", "", 0}, general_err{"", "", 0};
  const rec::RealReadAs flow{typed.flow, typed.flow_text};
  const int typed_status =
      daily ? rec::read_list_of(r, &typed_err, typed.id, typed.text, typed.year, typed.month, typed.day, flow)
            : rec::read_list_of(r, &typed_err, typed.id, typed.year, typed.month, typed.day, flow);
  const rec::Target daily_targets[] = {general.id, general.text, general.year, general.month, general.day, general.flow};
  const rec::Target flow_targets[] = {general.id, general.year, general.month, general.day, general.flow};
  const int general_status = daily ? rec::read_list_general(r, daily_targets, &general_err)
                                   : rec::read_list_general(r, flow_targets, &general_err);
  EXPECT_EQ(typed_status, general_status) << "\"" << r << "\"";
  EXPECT_TRUE(typed == general) << "\"" << r << "\"";
  if (typed_status != 0) {
    EXPECT_EQ(typed_err.value, general_err.value) << r;
    EXPECT_STREQ(typed_err.expected, general_err.expected) << r;
  } else if (!typed.flow_text.empty()) {
    float again = 0.0f;
    EXPECT_EQ(rec::parse_real(typed.flow_text, again), 0) << r;
    EXPECT_EQ(std::memcmp(&again, &typed.flow, sizeof again), 0) << r;
  }
  return typed_status;
}

// The station records' own fields, read through the short path typed when the program is
// built: the same fields, status and error as the general reading, and the characters of the
// real whenever the short path read it.
TEST(ReadPlainRecord, StationFieldsTypedAsTheGeneralReadingReads) {
  std::mt19937 gen(23);
  int with_text = 0;
  for (int k = 0; k < 300000; ++k) {
    std::string r = record(gen);
    if (k % 2 == 0) {  // a record of the daily or flow shape, its date and value of any form
      std::uniform_int_distribution<int> number(0, 40000);
      r = std::string(k % 4 == 0 ? "05B0001,1," : "05B0001,") + std::to_string(number(gen)) + "," +
          std::to_string(number(gen) % 13) + "," + value(gen) + "," + value(gen) + (k % 8 < 4 ? ",B" : "");
      if (k % 3 == 0) r.append(512 - std::min<std::size_t>(r.size(), 512), ' ');
    }
    for (bool daily : {true, false}) {
      Fields typed;
      if (expect_station_read_alike(r, daily, typed) == 0 && !typed.flow_text.empty()) with_text += daily;
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(with_text, 10000);  // many daily records read through the short path
}

// Records of the usual station shape, read by word tests when they have it exactly, with one
// or two characters changed anywhere (a separator, a quote, a sign, a digit more or less) so
// that every test of that shape meets records just inside and just outside it: every record
// reads as the general reading reads it.
TEST(ReadPlainRecord, UsualStationShapeReadAsTheGeneralReadingReads) {
  std::mt19937 gen(29);
  const std::string swaps = " ,/'\"-+.0123456789AbE\t";
  std::uniform_int_distribution<int> digit(0, 9), pick(0, 99);
  int dated = 0;
  for (int k = 0; k < 200000; ++k) {
    const bool daily = k % 2 == 0;
    std::string r = "05B" + std::to_string(1000 + digit(gen) * 111) + ",";
    if (daily) r += pick(gen) < 80 ? "1," : "PARAM" + std::to_string(digit(gen)) + ",";
    r += std::to_string(1000 + pick(gen) * 90 + digit(gen)) + "," + std::to_string(digit(gen) % 2) +
         std::to_string(digit(gen)) + "," + std::to_string(digit(gen) % 4) + std::to_string(digit(gen)) + ",";
    r += pick(gen) < 70 ? std::to_string(pick(gen)) + "." + std::to_string(digit(gen)) + std::to_string(pick(gen))
                        : value(gen);
    if (pick(gen) < 50) r += ",B";
    for (int changes = pick(gen) % 3; changes > 0; --changes)
      r[std::uniform_int_distribution<std::size_t>(0, r.size() - 1)(gen)] =
          swaps[std::uniform_int_distribution<std::size_t>(0, swaps.size() - 1)(gen)];
    if (pick(gen) < 90) r.append(512 - std::min<std::size_t>(r.size(), 512), ' ');  // as CHR holds it
    Fields typed;
    expect_station_read_alike(r, daily, typed);
    if (::testing::Test::HasFailure()) return;
    Fields shape;
    const rec::RealReadAs flow{shape.flow, shape.flow_text};
    dated += daily ? rec::plain::dated(r, shape.id, shape.text, shape.year, shape.month, shape.day, flow)
                   : rec::plain::dated(r, shape.id, shape.year, shape.month, shape.day, flow);
  }
  EXPECT_GT(dated, 50000);  // many read by the word tests
}

}  // namespace
