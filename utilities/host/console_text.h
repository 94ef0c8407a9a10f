// The program's text as a console window takes it. A Windows console is given characters
// (UTF-16): bytes would be read in its output code page, which shows an accented or Inuktitut
// name as other characters. The program writes UTF-8 in pieces of any size, so a character
// cut by the end of one write waits for the next; whatever waits when the program ends is
// written then.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace host {

// The UTF-16 of the UTF-8 bytes, each byte that starts no character or each sequence cut short
// shown as U+FFFD (one for every longest start of a character). With more_to_come, a character
// cut by the end of the bytes is left out: the answer is how many bytes were taken.
std::size_t utf16_of(std::string_view bytes, bool more_to_come, std::u16string& out);

class ConsoleText {
 public:
  // Writes characters to the console: 0 and how many it took (at least one when all is well),
  // or the error number.
  using Sink = std::function<int(const char16_t* text, std::size_t size, std::size_t& taken)>;

  explicit ConsoleText(Sink sink) : sink_(std::move(sink)) {}

  // Writes the bytes' whole characters; a cut last one waits. 0 or the error number; a console
  // that takes nothing is EIO.
  int write(const char* data, std::size_t size);
  // Writes what waits: at the end of the program.
  int finish();

 private:
  int put(std::u16string_view text);

  Sink sink_;
  std::string waiting_;
};

}  // namespace host
