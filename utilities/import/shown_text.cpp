/*
 * Makes text fit for messages by blanking its control characters, and adds to a relative name the
 * folder it was looked for in.
 */
#include "import/shown_text.h"

std::string blank_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7F) {
      // A two-byte control, such as C2 85, becomes one blank. The byte 85 after another lead byte
      // belongs to an ordinary character and is kept.
      shown += ' ';
    } else if (c == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[k + 1]) <= 0x9F) {
      shown += ' ';
      ++k;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// A drive letter with a colon counts as absolute even without a separator after it.
std::string looked_for(const std::string& name, const std::string& directory) {
  const bool absolute = name.starts_with('/') || name.starts_with('\\') ||
                        (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') ||
                                                                (name[0] >= 'a' && name[0] <= 'z')));
  return directory.empty() || absolute ? name : name + " in '" + directory + "'";
}
