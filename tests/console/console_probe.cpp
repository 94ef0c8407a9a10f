// Runs a console program in a console window of its own, as Explorer starts it, and tells what
// the window shows: the way to see the characters a console is given, which no redirected
// output shows.
//
//   tarnex_console_probe PROGRAM [ARGUMENT...]
//
// Starts PROGRAM with CREATE_NEW_CONSOLE (a window 300 columns wide, so that no message wraps),
// attaches to that console, waits until the program has ended or asks for Enter to close its
// window, reads the window's characters back with ReadConsoleOutputCharacterW and presses Enter.
// Writes "exit N" and then every line of the window up to its cursor, blanks at the end of a
// line cut, in UTF-8 on standard output. Exit status 0, or 3 with the step that failed on
// standard error.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "support/windows_argument.h"

namespace {

HANDLE standard_output = INVALID_HANDLE_VALUE;
HANDLE standard_error = INVALID_HANDLE_VALUE;

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void put(HANDLE h, const std::string& text) {
  DWORD n = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
}

int fail(const std::string& step) {
  put(standard_error, "tarnex_console_probe: " + step + ": Windows error " + std::to_string(GetLastError()) + "\n");
  return 3;
}

// The window's lines up to the cursor's, blanks at their ends cut.
std::vector<std::wstring> window_lines(HANDLE console) {
  std::vector<std::wstring> lines;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return lines;
  const SHORT width = info.dwSize.X;
  for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
    std::wstring line(static_cast<std::size_t>(width), L' ');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(console, line.data(), static_cast<DWORD>(width), COORD{0, row}, &got);
    line.resize(got);
    line.erase(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

bool shows(const std::vector<std::wstring>& lines, const std::wstring& text) {
  for (const std::wstring& line : lines)
    if (line.find(text) != std::wstring::npos) return true;
  return false;
}

void press_enter(HANDLE input) {
  INPUT_RECORD keys[2] = {};
  for (int k = 0; k < 2; ++k) {
    keys[k].EventType = KEY_EVENT;
    keys[k].Event.KeyEvent.bKeyDown = k == 0;
    keys[k].Event.KeyEvent.wRepeatCount = 1;
    keys[k].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[k].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  WriteConsoleInputW(input, keys, 2, &written);
}

}  // namespace

int main() {
  standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  standard_error = GetStdHandle(STD_ERROR_HANDLE);
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 2) {
    put(standard_error, "usage: tarnex_console_probe PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::wstring command;
  for (int k = 1; k < count; ++k) command += (k > 1 ? L" " : L"") + e2e::quoted_argument(args[k]);

  FreeConsole();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USECOUNTCHARS;
  si.dwXCountChars = 300;
  si.dwYCountChars = 100;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(args[1], command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi))
    return fail("CreateProcessW with CREATE_NEW_CONSOLE");

  // The program's console exists once it has started; a program alone in its window waits for
  // Enter before it ends, so the window stays to be attached to.
  const ULONGLONG start = GetTickCount64();
  while (!AttachConsole(pi.dwProcessId)) {
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) return fail("the program ended before AttachConsole");
    if (GetTickCount64() - start > 20000) return fail("AttachConsole for 20 s");
    Sleep(20);
  }
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) return fail("opening CONOUT$ and CONIN$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return fail("GetConsoleScreenBufferInfo");

  std::vector<std::wstring> lines;
  for (;;) {
    const bool ended = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    lines = window_lines(screen);
    if (ended || shows(lines, L"Press Enter to close this window.")) break;
    if (GetTickCount64() - start > 30000) return fail("waiting 30 s for the program to end or ask for Enter");
    Sleep(50);
  }
  if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) press_enter(input);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
    return fail("the program still ran 20 s after Enter");
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);

  std::string report = "exit " + std::to_string(code) + "\n";
  for (const std::wstring& line : lines) report += utf8(line) + "\n";
  put(standard_output, report);
  return 0;
}
