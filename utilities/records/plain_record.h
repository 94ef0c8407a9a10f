// The short path of a list-directed read from an in-memory line: the shape of nearly every
// station record and rules row. The values start in column 1 and each ends at a single comma
// that the next value follows at once (the last value at any separator or the end of the
// record); no value is quoted, an integer is plain digits (up to 9, 5 for a 16-bit one) and a
// real a plain decimal whose digits make at most 2^24 with at most 10 after the point. Such a
// record is read in one scan, each value converted as it is scanned, to exactly what the general
// reading gives. Anything else is refused for the general reading to take from the start: the
// targets filled by then are those it fills first, with the same values.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "records/text.h"

namespace rec {

// A real target with the characters it is read from: a view into the line, kept by the short
// path, emptied by the general reading.
struct RealReadAs {
  float& v;
  std::string_view& read_as;
};

namespace plain {

// The characters that end an unquoted value: blank, comma, slash.
inline constexpr std::array<bool, 256> kEndsValue = [] {
  std::array<bool, 256> t{};
  t[' '] = t[','] = t['/'] = true;
  return t;
}();

inline bool ends_value(char c) { return kEndsValue[static_cast<unsigned char>(c)]; }

// Powers of ten that a float holds exactly (5^10 < 2^24).
inline constexpr float kExactPow10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

inline std::uint32_t digit(char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - '0'; }

// n bytes at src into the len bytes at dst (n <= len), blanks after them. A record's text
// fields are short (an identifier of 7, a text of 20): those are moved with copies of fixed
// sizes, which the compiler makes a few moves, not calls; the blanks come from a constant, as
// a field put together on the stack first would be read back while its stores are still under
// way, which costs more than the copies.
inline void copy_padded(char* dst, std::size_t len, const char* src, std::size_t n) {
  // Two copies of size w that together cover [0, count): w <= count <= 2 w.
  const auto cover = [](char* to, const char* from, std::size_t count) {
    if (count >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + count - 16, from + count - 16, 16);
    } else if (count >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
      for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
    }
  };
  static constexpr char kBlanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (len > 32) {
    std::memcpy(dst, src, n);
    std::memset(dst + n, ' ', len - n);
    return;
  }
  if (n < len) cover(dst, kBlanks, len);
  cover(dst, src, n);
}

// Each reads the value at p into its target and returns where the value ends; nullptr when the
// value is not of the plain shape. With kBlankEnd the line ends in a blank (a record held
// blank-filled in its buffer), which ends every value: no scan needs to look for the line's end.

template <bool kBlankEnd>
const char* text(const char* p, const char* end, char* dst, std::size_t len) {
  const char* const first = p;
  if ((!kBlankEnd && p == end) || ends_value(*p) || *p == '\'' || *p == '"') return nullptr;
  while ((kBlankEnd || p < end) && !ends_value(*p)) ++p;
  copy_padded(dst, len, first, std::min(static_cast<std::size_t>(p - first), len));
  return p;
}

template <bool kBlankEnd, std::ptrdiff_t kMost>
const char* integer(const char* p, const char* end, std::uint32_t& n) {
  const char* const first = p;
  std::uint32_t v = 0;
  for (std::uint32_t d; (kBlankEnd || p < end) && (d = digit(*p)) <= 9; ++p) v = v * 10 + d;
  if (p == first || p - first > kMost || ((kBlankEnd || p < end) && !ends_value(*p))) return nullptr;
  n = v;
  return p;
}

template <bool kBlankEnd>
const char* real(const char* p, const char* end, float& v, std::string_view* read_as) {
  constexpr std::uint32_t kMaxMantissa = std::uint32_t{1} << 24;
  const char* const first = p;
  const bool negative = (kBlankEnd || p < end) && *p == '-';
  if ((kBlankEnd || p < end) && (*p == '-' || *p == '+')) ++p;
  const char* const digits = p;
  std::uint32_t m = 0;
  for (std::uint32_t d; (kBlankEnd || p < end) && (d = digit(*p)) <= 9; ++p)
    if ((m = m * 10 + d) > kMaxMantissa) return nullptr;
  std::size_t fraction = 0;
  if ((kBlankEnd || p < end) && *p == '.') {
    const char* const point = p++;
    for (std::uint32_t d; (kBlankEnd || p < end) && (d = digit(*p)) <= 9; ++p)
      if ((m = m * 10 + d) > kMaxMantissa) return nullptr;
    fraction = static_cast<std::size_t>(p - point - 1);
    if (fraction > 10) return nullptr;
  }
  if (p == digits || (p - digits == 1 && *digits == '.') || ((kBlankEnd || p < end) && !ends_value(*p))) return nullptr;
  const float f = static_cast<float>(m) / kExactPow10[fraction];
  v = negative ? -f : f;
  if (read_as != nullptr) *read_as = {first, static_cast<std::size_t>(p - first)};
  return p;
}

// One comma, then the next value at once; blanks, null values and slashes go the general way.
// A comma is never the blank that ends a line, so the character after it is in the line.
template <bool kBlankEnd>
const char* next_value(const char* p, const char* end) {
  if ((!kBlankEnd && end - p < 2) || p[0] != ',' || ends_value(p[1])) return nullptr;
  return p + 1;
}

template <bool kBlankEnd, std::size_t N>
const char* field(const char* p, const char* end, Text<N>& t) {
  return text<kBlankEnd>(p, end, t.data(), N);
}
template <bool kBlankEnd>
const char* field(const char* p, const char* end, std::int16_t& v) {
  std::uint32_t n = 0;
  p = integer<kBlankEnd, 5>(p, end, n);
  if (p == nullptr || n > INT16_MAX) return nullptr;
  v = static_cast<std::int16_t>(n);
  return p;
}
template <bool kBlankEnd>
const char* field(const char* p, const char* end, std::int32_t& v) {
  std::uint32_t n = 0;
  p = integer<kBlankEnd, 9>(p, end, n);
  if (p != nullptr) v = static_cast<std::int32_t>(n);
  return p;
}
template <bool kBlankEnd>
const char* field(const char* p, const char* end, float& v) {
  return real<kBlankEnd>(p, end, v, nullptr);
}
template <bool kBlankEnd>
const char* field(const char* p, const char* end, const RealReadAs& r) {
  return real<kBlankEnd>(p, end, r.v, &r.read_as);
}

template <bool kBlankEnd, class First, class... Rest>
bool fields(const char* p, const char* end, First&& first, Rest&&... rest) {
  p = field<kBlankEnd>(p, end, first);
  return p != nullptr &&
         (... && ((p = next_value<kBlankEnd>(p, end)) != nullptr && (p = field<kBlankEnd>(p, end, rest)) != nullptr));
}

// The station records' usual shape, "05B0001,1,1998,07,15,12.5" (a daily export's, its
// separators already commas) or "05B0001,1998,07,15,12.5" (a flow file's): an identifier of
// exactly 7 characters, the daily export's text, a date of 4, 2 and 2 digits, each value
// followed by one comma and the next value, then a plain real. The identifier and the date are
// tested a word of 8 characters at a time, not scanned. True with every target read as fields()
// reads it; false, with no target touched, for anything else, which fields() then takes.

// The characters of a word as the line holds them, the first in the lowest byte.
inline std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// What a word of 8 characters must hold: 'd' a digit, ',' a comma, any other character anything.
struct WordShape {
  std::uint64_t expect = 0;  // '0' where a digit goes, ',' where a comma goes
  std::uint64_t care = 0;    // the bits that must equal expect's: the high half of a digit
  std::uint64_t low = 0;     // the low half of a digit
  std::uint64_t six = 0;     // 6 at each digit: a low half above 9 carries into the high half
  std::uint64_t carry = 0;

  constexpr explicit WordShape(std::string_view pattern) {
    for (std::size_t k = 0; k < 8 && k < pattern.size(); ++k) {
      const unsigned shift = static_cast<unsigned>(8 * k);
      if (pattern[k] == 'd') {
        expect |= std::uint64_t{'0'} << shift;
        care |= std::uint64_t{0xf0} << shift;
        low |= std::uint64_t{0x0f} << shift;
        six |= std::uint64_t{0x06} << shift;
        carry |= std::uint64_t{0x10} << shift;
      } else if (pattern[k] == ',') {
        expect |= std::uint64_t{','} << shift;
        care |= std::uint64_t{0xff} << shift;
      }
    }
  }
  bool fits(std::uint64_t w) const {
    const std::uint64_t x = w ^ expect;  // a digit's value in its low half, 0 for a comma
    return (x & care) == 0 && (((x & low) + six) & carry) == 0;
  }
};

// Whether any of the 8 characters of w is c.
inline bool has_byte(std::uint64_t w, char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ((x - kOnes) & ~x & kHigh) != 0;
}

// The value of the n digits (1 to 8) in the low bytes of x, each byte a digit's value, the
// first the most significant.
inline std::uint32_t digits_value(std::uint64_t x, unsigned n) {
  x <<= 8 * (8 - n);  // the digits at the top, zeros (leading zeros) below
  x = x * 10 + (x >> 8);
  x = (((x & 0x000000ff000000ffu) * (100 + (std::uint64_t{1000000} << 32))) +
       (((x >> 16) & 0x000000ff000000ffu) * (1 + (std::uint64_t{10000} << 32)))) >> 32;
  return static_cast<std::uint32_t>(x);
}

// A plain real of the usual form, digits, a point and digits (4.376), within the 8 characters
// at p and ended by a blank, comma or slash: read from one word as real() reads it. nullptr for
// any other form, which real() then takes; at least 8 characters must follow p.
inline const char* short_real(const char* p, float& v) {
  const std::uint64_t w = word_at(p);
  constexpr std::uint64_t kZeros = 0x3030303030303030u, kHigh = 0x8080808080808080u, k76 = 0x7676767676767676u;
  // The first character that is no digit: a borrow of a byte below '0' runs only into later
  // bytes, so the first flagged byte is the first that is no digit.
  const auto first_other = [&](std::uint64_t x) {
    const std::uint64_t t = x - kZeros;
    const std::uint64_t other = (t | (t + k76)) & kHigh;
    return other == 0 ? 8u : static_cast<unsigned>(std::countr_zero(other)) / 8;
  };
  const unsigned point = first_other(w);
  if (point == 0 || point >= 7 || p[point] != '.') return nullptr;
  // The whole part moved up over the point, a leading '0' below it: the digits in a row.
  const std::uint64_t below = (std::uint64_t{1} << (8 * point)) - 1;
  const std::uint64_t joined = ((w & below) << 8) | (w & ~(below | (below + 1) * 0xff)) | '0';
  const unsigned count = first_other(joined);  // the digits, the leading '0' among them
  if (count == 8 || !ends_value(p[count])) return nullptr;
  v = static_cast<float>(digits_value(joined - kZeros, count)) / kExactPow10[count - point - 1];
  return p + count;
}

// After the identifier (and text): "dddd,dd,dd," and the real at q (which refuses a value that
// does not start at once); the line ends in a blank.
template <class Text7, class TextN>
bool dated(std::string_view line, const char* q, Text7& id, TextN* text, const char* text_first,
           std::size_t text_size, std::int16_t& year, std::int16_t& month, std::int16_t& day, const RealReadAs& flow) {
  static constexpr WordShape kYearMonth("dddd,dd,");
  static constexpr WordShape kDay("dd,");
  const char* const end = line.data() + line.size();
  if (end - q < 19) return false;
  const std::uint64_t ym = word_at(q) ^ kYearMonth.expect, dd = word_at(q + 8) ^ kDay.expect;
  if (!kYearMonth.fits(word_at(q)) || !kDay.fits(word_at(q + 8))) return false;
  // The real's characters are those from q + 11 to where it ends, as real() would keep them;
  // made here, not copied from a view just stored (a copy read back before its stores land).
  float v = 0.0f;
  const char* real_end = short_real(q + 11, v);
  if (real_end == nullptr && (real_end = real<true>(q + 11, end, v, nullptr)) == nullptr) return false;
  const auto digit_at = [](std::uint64_t x, unsigned k) { return static_cast<std::int16_t>((x >> (8 * k)) & 0x0f); };
  std::memcpy(id.data(), line.data(), 7);
  if (text != nullptr) copy_padded(text->data(), text->c.size(), text_first, std::min(text_size, text->c.size()));
  year = static_cast<std::int16_t>(digit_at(ym, 0) * 1000 + digit_at(ym, 1) * 100 + digit_at(ym, 2) * 10 + digit_at(ym, 3));
  month = static_cast<std::int16_t>(digit_at(ym, 5) * 10 + digit_at(ym, 6));
  day = static_cast<std::int16_t>(digit_at(dd, 0) * 10 + digit_at(dd, 1));
  flow.v = v;
  flow.read_as = std::string_view(q + 11, static_cast<std::size_t>(real_end - (q + 11)));
  return true;
}

// The identifier: 7 characters, none of which ends a value, the first no quote, then one comma
// and a character that starts a value. Where what follows starts, or nullptr.
inline const char* identifier_of_seven(std::string_view line) {
  if (line.size() < 24 || line.back() != ' ') return nullptr;
  const char* const p = line.data();
  // The eighth character made one that ends nothing, so that only the first seven are tested.
  const std::uint64_t kEighth = std::uint64_t{0xff} << 56;
  const std::uint64_t w = (word_at(p) & ~kEighth) | (std::uint64_t{'A'} << 56);
  if (has_byte(w, ' ') || has_byte(w, ',') || has_byte(w, '/') || p[0] == '\'' || p[0] == '"' || p[7] != ',' ||
      ends_value(p[8]))
    return nullptr;
  return p + 8;
}

template <std::size_t N>
bool dated(std::string_view line, Text<7>& id, Text<N>& text, std::int16_t& year, std::int16_t& month,
           std::int16_t& day, const RealReadAs& flow) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const char* const first = identifier_of_seven(line);
  if (first == nullptr || *first == '\'' || *first == '"') return false;
  const char* p = first;
  while (!ends_value(*p)) ++p;  // the line ends in a blank
  if (p[0] != ',' || ends_value(p[1])) return false;
  return dated(line, p + 1, id, &text, first, static_cast<std::size_t>(p - first), year, month, day, flow);
}

inline bool dated(std::string_view line, Text<7>& id, std::int16_t& year, std::int16_t& month, std::int16_t& day,
                  const RealReadAs& flow) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const char* const first = identifier_of_seven(line);
  if (first == nullptr) return false;
  return dated(line, first, id, static_cast<Text<1>*>(nullptr), nullptr, 0, year, month, day, flow);
}

// Whether the targets are those of a station record (the shapes above).
template <class... Fields>
struct DatedTargets : std::false_type {};
template <std::size_t N>
struct DatedTargets<Text<7>, Text<N>, std::int16_t, std::int16_t, std::int16_t, RealReadAs> : std::true_type {};
template <>
struct DatedTargets<Text<7>, std::int16_t, std::int16_t, std::int16_t, RealReadAs> : std::true_type {};

}  // namespace plain

// The short path over targets known when the program is built (the station records' fields):
// true with every target read when the line has the plain shape.
template <class... Fields>
bool read_plain(std::string_view line, Fields&&... fields) {
  if constexpr (plain::DatedTargets<std::remove_cvref_t<Fields>...>::value) {
    if (plain::dated(line, fields...)) return true;
  }
  const char* const p = line.data();
  const char* const end = p + line.size();
  if (!line.empty() && line.back() == ' ') return plain::fields<true>(p, end, fields...);
  return plain::fields<false>(p, end, fields...);
}

}  // namespace rec
