#include "state/standard_error.h"

#include <atomic>
#include <new>
#include <string>

#include "host/host.h"

namespace {

std::string folder;  // set before the work starts, read after
std::atomic<long> warnings{0};

// Takes `word` off the front of rest, adding its length to at.
bool take(std::string_view& rest, std::size_t& at, std::string_view word) {
  if (!rest.starts_with(word)) return false;
  rest.remove_prefix(word.size());
  at += word.size();
  return true;
}

}  // namespace

void name_folder_in_messages(std::string_view given) { folder = given; }

std::string_view folder_in_messages() { return folder; }

void tell(std::string_view line) {
  std::string_view rest = line;
  std::size_t at = 0;
  take(rest, at, "tarnex: ");
  if (!take(rest, at, "import: ")) take(rest, at, "stations: ");
  if (take(rest, at, "warning: "))
    ++warnings;
  else if (!take(rest, at, "stopped: "))
    take(rest, at, "done: ");
  const std::string_view begin = line.substr(0, at);
  // A line that names the folder already (the import's "FILE in 'DIR'") is left as it is.
  bool named = folder.empty();
  // Whole, so that a line is one write; in pieces when memory has run out.
  try {
    named = named || rest.find("in '" + folder + "'") != std::string_view::npos;
    std::string text(begin);
    if (!named) text += "in '" + folder + "': ";
    text.append(rest).push_back('\n');
    host::write_text(host::kStandardError, text);
  } catch (const std::bad_alloc&) {
    host::write_text(host::kStandardError, begin);
    if (!named) {
      host::write_text(host::kStandardError, "in '");
      host::write_text(host::kStandardError, folder);
      host::write_text(host::kStandardError, "': ");
    }
    host::write_text(host::kStandardError, rest);
    host::write_text(host::kStandardError, "\n");
  }
}

long warnings_told() { return warnings; }
