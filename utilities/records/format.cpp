#include "records/format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "records/line_end.h"
#include "records/plain_record.h"

namespace rec {

// ---------------------------------------------------------------------------
// Layout parsing

namespace {

struct LayoutParser {
  std::string_view s;
  std::size_t p = 0;

  [[noreturn]] void bad(const char* why) const {
    throw std::invalid_argument(std::string("layout ") + std::string(s) + ": " + why);
  }
  void skip_blanks() {
    while (p < s.size() && s[p] == ' ') ++p;
  }
  bool digit() const { return p < s.size() && s[p] >= '0' && s[p] <= '9'; }
  int number() {
    if (!digit()) bad("number expected");
    int v = 0;
    while (digit()) v = v * 10 + (s[p++] - '0');
    return v;
  }

  // Parses descriptors up to the closing parenthesis of the current list.
  std::vector<Layout::Node> list() {
    std::vector<Layout::Node> nodes;
    for (;;) {
      skip_blanks();
      if (p >= s.size()) bad("missing )");
      if (s[p] == ')') {
        ++p;
        return nodes;
      }
      nodes.push_back(descriptor());
      skip_blanks();
      if (p < s.size() && s[p] == ',') ++p;
    }
  }

  Layout::Node descriptor() {
    Layout::Node n{};
    if (s[p] == '\'') {
      ++p;
      n.kind = Layout::Kind::Literal;
      for (;;) {
        if (p >= s.size()) bad("unclosed literal");
        if (s[p] == '\'') {
          if (p + 1 < s.size() && s[p + 1] == '\'') {
            n.literal += '\'';
            p += 2;
            continue;
          }
          ++p;
          return n;
        }
        n.literal += s[p++];
      }
    }
    int count = digit() ? number() : -1;
    if (p >= s.size()) bad("descriptor expected");
    char c = s[p++];
    switch (c) {
      case '(':
        n.kind = Layout::Kind::Group;
        n.repeat = count < 0 ? 1 : count;
        n.children = list();
        return n;
      case 'X':
      case 'x':
        n.kind = Layout::Kind::X;
        n.w = count < 0 ? 1 : count;
        return n;
      case 'A':
      case 'a':
      case 'I':
      case 'i':
        n.kind = (c == 'A' || c == 'a') ? Layout::Kind::A : Layout::Kind::I;
        n.repeat = count < 0 ? 1 : count;
        n.w = number();
        return n;
      case 'F':
      case 'f':
      case 'E':
      case 'e':
        n.kind = (c == 'F' || c == 'f') ? Layout::Kind::F : Layout::Kind::E;
        n.repeat = count < 0 ? 1 : count;
        n.w = number();
        if (p >= s.size() || s[p] != '.') bad("w.d expected");
        ++p;
        n.d = number();
        return n;
      default:
        bad("unknown descriptor");
    }
  }
};

bool has_data(const std::vector<Layout::Node>& nodes) {
  for (const Layout::Node& n : nodes) {
    if (n.kind == Layout::Kind::Group ? has_data(n.children)
                                      : (n.kind != Layout::Kind::X && n.kind != Layout::Kind::Literal))
      return true;
  }
  return false;
}

}  // namespace

Layout::Layout(std::string_view spec) {
  LayoutParser parser{spec};
  parser.skip_blanks();
  if (parser.p >= spec.size() || spec[parser.p] != '(') parser.bad("must start with (");
  ++parser.p;
  nodes_ = parser.list();
  parser.skip_blanks();
  if (parser.p != spec.size()) parser.bad("text after the closing )");
  for (std::size_t k = 0; k < nodes_.size(); ++k)
    if (nodes_[k].kind == Kind::Group) restart_ = k;
  if (!has_data(nodes_)) restart_ = nodes_.size();  // nothing to take items: never restart
}

// ---------------------------------------------------------------------------
// Fields

namespace {

void put_padded(std::string& out, const char* text, std::size_t len, int w) {
  if (len > static_cast<std::size_t>(w)) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  out.append(static_cast<std::size_t>(w) - len, ' ');
  out.append(text, len);
}

}  // namespace

void put_text(std::string& out, std::string_view s, int w) {
  std::size_t width = static_cast<std::size_t>(w);
  if (s.size() >= width) {
    out.append(s.substr(0, width));
  } else {
    out.append(width - s.size(), ' ');
    out.append(s);
  }
}

void put_int(std::string& out, std::int64_t v, int w) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  put_padded(out, buf, static_cast<std::size_t>(r.ptr - buf), w);
}

void put_int_plain(std::string& out, std::int64_t v, int min_digits) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  const char* digits = buf + (v < 0 ? 1 : 0);
  if (v < 0) out += '-';
  const auto count = static_cast<int>(r.ptr - digits);
  if (count < min_digits) out.append(static_cast<std::size_t>(min_digits - count), '0');
  out.append(digits, static_cast<std::size_t>(count));
}

namespace {

// The digits of 0 to 99, two characters each.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

constexpr double kTwo52 = 4503599627370496.0;
constexpr double kPowersOfTen[17] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// |v| times 10^d (1 <= d <= 8) rounded once to an integer. A float times 10^d is exact in a
// double, and adding 2^52 to a product below it rounds it to an integer, ties to even, as the
// general conversion rounds: the same digits without a conversion call. False for any other d,
// a product of 2^52 or more, and a value that is not finite.
bool scaled_units(float v, int d, std::uint64_t& units) {
  if (d < 1 || d > 8) return false;
  const double scaled = std::fabs(static_cast<double>(v)) * kPowersOfTen[d];
  if (!(scaled < kTwo52)) return false;
  units = static_cast<std::uint64_t>((scaled + kTwo52) - kTwo52);
  return true;
}

// The characters of units / 10^d with d decimals (and a sign when negative), written
// backwards so that they end at end; returns their start.
char* units_text(char* end, std::uint64_t units, int d, bool negative) {
  char* p = end;
  int k = d;
  for (; k >= 2; k -= 2) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (units % 100)], 2);
    units /= 100;
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  *--p = '.';
  while (units >= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (units % 100)], 2);
    units /= 100;
  }
  if (units >= 10) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * units], 2);
  } else if (units != 0 || *p == '.') {
    *--p = static_cast<char>('0' + units);  // a 0 before the point when there is nothing else
  }
  if (negative) *--p = '-';
  return p;
}

// The characters of v rounded once to d decimals, written backwards so that they end at end;
// returns their start, or nullptr when the value is not finite or cannot be converted.
char* fixed_text(char* end, float v, int d) {
  if (!std::isfinite(v)) return nullptr;
  char* p = end;
  // Release rows are hundreds of these per line: most take the short way.
  if (std::uint64_t units = 0; scaled_units(v, d, units)) return units_text(p, units, d, v < 0.0f);
  // The exact value of the float, rounded once to d decimals.
  char buf[64];
  char* q = buf;
  if (v < 0.0f) *q++ = '-';
  auto r = std::to_chars(q, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
  if (r.ec != std::errc()) return nullptr;
  const auto len = static_cast<std::size_t>(r.ptr - buf);
  p -= len;
  std::memcpy(p, buf, len);
  return p;
}

// Exactly w characters at at: v in an Fw.d field, right-aligned; asterisks when it does not fit
// or is not finite.
void fixed_field(char* at, float v, int w, int d) {
  char buf[64];  // the most either way of fixed_text makes
  char* const end = buf + sizeof buf;
  const char* first = fixed_text(end, v, d);
  const auto width = static_cast<std::size_t>(w);
  const std::size_t len = first == nullptr ? width + 1 : static_cast<std::size_t>(end - first);
  if (len > width) {
    std::memset(at, '*', width);
    return;
  }
  std::memset(at, ' ', width - len);
  std::memcpy(at + (width - len), first, len);
}

}  // namespace

void put_fixed(std::string& out, float v, int w, int d) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(w));
  fixed_field(out.data() + at, v, w, d);
}

void put_fixed_each(std::string& out, const float* values, std::size_t stride, std::size_t count, int w, int d) {
  const std::size_t at = out.size();
  const auto width = static_cast<std::size_t>(w);
  if (width > 16) {
    out.resize(at + count * width);
    char* p = out.data() + at;
    for (std::size_t k = 0; k < count; ++k, p += width) fixed_field(p, values[k * stride], w, d);
    return;
  }
  // A narrow field (12 characters in a release row) starts as 16 blanks, the ones past the
  // field overwritten by the next field or cut off. A value whose digits, point and sign fit
  // (fewer than 10^(w-2) units) is written where it goes, over the blanks; nothing written is
  // read back, which would wait for the stores to land. Any other is made aside.
  static constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const std::uint64_t fits = d >= 1 && w >= d + 3 ? static_cast<std::uint64_t>(kPowersOfTen[w - 2]) : 0;
  out.resize(at + count * width + 16);
  char* p = out.data() + at;
  for (std::size_t k = 0; k < count; ++k, p += width) {
    const float v = values[k * stride];
    std::memcpy(p, kBlanks, 16);
    if (std::uint64_t units = 0; scaled_units(v, d, units) && units < fits) {
      units_text(p + width, units, d, v < 0.0f);
      continue;
    }
    char buf[80];
    char* const end = buf + 64;  // room before it for the most fixed_text makes
    std::memcpy(end - 16, kBlanks, 16);
    std::memcpy(end, kBlanks, 16);
    const char* first = fixed_text(end, values[k * stride], d);
    if (first == nullptr || end - first > w)
      std::memset(p, '*', width);
    else
      std::memcpy(p, end - w, 16);
  }
  out.resize(at + count * width);
}

void put_fixed_plain(std::string& out, float v, int d) {
  if (!std::isfinite(v)) {
    out += '*';
    return;
  }
  // The widest float has 39 digits before the point.
  constexpr int kWidest = 48;
  const std::size_t at = out.size();
  put_fixed(out, v, kWidest, d);
  out.erase(at, out.find_first_not_of(' ', at) - at);
}

void put_real_decimal(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += '*';
    return;
  }
  // The shortest fixed form of to_chars reads back to v under correct rounding, which is how
  // parse_real reads; the widest float has 39 digits before the point, the smallest 149 after.
  char buf[192];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void put_exponent(std::string& out, float v, int w, int d) {
  if (!std::isfinite(v) || d < 1) {
    out.append(static_cast<std::size_t>(w), '*');
    return;
  }
  char text[64];
  std::size_t len = 0;
  if (v < 0.0f) text[len++] = '-';
  text[len++] = '0';
  text[len++] = '.';
  int exponent = 0;
  if (v == 0.0f) {
    for (int k = 0; k < d; ++k) text[len++] = '0';
  } else {
    // d significant digits of the exact value: x.xxxe+yy, read as 0.xxxx times 10^(yy+1).
    char sci[64];
    auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, d - 1);
    std::string_view s(sci, static_cast<std::size_t>(r.ptr - sci));
    std::size_t e = s.find('e');
    for (std::size_t k = 0; k < e; ++k)
      if (s[k] != '.') text[len++] = s[k];
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    exponent += 1;
  }
  text[len++] = 'E';
  text[len++] = exponent < 0 ? '-' : '+';
  int mag = std::abs(exponent);
  if (mag >= 100) text[len++] = static_cast<char>('0' + mag / 100);
  text[len++] = static_cast<char>('0' + mag / 10 % 10);
  text[len++] = static_cast<char>('0' + mag % 10);
  put_padded(out, text, len, w);
}

namespace {

// The longest list-directed real: "-1.17549435E-38", "-0.00123456789", "-Infinity".
constexpr std::size_t kListRealMax = 16;

// The fewest significant digits that read back to v (never more than 9 for a 32-bit real),
// placed in fixed point or exponent form. At most kListRealMax characters at p; returns
// their end.
char* list_real_general(char* p, float v) {
  auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  if (!std::isfinite(v)) {
    put(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"));
    return p;
  }
  if (v == 0.0f) {
    put(std::signbit(v) ? "-0.0" : "0.0");
    return p;
  }
  // Significant digits and decimal exponent of the shortest form that reads back.
  char sci[64];
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  std::string_view s(sci, static_cast<std::size_t>(r.ptr - sci));
  std::size_t e = s.find('e');
  char digits[16];
  std::size_t nd = 0;
  for (std::size_t k = 0; k < e; ++k)
    if (s[k] >= '0' && s[k] <= '9') digits[nd++] = s[k];
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  int exponent = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);

  if (v < 0.0f) *p++ = '-';
  float mag = std::fabs(v);
  if (mag >= 1e-3f && mag < 1e7f) {
    // Fixed point: digits placed around the decimal point, at least one digit on each side.
    if (exponent < 0) {
      put("0.");
      for (int k = 0; k < -exponent - 1; ++k) *p++ = '0';
      put({digits, nd});
    } else {
      std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
      for (std::size_t k = 0; k < int_digits; ++k) *p++ = k < nd ? digits[k] : '0';
      *p++ = '.';
      if (nd > int_digits)
        put({digits + int_digits, nd - int_digits});
      else
        *p++ = '0';
    }
    return p;
  }
  *p++ = digits[0];
  *p++ = '.';
  if (nd > 1)
    put({digits + 1, nd - 1});
  else
    *p++ = '0';
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  int m = std::abs(exponent);
  if (m < 10) *p++ = '0';
  return std::to_chars(p, p + 8, m).ptr;
}

// In the fixed-point range the shortest fixed form of to_chars is the list-directed form,
// bar the ".0" of a whole number: its fewest characters are the fewest significant digits,
// as the number of places before the first of them is the same for every candidate that
// reads back (one that rounds up to a power of ten has a single digit either way).
char* list_real(char* p, float v) {
  float mag = std::fabs(v);
  if (!(mag >= 1e-3f && mag < 1e7f)) return list_real_general(p, v);
  char* start = p;
  p = std::to_chars(p, p + kListRealMax, v, std::chars_format::fixed).ptr;
  if (std::memchr(start, '.', static_cast<std::size_t>(p - start)) == nullptr) {
    *p++ = '.';
    *p++ = '0';
  }
  return p;
}

// v written from the decimal it was read from (see put_list_real_read_as); nullptr when the
// text is not such a decimal or does not give v.
char* list_real_read_as(char* p, float v, std::string_view t) {
  static constexpr std::uint64_t kPow10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const char* s = t.data();
  const char* const end = s + t.size();
  const bool negative = s < end && *s == '-';
  if (s < end && (*s == '-' || *s == '+')) ++s;
  // The digits as one integer m, in one pass.
  std::uint64_t m = 0;
  const char* const int_first = s;
  for (unsigned d; s < end && (d = static_cast<unsigned char>(*s) - unsigned{'0'}) <= 9; ++s) m = m * 10 + d;
  const char* const int_end = s;
  const char* frac_first = s;
  if (s < end && *s == '.') frac_first = ++s;
  for (unsigned d; s < end && (d = static_cast<unsigned char>(*s) - unsigned{'0'}) <= 9; ++s) m = m * 10 + d;
  const char* frac_end = s;
  if (s != end || frac_end - int_first > 17) return nullptr;
  // Most texts are their own list form already (4.376, -0.25): no plus sign, no zero before
  // another digit of the whole part, digits after the point and the last of them not 0.
  const bool own_form = frac_end > frac_first && frac_end[-1] != '0' && t[0] != '+' &&
                        (int_end - int_first == 1 || (int_end > int_first && *int_first != '0'));
  if (!own_form)
    while (frac_end > frac_first && frac_end[-1] == '0') --frac_end, m /= 10;  // 7.100 is 7.1
  const auto fraction = static_cast<std::size_t>(frac_end - frac_first);
  // At most 6 significant digits tell every float apart, so a decimal of that many that gives v
  // is v's shortest form; 0.001 <= |v| < 10^7 is the fixed-point range of the list form. With
  // a fraction m ends in a digit that is not 0; without one, 7 digits need a last 0.
  if (m == 0 || fraction > 10 || (fraction > 0 && m >= kPow10[6]) ||
      (fraction == 0 && (m >= kPow10[7] || (m >= kPow10[6] && m % 10 != 0))) ||
      (fraction > 3 && m < kPow10[fraction - 3]))
    return nullptr;
  const float mag = static_cast<float>(m) / plain::kExactPow10[fraction];  // exact operands: the nearest float
  if (std::bit_cast<std::uint32_t>(negative ? -mag : mag) != std::bit_cast<std::uint32_t>(v)) return nullptr;
  if (own_form) {
    plain::copy_padded(p, t.size(), t.data(), t.size());
    return p + t.size();
  }
  if (negative) *p++ = '-';
  const char* digit = int_first;
  while (digit < int_end && *digit == '0') ++digit;  // 007.1 is 7.1
  if (digit == int_end) *p++ = '0';
  while (digit < int_end) *p++ = *digit++;
  *p++ = '.';
  if (fraction == 0) *p++ = '0';
  for (digit = frac_first; digit < frac_end;) *p++ = *digit++;
  return p;
}

// The digits of v. The integers of a log line (year indices, years, day slots, lake numbers)
// are below 10000, written here two digits at a time.
char* put_list_int_wide(char* p, std::int32_t v) { return std::to_chars(p, p + 12, v).ptr; }

// Kept short, so that the lines of numbers make their digits in place.
inline char* put_list_int(char* p, std::int32_t v) {
  if (v < 0 || v >= 10000) return put_list_int_wide(p, v);
  const auto u = static_cast<std::size_t>(v);
  if (u < 10) {
    *p = static_cast<char>('0' + u);
    return p + 1;
  }
  if (u < 100) {
    std::memcpy(p, &kDigitPairs[2 * u], 2);
    return p + 2;
  }
  if (u < 1000) {
    *p = static_cast<char>('0' + u / 100);
    std::memcpy(p + 1, &kDigitPairs[2 * (u % 100)], 2);
    return p + 3;
  }
  std::memcpy(p, &kDigitPairs[2 * (u / 100)], 2);
  std::memcpy(p + 2, &kDigitPairs[2 * (u % 100)], 2);
  return p + 4;
}

}  // namespace

void put_list_real_read_as(std::string& out, float v, std::string_view read_as) {
  char buf[kListRealMax];
  char* end = list_real_read_as(buf, v, read_as);
  if (end == nullptr) end = list_real(buf, v);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

void put_list_real(std::string& out, float v) {
  char buf[kListRealMax];
  out.append(buf, static_cast<std::size_t>(list_real(buf, v) - buf));
}

void put_list_real_general(std::string& out, float v) {
  char buf[kListRealMax];
  out.append(buf, static_cast<std::size_t>(list_real_general(buf, v) - buf));
}

// ---------------------------------------------------------------------------
// Formatted records

namespace {

struct RecordWriter {
  std::string& out;
  std::span<const Item> items;
  std::size_t next = 0;
  std::size_t pending_blanks = 0;  // columns skipped by X, written only if a field follows
  bool ended = false;

  void flush_blanks() {
    out.append(pending_blanks, ' ');
    pending_blanks = 0;
  }

  void data(const Layout::Node& n) {
    const Item& it = items[next++];
    flush_blanks();
    switch (n.kind) {
      case Layout::Kind::A:
        if (it.kind == ItemKind::Text)
          put_text(out, it.text, n.w);
        else
          out.append(static_cast<std::size_t>(n.w), '*');
        break;
      case Layout::Kind::I:
        if (it.kind == ItemKind::Int)
          put_int(out, it.i, n.w);
        else
          out.append(static_cast<std::size_t>(n.w), '*');
        break;
      case Layout::Kind::F:
      case Layout::Kind::E: {
        float v = it.kind == ItemKind::Real ? it.r : static_cast<float>(it.i);
        if (it.kind == ItemKind::Text)
          out.append(static_cast<std::size_t>(n.w), '*');
        else if (n.kind == Layout::Kind::F)
          put_fixed(out, v, n.w, n.d);
        else
          put_exponent(out, v, n.w, n.d);
        break;
      }
      default:
        break;
    }
  }

  void walk(const std::vector<Layout::Node>& nodes, std::size_t from) {
    for (std::size_t k = from; k < nodes.size() && !ended; ++k) {
      const Layout::Node& n = nodes[k];
      switch (n.kind) {
        case Layout::Kind::Literal:
          flush_blanks();
          out += n.literal;
          break;
        case Layout::Kind::X:
          pending_blanks += static_cast<std::size_t>(n.w);
          break;
        case Layout::Kind::Group:
          for (int r = 0; r < n.repeat && !ended; ++r) walk(n.children, 0);
          break;
        default:
          for (int r = 0; r < n.repeat; ++r) {
            if (next == items.size()) {
              ended = true;
              return;
            }
            data(n);
          }
      }
    }
  }
};

}  // namespace

void write_formatted(std::string& out, const Layout& layout, std::span<const Item> items) {
  RecordWriter w{out, items};
  w.walk(layout.nodes(), 0);
  out += kLineEnd;
  while (!w.ended && w.next < items.size() && layout.restart() < layout.nodes().size()) {
    std::size_t before = w.next;
    w.pending_blanks = 0;
    w.walk(layout.nodes(), layout.restart());
    out += kLineEnd;
    if (w.next == before) break;  // the part that starts again takes no item
  }
}

// ---------------------------------------------------------------------------
// List-directed lines

void write_list(std::string& out, std::span<const Item> items) {
  if (items.empty()) {
    out += kLineEnd;
    return;
  }
  // The line is made in place, in room for its longest possible form, then cut to size.
  std::size_t room = 1 + kLineEnd.size();
  for (const Item& it : items) room += 1 + (it.kind == ItemKind::Text ? it.text.size() : kListRealMax);
  const std::size_t start = out.size();
  out.resize(start + room);
  char* p = out.data() + start;
  *p++ = ' ';
  bool after_number = false;
  bool first = true;
  for (const Item& it : items) {
    if (it.kind == ItemKind::Text) {
      if (after_number) *p++ = ' ';
      std::memcpy(p, it.text.data(), it.text.size());
      p += it.text.size();
      after_number = false;
    } else {
      if (!first) *p++ = ' ';
      if (it.kind == ItemKind::Int) {
        p = put_list_int(p, it.i);
      } else if (char* end = it.text.empty() ? nullptr : list_real_read_as(p, it.r, it.text); end != nullptr) {
        p = end;
      } else {
        p = list_real(p, it.r);
      }
      after_number = true;
    }
    first = false;
  }
  std::memcpy(p, kLineEnd.data(), kLineEnd.size());
  p += kLineEnd.size();
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void write_list_numbers(std::string& out, std::span<const std::int32_t> ints, float r, std::string_view read_as) {
  // A line of a few numbers is made whole on the stack and appended in one piece.
  constexpr std::size_t kIntMax = 12;  // a blank and "-2147483648"
  char small[128];
  std::string big;
  char* line = small;
  if (const std::size_t room = 1 + ints.size() * kIntMax + 1 + kListRealMax + kLineEnd.size(); room > sizeof small) {
    big.resize(room);
    line = big.data();
  }
  char* p = line;
  for (const std::int32_t v : ints) {
    *p++ = ' ';
    p = put_list_int(p, v);
  }
  *p++ = ' ';
  char* end = read_as.empty() ? nullptr : list_real_read_as(p, r, read_as);
  p = end != nullptr ? end : list_real(p, r);
  std::memcpy(p, kLineEnd.data(), kLineEnd.size());
  p += kLineEnd.size();
  out.append(line, static_cast<std::size_t>(p - line));
}

}  // namespace rec
