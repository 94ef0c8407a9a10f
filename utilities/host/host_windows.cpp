// The host layer on Windows. Files are opened with CreateFile and handed to the program as C
// runtime descriptors in binary mode; reads and writes go to the handle itself, so no byte is
// translated on the way. Windows errors become the C error numbers a POSIX host would give.
// The program's text is UTF-8 throughout; names go to Windows through the wide (UTF-16) calls,
// since the ANSI ones reach only the characters of one code page (a Polish or Inuktitut folder
// name has none in Western Europe's), and a console is given characters.
#include "host/host.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <mutex>

#include "host/console_text.h"


namespace host {

namespace {

int error_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
      return EINVAL;
    default:
      return EIO;
  }
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Whether long paths are turned on: the system then takes a path past the limit as any other.
bool long_paths_enabled() {
  static const bool enabled = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const FARPROC found = ntdll == nullptr ? nullptr : GetProcAddress(ntdll, "RtlAreLongPathsEnabled");
    if (found == nullptr) return false;  // before Windows 10: never
    BOOLEAN(WINAPI * query)();
    static_assert(sizeof query == sizeof found);
    std::memcpy(&query, &found, sizeof query);
    return query() != 0;
  }();
  return enabled;
}

// A name of the program in UTF-16. Bytes that are no UTF-8 (a name read from a table saved in
// the ANSI code page) are read in that code page, as Windows' own narrow calls would.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  UINT page = CP_UTF8;
  int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n == 0) {
    page = CP_ACP;
    n = MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
  }
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(page, page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, text.data(), size, w.data(), n);
  return w;
}

std::string utf8(const wchar_t* text, int size) {
  if (size <= 0) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, size, s.data(), n, nullptr, nullptr);
  return s;
}

std::string utf8(const wchar_t* text) { return utf8(text, static_cast<int>(wcslen(text))); }

DWORD attributes(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

// The full path as the system makes it of path (the working folder before a relative one, . and
// .. resolved, / as \); empty when it cannot.
std::wstring full_path(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  return full;
}

bool past_limit(const std::string& path) {
  if (path.starts_with("\\\\?\\")) return false;
  return full_path(wide(path)).size() > kWindowsPathLimit;
}

// The error of a failed call on path: one that says a name is not there, for a path past the
// limit while long paths are off, is the limit's (which messages explain), not a missing file.
int path_error(DWORD error, const std::string& path) {
  const int err = error_number(error);
  if (err == ENOENT && !long_paths_enabled() && past_limit(path)) return ENAMETOOLONG;
  return err;
}

// A console handle answers GetConsoleMode; the NUL device is a character device too, but not.
bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode);
}

// Standard output and error in a console window are given characters (WriteConsoleW), made
// from the program's UTF-8, whatever the console's code page; the code page stays the user's.
// Each stream keeps a character cut by the end of one write until the next, and what it still
// keeps is written when the program ends: by returning from main or exit(), or by Ctrl+C or
// the window's closing.
class ConsoleWriters {
 public:
  ~ConsoleWriters() { finish(); }

  int write(int fd, const char* data, std::size_t size) {
    const std::lock_guard<std::mutex> hold(lock_);
    std::unique_ptr<ConsoleText>& text = text_[fd];
    if (!text) {
      if (!handler_set_) handler_set_ = SetConsoleCtrlHandler(on_console_event, TRUE);
      text = std::make_unique<ConsoleText>([fd](const char16_t* chars, std::size_t count, std::size_t& taken) {
        DWORD n = 0;
        if (!WriteConsoleW(handle_of(fd), reinterpret_cast<const wchar_t*>(chars), static_cast<DWORD>(count), &n,
                           nullptr))
          return error_number(GetLastError());
        taken = n;
        return 0;
      });
    }
    return text->write(data, size);
  }

  void finish() {
    const std::lock_guard<std::mutex> hold(lock_);
    finish_held();
  }

 private:
  static BOOL WINAPI on_console_event(DWORD);

  void finish_held() {
    for (std::unique_ptr<ConsoleText>& text : text_)
      if (text) text->finish();
  }

  std::mutex lock_;
  std::unique_ptr<ConsoleText> text_[3];  // by descriptor: 1 and 2
  bool handler_set_ = false;
};

ConsoleWriters console_writers;

// Runs on a thread of its own. A write still under way (a console whose output the user has
// paused) is not waited for: it writes its own characters, and the program ends regardless.
BOOL WINAPI ConsoleWriters::on_console_event(DWORD) {
  std::unique_lock<std::mutex> hold(console_writers.lock_, std::try_to_lock);
  if (hold.owns_lock()) console_writers.finish_held();
  return FALSE;  // the usual handling follows: the program ends
}

// Opens path with CreateFile; 0 and a descriptor owning the handle, or the error number.
int open_handle(const std::string& path, DWORD access, DWORD share, DWORD disposition, int flags, int& fd) {
  HANDLE h = CreateFileW(wide(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Windows refuses to open a directory as a file with "access denied".
    if (error == ERROR_ACCESS_DENIED && is_directory(path)) return EISDIR;
    return path_error(error, path);
  }
  const int f = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), flags | _O_BINARY | _O_NOINHERIT);
  if (f < 0) {
    CloseHandle(h);
    return EMFILE;
  }
  fd = f;
  return 0;
}

}  // namespace

void prepare_console() {
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
}

// Windows has no limit on a file's size that ends a program: a write past what the disk holds
// fails, as any other.
void prepare_file_writes() {}

std::string native_name(std::string_view name) { return std::string(without_trailing_blanks(name)); }

bool has_separator(std::string_view name) { return name.find_first_of("/\\:") != std::string_view::npos; }

bool exists(const std::string& path) {
  // Opening for no access follows a symbolic link to its target and is refused by no sharing
  // mode; a link whose target is gone fails.
  HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(h);
  return true;
}

bool is_directory(const std::string& path) {
  const DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> working_directory_names() { return directory_names("."); }

int open_read(const std::string& path, int& fd) {
  return open_handle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                     _O_RDONLY, fd);
}

int open_write(const std::string& path, int& fd) {
  return open_handle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, _O_WRONLY, fd);
}

// Append access alone (no FILE_WRITE_DATA) makes the system put every write at the end.
int open_append(const std::string& path, int& fd) {
  return open_handle(path, FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                     _O_WRONLY | _O_APPEND, fd);
}

int create_new(const std::string& path, int& fd) {
  return open_handle(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, _O_WRONLY, fd);
}

int read(int fd, char* buf, std::size_t size, std::size_t& got) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  const DWORD want = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
  DWORD n = 0;
  if (!ReadFile(h, buf, want, &n, nullptr)) {
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is at its end, as on POSIX hosts.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      got = 0;
      return 0;
    }
    return error_number(error);
  }
  got = n;
  return 0;
}

int write(int fd, const char* data, std::size_t size) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  if ((fd == kStandardOutput || fd == kStandardError) && is_console(h)) return console_writers.write(fd, data, size);
  while (size > 0) {
    const DWORD want = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(h, data, want, &n, nullptr)) return error_number(GetLastError());
    if (n == 0) return EIO;  // asked again, it would take nothing again
    data += n;
    size -= n;
  }
  return 0;
}

int write_text(int fd, std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return write(fd, lines.data(), lines.size());
}

int truncate(int fd) {
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return error_number(GetLastError());
  return 0;
}

int close(int fd) { return _close(fd) == 0 ? 0 : errno; }

bool is_disk_file(int fd) {
  const HANDLE h = handle_of(fd);
  return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

int check_writable(const std::string& path) {
  const DWORD a = attributes(path);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0 && (a & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return EACCES;
  return 0;
}

namespace {

// Whether another program holds path open without letting others delete it: an open for
// deletion, which lets every other open through, is refused with a sharing violation.
bool held_open(const std::string& path) {
  HANDLE h = CreateFileW(wide(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(h);
  return false;
}

// A rename refused with "access denied" while neither file is held: the target cannot be
// replaced for what it is, or was held a moment ago (taken as in use, as it mostly is).
int refusal(const std::string& to) {
  const DWORD a = attributes(to);
  if (a == INVALID_FILE_ATTRIBUTES) return EACCES;
  if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if ((a & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
  return EBUSY;
}

// How long a held file is waited for, and how often the rename is tried meanwhile. A virus
// scanner or indexer reads a new file within milliseconds of its closing; a viewer holds one
// until it is closed, which no wait sees.
constexpr ULONGLONG kHeldWaitMs = 1000;
constexpr DWORD kHeldRetryMs = 50;

}  // namespace

// Windows refuses to rename a file that another program holds open, or over one: the new file
// with a sharing violation, the target with "access denied" (which a read-only target or a
// directory gives too, hence the look at each file).
int replace(const std::string& from, const std::string& to, HeldFile* held) {
  if (held != nullptr) *held = HeldFile::none;
  const std::wstring source = wide(from), target = wide(to);
  const ULONGLONG start = GetTickCount64();
  bool waited = false, tried_again = false;
  for (;;) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    const DWORD error = GetLastError();
    const bool sharing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!sharing && error != ERROR_ACCESS_DENIED) {
      const int err = path_error(error, to);
      return err == ENAMETOOLONG ? err : path_error(error, from);
    }
    const HeldFile found = held_open(to) ? HeldFile::to : held_open(from) ? HeldFile::from : HeldFile::none;
    if (!sharing && found == HeldFile::none) {
      // Neither file held: the target cannot be replaced for what it is, unless the program
      // that held one let it go after the rename was refused, which one more try tells.
      if (!waited || tried_again) return refusal(to);
      tried_again = true;
      continue;
    }
    if (GetTickCount64() - start >= kHeldWaitMs) {
      if (held != nullptr) *held = found;
      return EBUSY;
    }
    Sleep(kHeldRetryMs);
    waited = true;
  }
}

int remove(const std::string& path) { return DeleteFileW(wide(path).c_str()) ? 0 : error_number(GetLastError()); }

namespace {

// A path as the program shows and composes names: without the \\?\ that the system's full names
// carry, when it fits within the limit without it.
std::string shown_path(std::string path) {
  if (path.starts_with("\\\\?\\UNC\\")) {
    if (path.size() - 6 <= kWindowsPathLimit) path = "\\\\" + path.substr(8);
  } else if (path.starts_with("\\\\?\\") && path.size() - 4 <= kWindowsPathLimit) {
    path = path.substr(4);
  }
  return path;
}

bool is_symbolic_link(const std::string& path) {
  const DWORD a = attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(wide(path).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

}  // namespace

// Only symbolic links: other reparse points (a OneDrive file that waits in the cloud) are the
// file itself. The system follows the chain; a link whose target is not there yet stays as it is.
std::string link_target(const std::string& path) {
  if (!is_symbolic_link(path)) return path;
  HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::wstring name(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  if (n >= name.size()) {
    name.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  if (n == 0 || n >= name.size()) return path;
  return shown_path(utf8(name.c_str(), static_cast<int>(n)));
}

int link_count(const std::string& path) {
  HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  return known ? static_cast<int>(info.nNumberOfLinks) : 0;
}

int keep_permissions(const std::string& of, const std::string& onto) {
  const std::wstring from = wide(of), to = wide(onto);
  const DWORD a = GetFileAttributesW(from.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error_number(error);
  }
  // Read-only aside: a new file that may not be deleted could not be removed when it fails to
  // go in place (and a read-only file is never replaced). The new file keeps its own archive
  // bit, which tells backups that it changed.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD own = GetFileAttributesW(to.c_str());
  if (own == INVALID_FILE_ATTRIBUTES) return error_number(GetLastError());
  if ((a & kKept) != 0 && !SetFileAttributesW(to.c_str(), (own & ~DWORD{FILE_ATTRIBUTE_NORMAL}) | (a & kKept)))
    return error_number(GetLastError());
  // The security descriptor as the file has it, inherited entries and all. A file system that
  // keeps none (FAT, some shares) has none to give or take.
  const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(from.c_str(), parts, nullptr, 0, &size);
  if (size == 0) return 0;
  std::unique_ptr<char[]> descriptor(new char[size]);
  if (!GetFileSecurityW(from.c_str(), parts, descriptor.get(), size, &size)) return 0;
  if (!SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, descriptor.get())) {
    const DWORD error = GetLastError();
    if (error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION) return error_number(error);
  }
  // The owner and group only where the user may give them (an administrator's right).
  SetFileSecurityW(to.c_str(), OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, descriptor.get());
  return 0;
}

namespace {

std::string read_handle(HANDLE h) {
  std::string text;
  char block[256];
  DWORD n = 0;
  while (ReadFile(h, block, sizeof block, &n, nullptr) && n > 0) text.append(block, n);
  return text;
}

bool delete_by_handle(HANDLE h) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

// The holder keeps the lock file open, letting others read it but not delete it; the system
// closes it when the holder ends, however it ends.
int take_lock(const std::string& path, std::string_view text, int& fd) {
  HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return error_number(GetLastError());
  DWORD n = 0;
  if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) || n != text.size()) {
    const int err = error_number(GetLastError());
    delete_by_handle(h);
    CloseHandle(h);
    return err == 0 ? EIO : err;
  }
  const int f = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  if (f < 0) {
    delete_by_handle(h);
    CloseHandle(h);
    return EMFILE;
  }
  fd = f;
  return 0;
}

void release_lock(const std::string&, int fd) {
  delete_by_handle(handle_of(fd));
  _close(fd);
}

bool within_path_limit(const std::string& path) { return !past_limit(path); }

std::string long_path_form(const std::string& path) {
  if (!past_limit(path)) return path;
  const std::wstring full = full_path(wide(path));
  if (full.empty()) return path;
  const std::string name = utf8(full.c_str(), static_cast<int>(full.size()));
  // \\server\share\... on a share; \\.\ and \\?\ forms are device paths already.
  if (name.starts_with("\\\\?\\") || name.starts_with("\\\\.\\")) return name;
  if (name.starts_with("\\\\")) return "\\\\?\\UNC\\" + name.substr(2);
  return "\\\\?\\" + name;
}

std::string error_text(int err) {
  if (err == ENAMETOOLONG)
    return "its full path is longer than the " + std::to_string(kWindowsPathLimit) +
           " characters Windows allows (turn on long paths to lift the limit: the setting LongPathsEnabled of "
           "Windows 10 and later)";
  return std::strerror(err);
}

int remove_left_over_lock(const std::string& path, std::string& text, bool (*left_over)(std::string_view)) {
  text.clear();
  const std::wstring name = wide(path);
  // Opened sharing nothing: refused while anyone (the holder, or another command doing the same)
  // has it open, and nobody opens it meanwhile.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) return error_number(error);
    HANDLE shared = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (shared != INVALID_HANDLE_VALUE) {
      text = read_handle(shared);
      CloseHandle(shared);
    }
    return EBUSY;
  }
  text = read_handle(h);
  int err = EBUSY;
  if (left_over(text)) err = delete_by_handle(h) ? 0 : error_number(GetLastError());
  CloseHandle(h);
  return err;
}

std::vector<std::string> arguments(int argc, char** argv) {
  // argv holds the command line in the ANSI code page, every other character a '?'.
  std::vector<std::string> args;
  int count = 0;
  if (LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count); words != nullptr) {
    for (int k = 1; k < count; ++k) args.push_back(utf8(words[k]));
    LocalFree(words);
    return args;
  }
  for (int k = 1; k < argc; ++k) args.emplace_back(argv[k]);
  return args;
}

int change_directory(const std::string& path) {
  if (SetCurrentDirectoryW(wide(path).c_str())) return 0;
  const DWORD error = GetLastError();
  // Windows answers a file's name with "the directory name is invalid"; a POSIX host's ENOTDIR
  // says it better.
  if (error == ERROR_DIRECTORY && exists(path) && !is_directory(path)) return ENOTDIR;
  return path_error(error, path);
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

std::string machine_name() {
  wchar_t name[256];
  DWORD size = 256;
  if (GetComputerNameExW(ComputerNameDnsHostname, name, &size) && size > 0) return utf8(name, static_cast<int>(size));
  size = 256;
  if (GetComputerNameW(name, &size)) return utf8(name, static_cast<int>(size));
  return {};
}

int modification_time(const std::string& path, std::time_t& t) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return error_number(GetLastError());
  ULARGE_INTEGER ticks;  // 100 ns since 1601
  ticks.LowPart = data.ftLastWriteTime.dwLowDateTime;
  ticks.HighPart = data.ftLastWriteTime.dwHighDateTime;
  t = static_cast<std::time_t>((ticks.QuadPart - 116444736000000000ULL) / 10000000ULL);
  return 0;
}

namespace {

int failing_sync = 0;

// The errors tests give the system calls (make_system_call_fail), by SystemCall.
unsigned long failing_calls[2] = {};

// Whether a test fails the system call: then its error is the one GetLastError() gives.
bool injected(SystemCall call) {
  const unsigned long error = failing_calls[static_cast<int>(call)];
  if (error != 0) SetLastError(static_cast<DWORD>(error));
  return error != 0;
}

}  // namespace

int sync(int fd) {
  if (failing_sync != 0) return failing_sync;
  const HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return EBADF;
  if (!injected(SystemCall::flush) && FlushFileBuffers(h)) return 0;
  const DWORD error = GetLastError();
  // A file system that cannot flush (a network share or a virtual machine's shared folder of
  // some kinds) says so; what was written is with it already, as a POSIX host's EINVAL says.
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return 0;
  return error_number(error);
}

// MoveFileEx with MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
int sync_directory(const std::string&) { return failing_sync; }

void make_syncs_fail(int err) { failing_sync = err; }

void make_system_call_fail(SystemCall call, unsigned long error) { failing_calls[static_cast<int>(call)] = error; }

std::vector<std::string> directory_names(const std::string& path) {
  std::vector<std::string> names;
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(wide(pattern).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(utf8(entry.cFileName));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

bool process_runs(long id) {
  if (id <= 0) return false;
  const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  // Access denied: the process is there, another user's or a protected one.
  if (h == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  // A handle can still be had for a process that has ended, while others hold one open.
  const bool runs = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return runs;
}

std::tm local_time(std::time_t t) {
  std::tm local{};
  localtime_s(&local, &t);
  return local;
}

void* zeroed_pages(std::size_t bytes) {
  // Committed pages read as zero and take memory only once they are touched.
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void release_pages(void* p, std::size_t) {
  if (p != nullptr) VirtualFree(p, 0, MEM_RELEASE);
}

void prepare_pages(void*, std::size_t) {}

// Large pages need a privilege that users' accounts do not hold: plain committed pages.
void* dense_pages(std::size_t bytes) { return bytes == 0 ? nullptr : zeroed_pages(bytes); }

void release_dense_pages(void* p, std::size_t bytes) { release_pages(p, bytes); }

ConsoleFacts console_facts() {
  ConsoleFacts f;
  DWORD ids[2];
  f.programs_attached = static_cast<int>(GetConsoleProcessList(ids, 2));
  f.input_is_console = is_console(GetStdHandle(STD_INPUT_HANDLE));
  f.output_is_console = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
  return f;
}

bool standard_error_is_terminal() { return is_console(GetStdHandle(STD_ERROR_HANDLE)); }

std::string working_directory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring name(size, L'\0');
  const DWORD got = GetCurrentDirectoryW(size, name.data());
  if (got == 0 || got >= size) return {};
  return utf8(name.c_str(), static_cast<int>(got));
}

}  // namespace host
