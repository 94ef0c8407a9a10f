#include "host/console_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// What the console was given, one entry per call.
struct FakeConsole {
  std::vector<std::u16string> calls;
  std::size_t takes = SIZE_MAX;  // characters taken per call at most
  int error = 0;

  host::ConsoleText writer() {
    return host::ConsoleText([this](const char16_t* text, std::size_t size, std::size_t& taken) {
      if (error != 0) return error;
      taken = size < takes ? size : takes;
      calls.emplace_back(text, taken);
      return 0;
    });
  }
  std::u16string shown() const {
    std::u16string all;
    for (const std::u16string& c : calls) all += c;
    return all;
  }
};

TEST(ConsoleText, Utf8BecomesCharacters) {
  struct Case {
    std::string bytes;
    std::u16string whole;     // the bytes as the last of the program's writes
    std::size_t taken_cut;    // bytes taken when more may follow
    const char* what;
  };
  const Case cases[] = {
      {"T\xC3\xA9l\xC3\xA9", u"T\u00e9l\u00e9", 6, "accents"},
      {"\xE1\x90\x83\xE1\x93\x84", u"\u1403\u14c4", 6, "syllabics"},
      {"a\xF0\x9F\x8C\x8A", u"a\U0001F30A", 5, "beyond the first 65536: a surrogate pair"},
      {"a\xC3", u"a\uFFFD", 1, "a lone lead byte at the end"},
      {"a\xE1\x90", u"a\uFFFD", 1, "three bytes cut after two"},
      {"a\xF0\x9F\x8C", u"a\uFFFD", 1, "four bytes cut after three"},
      {"a\xFF", u"a\uFFFD", 2, "a byte that starts nothing, last: not held"},
      {"a\xC0", u"a\uFFFD", 2, "an overlong lead, last: not held"},
      {"a\xF5", u"a\uFFFD", 2, "past U+10FFFF, last: not held"},
      {"\x80z", u"\uFFFDz", 2, "a continuation byte alone"},
      {"\xE1\x90z", u"\uFFFDz", 3, "a sequence cut short inside the text"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3, "a surrogate in UTF-8"},
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", 3, "an overlong form"},
  };
  for (const Case& c : cases) {
    std::u16string whole;
    EXPECT_EQ(host::utf16_of(c.bytes, false, whole), c.bytes.size()) << c.what;
    EXPECT_EQ(whole, c.whole) << c.what;
    std::u16string cut;
    EXPECT_EQ(host::utf16_of(c.bytes, true, cut), c.taken_cut) << c.what;
  }
}

// A character cut between two writes is shown whole; one still cut when the program ends is
// shown then, not lost.
TEST(ConsoleText, HeldBytesAreWrittenByTheNextWriteOrAtTheEnd) {
  FakeConsole console;
  host::ConsoleText text = console.writer();
  EXPECT_EQ(text.write("T\xC3", 2), 0);
  EXPECT_EQ(console.shown(), u"T");
  EXPECT_EQ(text.write("\xA9l\xE1\x90", 4), 0);
  EXPECT_EQ(console.shown(), u"T\u00e9l");
  EXPECT_EQ(text.write("\x83\n\xC3", 3), 0);
  EXPECT_EQ(console.shown(), u"T\u00e9l\u1403\n");
  EXPECT_EQ(text.finish(), 0);
  EXPECT_EQ(console.shown(), u"T\u00e9l\u1403\n\uFFFD");
  EXPECT_EQ(text.finish(), 0);
  EXPECT_EQ(console.calls.size(), 4u);
}

// A long text goes in pieces the console takes, a surrogate pair never split between two; a
// console that takes part of a piece is given the rest; one that takes nothing is an error,
// not asked again for ever, and so is one that fails.
TEST(ConsoleText, WritesInPiecesTheConsoleTakes) {
  std::string bytes(8191, 'a');
  bytes += "\xF0\x9F\x8C\x8A";  // U+1F30A: characters 8192 and 8193 in UTF-16
  bytes += std::string(100, 'b');
  FakeConsole console;
  host::ConsoleText text = console.writer();
  ASSERT_EQ(text.write(bytes.data(), bytes.size()), 0);
  ASSERT_EQ(console.calls.size(), 2u);
  EXPECT_EQ(console.calls[0].size(), 8191u);
  EXPECT_EQ(console.calls[1].substr(0, 2), u"\U0001F30A");
  EXPECT_EQ(console.shown().size(), 8191u + 2u + 100u);

  FakeConsole slow;
  slow.takes = 3;
  host::ConsoleText slow_text = slow.writer();
  EXPECT_EQ(slow_text.write("abcdefg", 7), 0);
  EXPECT_EQ(slow.shown(), u"abcdefg");
  EXPECT_EQ(slow.calls.size(), 3u);

  FakeConsole stuck;
  stuck.takes = 0;
  host::ConsoleText stuck_text = stuck.writer();
  EXPECT_EQ(stuck_text.write("abc", 3), EIO);

  FakeConsole failing;
  failing.error = EPIPE;
  host::ConsoleText failing_text = failing.writer();
  EXPECT_EQ(failing_text.write("abc", 3), EPIPE);
}

}  // namespace
