/*
 * Blank-padded text is compared, trimmed and stored here without allocating.
 */
#include "records/text.h"

#include <cstring>

namespace rec {

std::string_view trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

bool text_equal(std::string_view a, std::string_view b) {
  // With a the longer, only its tail past b must be blank.
  if (a.size() < b.size()) std::swap(a, b);
  if (a.substr(0, b.size()) != b) return false;
  for (std::size_t k = b.size(); k < a.size(); ++k)
    if (a[k] != ' ') return false;
  return true;
}

void assign_text(char* dst, std::size_t dst_len, std::string_view s) {
  std::size_t n = s.size() < dst_len ? s.size() : dst_len;
  // memmove, because s may view part of dst itself.
  std::memmove(dst, s.data(), n);
  std::memset(dst + n, ' ', dst_len - n);
}

}  // namespace rec
