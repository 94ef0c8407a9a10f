#include "host/console_text.h"

#include <cerrno>

namespace host {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// How many bytes the character that starts with lead has, and the range its second byte must
// lie in (the others lie in 0x80 to 0xBF); 0 for a byte that starts no character. The ranges
// leave out overlong forms, surrogates and values past U+10FFFF.
int sequence_length(unsigned char lead, unsigned char& low, unsigned char& high) {
  low = 0x80;
  high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (lead < 0xF5) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

void append_code_point(char32_t c, std::u16string& out) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Older consoles take a few thousand characters a call.
constexpr std::size_t kLargestWrite = 8192;

}  // namespace

std::size_t utf16_of(std::string_view bytes, bool more_to_come, std::u16string& out) {
  const std::size_t n = bytes.size();
  std::size_t at = 0;
  while (at < n) {
    const unsigned char lead = static_cast<unsigned char>(bytes[at]);
    unsigned char low = 0, high = 0;
    const int length = sequence_length(lead, low, high);
    if (length == 0) {
      out.push_back(kReplacement);
      ++at;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    std::size_t next = at + 1;
    for (int k = 1; k < length && next < n; ++k, ++next) {
      const unsigned char b = static_cast<unsigned char>(bytes[next]);
      if (b < low || b > high) break;
      c = (c << 6) | (b & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    const std::size_t got = next - at;
    if (got == static_cast<std::size_t>(length)) {
      append_code_point(c, out);
    } else if (next == n && more_to_come) {
      return at;  // the rest of the character comes with the next bytes
    } else {
      out.push_back(kReplacement);
    }
    at = next;
  }
  return n;
}

int ConsoleText::write(const char* data, std::size_t size) {
  waiting_.append(data, size);
  std::u16string text;
  const std::size_t taken = utf16_of(waiting_, true, text);
  waiting_.erase(0, taken);
  return put(text);
}

int ConsoleText::finish() {
  std::u16string text;
  utf16_of(waiting_, false, text);
  waiting_.clear();
  return put(text);
}

int ConsoleText::put(std::u16string_view text) {
  while (!text.empty()) {
    std::size_t want = text.size() < kLargestWrite ? text.size() : kLargestWrite;
    // A surrogate pair stays whole.
    if (want < text.size() && text[want - 1] >= 0xD800 && text[want - 1] <= 0xDBFF) --want;
    std::size_t taken = 0;
    if (int err = sink_(text.data(), want, taken); err != 0) return err;
    // A console that takes nothing would be asked again for ever.
    if (taken == 0 || taken > want) return EIO;
    text.remove_prefix(taken);
  }
  return 0;
}

}  // namespace host
