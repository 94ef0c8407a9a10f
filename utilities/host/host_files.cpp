/*
 * Resolves input names to files in the working directory; input_exists and open_input both go
 * through find_input, so testing and opening follow the same rules.
 */
#include "host/host_files.h"

#include <cerrno>

#include "host/host.h"

std::string host_path(std::string_view name) { return host::native_name(name); }

namespace {

// Folds only A to Z; accented letters in UTF-8 must match byte for byte.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    char x = a[k], y = b[k];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string find_input(std::string_view name) {
  std::string bare(host::without_trailing_blanks(name));
  if (bare.empty() || host::has_separator(bare) || bare == "." || bare == "..") return {};
  if (host::exists(bare)) return bare;
  std::string best;
  // The listing has no set order, so the smallest match wins: for run.txt, RUN.txt beats Run.txt,
  // as 'U' sorts before 'u'.
  for (const std::string& entry : host::working_directory_names())
    if (equal_ignoring_case(entry, bare) && (best.empty() || entry < best) && host::exists(entry)) best = entry;
  return best;
}

bool input_exists(std::string_view name) { return !find_input(name).empty(); }

int open_input(std::string_view name, int& fd) {
  std::string path = find_input(name);
  // A name refused for its separator also ends here, as ENOENT.
  if (path.empty()) return ENOENT;
  return host::open_read(path, fd);
}
