// Fixed-length text: every text value of the program has a declared length.
// Assignment cuts or pads with blanks; comparison ignores trailing blanks.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace rec {

// Compares two texts as if the shorter were padded with blanks.
bool text_equal(std::string_view a, std::string_view b);

// The text without its trailing blanks.
std::string_view trim_right(std::string_view s);

// Stores s into dst (length dst_len): its first dst_len characters, or s padded with blanks.
void assign_text(char* dst, std::size_t dst_len, std::string_view s);

template <std::size_t N>
struct Text {
  std::array<char, N> c;

  Text() { c.fill(' '); }
  Text(std::string_view s) { assign(s); }  // NOLINT: assignment semantics are the point

  void assign(std::string_view s) { assign_text(c.data(), N, s); }
  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  void fill(char ch) { c.fill(ch); }

  std::string_view view() const { return {c.data(), N}; }
  operator std::string_view() const { return view(); }  // NOLINT
  // The part (i:j), counted from 1, both ends included.
  std::string_view part(std::size_t i, std::size_t j) const { return view().substr(i - 1, j - i + 1); }
  std::string_view trimmed() const { return trim_right(view()); }
  bool is_blank() const { return trimmed().empty(); }
  char* data() { return c.data(); }
  static constexpr std::size_t size() { return N; }

  bool operator==(std::string_view other) const { return text_equal(view(), other); }
  template <std::size_t M>
  bool operator==(const Text<M>& other) const {
    return text_equal(view(), other.view());
  }
};

}  // namespace rec
