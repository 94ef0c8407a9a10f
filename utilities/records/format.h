// Formatted and list-directed output: the one place where numbers and texts become characters.
//
// A layout is a parenthesised list of edit descriptors, parsed once:
//   Aw  text field        Iw  integer field      Fw.d fixed-point real
//   Ew.d exponent-form real (0.dddE+xx)          nX   move n columns right
//   'text' literal        rD  repeat count       r(...) group
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/line_end.h"
#include "records/text.h"

namespace rec {

enum class ItemKind : unsigned char { Text, Int, Real };

// One value handed to a record writer. Built implicitly, so a call reads
// write_list(out, {"Opened unit=", unit, " filename=", name}).
struct Item {
  ItemKind kind;
  std::string_view text;
  std::int32_t i = 0;
  float r = 0.0f;

  Item(std::string_view s) : kind(ItemKind::Text), text(s) {}  // NOLINT
  Item(const char* s) : kind(ItemKind::Text), text(s) {}       // NOLINT
  Item(const std::string& s) : kind(ItemKind::Text), text(s) {}  // NOLINT
  template <std::size_t N>
  Item(const Text<N>& t) : kind(ItemKind::Text), text(t.view()) {}  // NOLINT
  Item(std::int32_t v) : kind(ItemKind::Int), i(v) {}                // NOLINT
  Item(std::int16_t v) : kind(ItemKind::Int), i(v) {}                // NOLINT
  Item(float v) : kind(ItemKind::Real), r(v) {}                      // NOLINT
  // A real with the characters it was read from: a list-directed line can then often take
  // its digits from them (see put_list_real_read_as).
  Item(float v, std::string_view read_as) : kind(ItemKind::Real), text(read_as), r(v) {}
};

using Items = std::initializer_list<Item>;

class Layout {
 public:
  // Throws std::invalid_argument on a malformed layout (a programming error).
  explicit Layout(std::string_view spec);

  enum class Kind : unsigned char { A, I, F, E, X, Literal, Group };
  struct Node {
    Kind kind;
    int repeat = 1;
    int w = 0;  // width, or the column count of X
    int d = 0;
    std::string literal;
    std::vector<Node> children;
  };
  const std::vector<Node>& nodes() const { return nodes_; }
  // Where a record starts again when items are left over at the end of the layout.
  std::size_t restart() const { return restart_; }

 private:
  std::vector<Node> nodes_;
  std::size_t restart_ = 0;
};

// Appends the records that the layout makes of the items, each ending with kLineEnd.
// A data descriptor reached with no item left ends the record there; items left over
// at the end of the layout start a new record at the last group (or the beginning).
void write_formatted(std::string& out, const Layout& layout, std::span<const Item> items);
inline void write_formatted(std::string& out, const Layout& layout, Items items) {
  write_formatted(out, layout, std::span<const Item>(items.begin(), items.size()));
}

// A formatted write into an in-memory line (the LINE buffer): its first record fills the
// line from column 1 and every column the write does not reach becomes blank. The line holds
// no line end.
template <std::size_t N>
void write_formatted(Text<N>& line, const Layout& layout, Items items) {
  std::string rec;
  write_formatted(rec, layout, items);
  // No item holds a '\n', so the first one is the last character of the first line end.
  std::size_t end = rec.find('\n') + 1 - kLineEnd.size();
  line.assign(std::string_view(rec).substr(0, end));
}

// Appends one list-directed line ending with kLineEnd: one leading blank, texts whole and
// unquoted, numbers set off by a blank on either side. No items: an empty line.
void write_list(std::string& out, std::span<const Item> items);
inline void write_list(std::string& out, Items items) {
  write_list(out, std::span<const Item>(items.begin(), items.size()));
}

// The same line for integers and then a real read from read_as (the log's line of a stored
// daily value), without the items: as write_list(out, {ints..., Item(r, read_as)}) writes it.
void write_list_numbers(std::string& out, std::span<const std::int32_t> ints, float r, std::string_view read_as);
inline void write_list_numbers(std::string& out, std::initializer_list<std::int32_t> ints, float r,
                               std::string_view read_as) {
  write_list_numbers(out, std::span<const std::int32_t>(ints.begin(), ints.size()), r, read_as);
}

// The single fields, for writers that format straight into a buffer.
void put_text(std::string& out, std::string_view s, int w);
void put_int(std::string& out, std::int64_t v, int w);
// An integer in as few characters as it takes, no blanks, with at least min_digits digits
// (leading zeros): 7, 2004, and with min_digits 2 the 02 of a date.
void put_int_plain(std::string& out, std::int64_t v, int min_digits = 1);
void put_fixed(std::string& out, float v, int w, int d);
// count values in Fw.d fields one after another: values[0], values[stride], ... (a release row
// takes one value of every lake's column).
void put_fixed_each(std::string& out, const float* values, std::size_t stride, std::size_t count, int w, int d);
void put_exponent(std::string& out, float v, int w, int d);
// A real with d decimals in as few characters as it takes (18.380, -1.000), as put_fixed
// rounds it; "*" for a value that is not finite.
void put_fixed_plain(std::string& out, float v, int d);
// A real as the shortest decimal without exponent that parse_real (and so every list-directed
// read) takes back to the same 32-bit value: 3.79, 721, 0.001, -2.5; "*" for a value that is
// not finite. What station files carry, so that a value read from them is the value written.
void put_real_decimal(std::string& out, float v);
// A real as list-directed output shows it: the fewest significant digits (at most 9) that
// read back to the same 32-bit value, in fixed point from 0.001 up to 10^7 (and for zero),
// in exponent form otherwise.
void put_list_real(std::string& out, float v);
// The same through the general conversion alone, which put_list_real leaves for a faster
// one in the fixed-point range: what that faster path is checked against.
void put_list_real_general(std::string& out, float v);
// The same for a value read from read_as: a plain decimal of at most 6 significant digits in
// the fixed-point range that gives v is v's shortest form already, so its own digits are
// written; anything else goes through put_list_real.
void put_list_real_read_as(std::string& out, float v, std::string_view read_as);

}  // namespace rec
