/*
 * Resolves blank-padded file names to host paths and opens inputs from the current directory. Both
 * input_exists and open_input go through find_input, which ignores ASCII letter case.
 */
#include "run/host_files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/text.h"

std::string host_path(std::string_view name) {
  std::string path(rec::trim_right(name));
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

namespace {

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
  std::string bare(rec::trim_right(name));
  if (bare.empty() || bare.find_first_of("/\\") != std::string::npos || bare == "." || bare == "..") return {};
  struct stat st;
  // An exact name wins before any scan of the directory.
  if (::lstat(bare.c_str(), &st) == 0) return bare;
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view entry(e->d_name);
    // readdir promises no order, so the smallest match is taken: DATA.csv before Data.csv when
    // data.csv is asked for.
    if (equal_ignoring_case(entry, bare) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(dir);
  return best;
}

bool input_exists(std::string_view name) { return !find_input(name).empty(); }

int open_input(std::string_view name, int& fd) {
  std::string path = find_input(name);
  if (path.empty()) return ENOENT;
  int f;
  // Retried when a signal interrupts the open.
  do {
    f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (f < 0 && errno == EINTR);
  if (f < 0) return errno;
  struct stat st;
  // Opening a directory read-only succeeds, so it is refused here, before fd is set.
  if (::fstat(f, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(f);
    return EISDIR;
  }
  fd = f;
  return 0;
}
