#include "records/input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rec {

// ---------------------------------------------------------------------------
// Numbers

int parse_int(std::string_view s, std::int64_t& v) {
  std::size_t k = 0;
  bool negative = false;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  if (k == s.size()) return kBadValue;
  for (std::size_t j = k; j < s.size(); ++j)
    if (s[j] < '0' || s[j] > '9') return kBadValue;
  std::uint64_t mag = 0;
  for (std::size_t j = k; j < s.size(); ++j) {
    if (mag > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return kOutOfRange;
    mag = mag * 10 + static_cast<std::uint64_t>(s[j] - '0');
  }
  if (mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return kOutOfRange;
  v = negative ? -static_cast<std::int64_t>(mag) : static_cast<std::int64_t>(mag);
  return 0;
}

namespace {

using plain::kExactPow10;

// A plain decimal such as 12.345 (digits with at most one point, no exponent) whose digits
// make an integer m <= 2^24 with at most 10 of them after the point: m and 10^f are then
// exact floats, and one correctly rounded division gives the nearest float to m / 10^f,
// which is what the general conversion gives. False, with v untouched, for anything else.
bool parse_plain_decimal(std::string_view s, float& v) {
  constexpr std::uint32_t kMaxMantissa = std::uint32_t{1} << 24;
  std::uint32_t m = 0;
  std::size_t k = 0;
  std::size_t digits = 0;
  while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
    m = m * 10 + static_cast<std::uint32_t>(s[k++] - '0');
    if (m > kMaxMantissa) return false;
    ++digits;
  }
  std::size_t fraction = 0;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
      m = m * 10 + static_cast<std::uint32_t>(s[k++] - '0');
      if (m > kMaxMantissa || ++fraction > 10) return false;
    }
  }
  if (k != s.size() || digits + fraction == 0) return false;
  v = static_cast<float>(m) / kExactPow10[fraction];
  return true;
}

}  // namespace

int parse_real(std::string_view s, float& v) {
  // Form: [sign] (digits [. [digits]] | . digits) [(E|D) [sign] digits]
  std::size_t k = 0;
  bool negative = false;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  if (float f; parse_plain_decimal(s.substr(k), f)) {
    v = negative ? -f : f;
    return 0;
  }
  std::size_t mantissa_digits = 0;
  std::size_t start = k;
  while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++mantissa_digits;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return kBadValue;
  std::size_t mantissa_end = k;
  if (k < s.size()) {
    char c = s[k];
    if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return kBadValue;
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    std::size_t exp_digits = 0;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++exp_digits;
    if (exp_digits == 0 || k != s.size()) return kBadValue;
  }

  // The standard conversion wants no plus sign and the letter e.
  char small[128];
  std::string big;
  char* buf = small;
  std::size_t len = s.size() - start;
  if (len + 1 > sizeof small) {
    big.resize(len + 1);
    buf = big.data();
  }
  std::memcpy(buf, s.data() + start, len);
  if (mantissa_end - start < len) buf[mantissa_end - start] = 'e';
  buf[len] = '\0';

  float f = 0.0f;
  auto r = std::from_chars(buf, buf + len, f, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large is an error; too small becomes the nearest value the float holds.
    errno = 0;
    double d = std::strtod(buf, nullptr);
    if (std::isinf(d) || std::fabs(d) > FLT_MAX) return kOutOfRange;
    f = static_cast<float>(d);
  } else if (r.ec != std::errc() || r.ptr != buf + len) {
    return kBadValue;
  }
  v = negative ? -f : f;
  return 0;
}

// ---------------------------------------------------------------------------
// List-directed reading

namespace {

using plain::ends_value;

// Where a text with doubled quotation marks is put together.
std::string& unquoting_scratch() {
  thread_local std::string scratch;
  return scratch;
}

// Over any record source; for an in-memory line (a final class) the record reads are
// direct calls, so reading LINE costs no more than scanning it.
template <class Source>
struct ListScanner {
  Source& src;
  ReadError* err;
  std::string_view rec;
  std::size_t pos = 0;

  // Moves to the next non-blank character, going on to further records as needed.
  // Returns 0 when one is there, else the status of the failed record read.
  int skip_blanks() {
    for (;;) {
      while (pos < rec.size() && rec[pos] == ' ') ++pos;
      if (pos < rec.size()) return 0;
      int got = src.next(rec);
      pos = 0;
      if (got != 1) return fail_record(got);
    }
  }

  int fail_record(int got) {
    if (err) {
      err->value.clear();
      err->expected = got == 0 ? "more values" : "a readable record";
      err->record = src.records_read() + (got == 0 ? 0 : 1);
    }
    return got == 0 ? kEndOfFile : got;
  }

  int fail_value(int status, std::string_view value, const char* expected) {
    if (err) {
      err->value.assign(value);
      err->expected = expected;
      err->record = src.records_read();
    }
    return status;
  }

  // A text value at pos: quoted (doubled delimiters stand for one; an unclosed quotation
  // runs to the end of the record) or up to the next blank, comma or slash. A closing quote
  // must end the value: followed by anything but a blank, comma, slash or the end of the
  // record, the value cannot be read (false, pos past the characters up to the next separator).
  bool text_value(std::string_view& value) {
    char q = rec[pos];
    if (q != '\'' && q != '"') {
      value = token();
      return true;
    }
    ++pos;
    std::size_t start = pos;
    bool doubled = false;
    while (pos < rec.size()) {
      if (rec[pos] == q) {
        if (pos + 1 < rec.size() && rec[pos + 1] == q) {
          doubled = true;
          pos += 2;
          continue;
        }
        break;
      }
      ++pos;
    }
    std::string_view inner = rec.substr(start, pos - start);
    if (pos < rec.size()) {
      ++pos;  // the closing delimiter
      if (pos < rec.size() && !ends_value(rec[pos])) {
        token();
        return false;
      }
    }
    if (!doubled) {
      value = inner;
      return true;
    }
    std::string& scratch = unquoting_scratch();
    scratch.clear();
    for (std::size_t k = 0; k < inner.size(); ++k) {
      scratch += inner[k];
      if (inner[k] == q) ++k;
    }
    value = scratch;
    return true;
  }

  std::string_view token() {
    const char* first = rec.data() + pos;
    const char* end = rec.data() + rec.size();
    const char* p = first;
    while (p < end && !ends_value(*p)) ++p;
    pos += static_cast<std::size_t>(p - first);
    return {first, static_cast<std::size_t>(p - first)};
  }

  // Up to 9 digits alone, ending the value: what nearly every integer in a record is. True
  // with v set and pos past them; false, with pos unchanged, for the general path to read.
  bool plain_digits(std::int32_t& v) {
    const char* first = rec.data() + pos;
    const char* end = rec.data() + rec.size();
    const char* limit = end - first > 9 ? first + 9 : end;
    const char* p = first;
    std::uint32_t n = 0;
    for (; p < limit; ++p) {
      const std::uint32_t d = static_cast<unsigned char>(*p) - static_cast<std::uint32_t>('0');
      if (d > 9) break;
      n = n * 10 + d;
    }
    if (p == first || (p < end && !ends_value(*p))) return false;
    pos += static_cast<std::size_t>(p - first);
    v = static_cast<std::int32_t>(n);
    return true;
  }

  int store(const Target& t) {
    if (t.kind == Target::Kind::Text) {
      std::size_t start = pos;
      std::string_view value;
      if (!text_value(value))
        return fail_value(kBadValue, rec.substr(start, pos - start),
                          "a quoted text followed by a comma, a blank, a slash or the end of the line");
      assign_text(static_cast<char*>(t.p), t.len, value);
      return 0;
    }
    if (rec[pos] == '\'' || rec[pos] == '"') {
      std::size_t start = pos;
      std::string_view ignored;
      text_value(ignored);
      return fail_value(kBadValue, rec.substr(start, pos - start),
                        t.kind == Target::Kind::Real ? "a real number" : "an integer");
    }
    if (t.kind == Target::Kind::Int32) {
      if (std::int32_t n; plain_digits(n)) {
        *static_cast<std::int32_t*>(t.p) = n;
        return 0;
      }
    } else if (t.kind == Target::Kind::Int16) {
      std::size_t start = pos;
      if (std::int32_t n; plain_digits(n)) {
        if (n <= INT16_MAX) {
          *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(n);
          return 0;
        }
        pos = start;  // out of range: the general path says so
      }
    }
    std::string_view tok = token();
    if (t.kind == Target::Kind::Real) {
      float f;
      int status = parse_real(tok, f);
      if (status == kOutOfRange) return fail_value(status, tok, "a real number within the range of a 32-bit real");
      if (status != 0) return fail_value(status, tok, "a real number");
      *static_cast<float*>(t.p) = f;
      if (t.read_as != nullptr) *t.read_as = {};  // its record may be gone by the end of the read
      return 0;
    }
    std::int64_t v;
    int status = parse_int(tok, v);
    if (status == kBadValue) return fail_value(status, tok, "an integer");
    if (t.kind == Target::Kind::Int16) {
      if (status != 0 || v < INT16_MIN || v > INT16_MAX)
        return fail_value(kOutOfRange, tok, "an integer from -32768 to 32767");
      *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(v);
    } else {
      if (status != 0 || v < INT32_MIN || v > INT32_MAX)
        return fail_value(kOutOfRange, tok, "an integer from -2147483648 to 2147483647");
      *static_cast<std::int32_t*>(t.p) = static_cast<std::int32_t>(v);
    }
    return 0;
  }
};

template <class Source>
int read_list_from(Source& src, std::span<const Target> targets, ReadError* err) {
  ListScanner<Source> s{src, err, {}, 0};
  int got = src.next(s.rec);
  if (got != 1) return s.fail_record(got);
  // A value, a comma or the start of the read came last; a comma after a comma (or at
  // the start) is a null value that leaves its target unchanged.
  bool after_value = false;
  for (const Target& t : targets) {
    if (int status = s.skip_blanks(); status != 0) return status;
    if (after_value) {
      if (s.rec[s.pos] == ',') {
        ++s.pos;
        if (int status = s.skip_blanks(); status != 0) return status;
      }
    }
    char c = s.rec[s.pos];
    if (c == '/') return 0;
    if (c == ',') {
      ++s.pos;
      after_value = false;
      continue;
    }
    if (int status = s.store(t); status != 0) return status;
    after_value = true;
  }
  return 0;
}

}  // namespace

std::string describe_read_error(const ReadError& err, std::string_view what) {
  if (err.value.empty()) return std::string(what) + " ends where " + err.expected + " should follow";
  return "\"" + err.value + "\" is not " + err.expected;
}

int read_list(RecordSource& src, std::span<const Target> targets, ReadError* err) {
  return read_list_from(src, targets, err);
}

namespace {

// The short path over targets given at run time (see plain_record.h).
template <bool kBlankEnd>
bool read_plain_targets(const char* p, const char* end, std::span<const Target> targets) {
  for (std::size_t j = 0;; ++j) {
    const Target& t = targets[j];
    switch (t.kind) {
      case Target::Kind::Text:
        p = plain::text<kBlankEnd>(p, end, static_cast<char*>(t.p), t.len);
        break;
      case Target::Kind::Int32:
        p = plain::field<kBlankEnd>(p, end, *static_cast<std::int32_t*>(t.p));
        break;
      case Target::Kind::Int16:
        p = plain::field<kBlankEnd>(p, end, *static_cast<std::int16_t*>(t.p));
        break;
      case Target::Kind::Real:
        p = plain::real<kBlankEnd>(p, end, *static_cast<float*>(t.p), t.read_as);
        break;
    }
    if (p == nullptr) return false;
    if (j + 1 == targets.size()) return true;
    if ((p = plain::next_value<kBlankEnd>(p, end)) == nullptr) return false;
  }
}

bool read_plain_record(std::string_view rec, std::span<const Target> targets) {
  if (targets.empty()) return false;
  const char* const end = rec.data() + rec.size();
  if (!rec.empty() && rec.back() == ' ') return read_plain_targets<true>(rec.data(), end, targets);
  return read_plain_targets<false>(rec.data(), end, targets);
}

}  // namespace

int read_list(std::string_view line, std::span<const Target> targets, ReadError* err) {
  if (read_plain_record(line, targets)) return 0;
  return read_list_general(line, targets, err);
}

int read_list_general(std::string_view line, std::span<const Target> targets, ReadError* err) {
  SingleRecord src(line);
  return read_list_from(src, targets, err);
}

std::size_t list_items(std::string_view line, std::span<ListItem> items) {
  SingleRecord src(line);
  ListScanner<SingleRecord> s{src, nullptr, {}, 0};
  src.next(s.rec);
  const auto at_end = [&] {
    while (s.pos < s.rec.size() && s.rec[s.pos] == ' ') ++s.pos;
    return s.pos == s.rec.size();
  };
  // As read_list_from walks a line: a comma after a value separates, any other is a null value.
  std::size_t n = 0;
  bool after_value = false;
  while (n < items.size() && !at_end()) {
    if (after_value && s.rec[s.pos] == ',') {
      ++s.pos;
      if (at_end()) break;
    }
    const char c = s.rec[s.pos];
    if (c == '/') break;
    if (c == ',') {
      ++s.pos;
      items[n++] = {{}, true};
      after_value = false;
      continue;
    }
    const std::size_t start = s.pos;
    std::string_view value;
    s.text_value(value);
    items[n++] = {s.rec.substr(start, s.pos - start), false};
    after_value = true;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Formatted reading of text fields

namespace {

struct FieldReader {
  std::string_view record;
  std::span<const Target> targets;
  std::size_t column = 0;
  std::size_t next = 0;

  void walk(const std::vector<Layout::Node>& nodes) {
    for (const Layout::Node& n : nodes) {
      if (next == targets.size()) return;
      switch (n.kind) {
        case Layout::Kind::X:
          column += static_cast<std::size_t>(n.w);
          break;
        case Layout::Kind::Group:
          for (int r = 0; r < n.repeat && next < targets.size(); ++r) walk(n.children);
          break;
        case Layout::Kind::A:
          for (int r = 0; r < n.repeat && next < targets.size(); ++r) field(static_cast<std::size_t>(n.w));
          break;
        default:
          break;  // the program reads only text fields
      }
    }
  }

  void field(std::size_t w) {
    const Target& t = targets[next++];
    char* dst = static_cast<char*>(t.p);
    // The w characters of the field, blanks past the end of the record.
    auto at = [&](std::size_t k) { return column + k < record.size() ? record[column + k] : ' '; };
    if (w >= t.len) {
      for (std::size_t k = 0; k < t.len; ++k) dst[k] = at(w - t.len + k);
    } else {
      for (std::size_t k = 0; k < w; ++k) dst[k] = at(k);
      std::memset(dst + w, ' ', t.len - w);
    }
    column += w;
  }
};

}  // namespace

void read_text_fields(std::string_view record, const Layout& layout, std::span<const Target> targets) {
  FieldReader r{record, targets};
  r.walk(layout.nodes());
}

void read_chars(std::string_view record, std::span<char> chars) {
  std::size_t n = record.size() < chars.size() ? record.size() : chars.size();
  std::memcpy(chars.data(), record.data(), n);
  std::memset(chars.data() + n, ' ', chars.size() - n);
}

}  // namespace rec
