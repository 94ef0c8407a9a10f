#include <gtest/gtest.h>

#include "host/host.h"

namespace {

// Only a window that no shell shares, read and written directly, closes with the program.
TEST(ConsoleWindow, OwnedOnlyWhenAloneInItAndReadAndWrittenDirectly) {
  struct Case {
    host::ConsoleFacts facts;
    bool owned;
    const char* how_started;
  };
  const Case cases[] = {
      {{1, true, true}, true, "double-clicked in Explorer"},
      {{2, true, true}, false, "typed in cmd or PowerShell, which shares the window"},
      {{3, true, true}, false, "started by a batch file run from cmd"},
      {{1, false, true}, false, "standard input from a file or a pipe"},
      {{1, true, false}, false, "standard output to a file or a pipe"},
      {{1, false, false}, false, "both redirected"},
      {{0, false, false}, false, "no console window (a POSIX host, a service)"},
      {{0, true, true}, false, "no count of the programs attached"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::owns_console_window(c.facts), c.owned) << c.how_started;
}

// The tests run with their output caught, as a program does whose output is redirected.
TEST(ConsoleWindow, NotOwnedWithOutputCaught) {
  EXPECT_FALSE(host::owns_console_window(host::console_facts()));
#ifndef _WIN32
  const host::ConsoleFacts none = host::console_facts();
  EXPECT_EQ(none.programs_attached, 0);
  EXPECT_FALSE(none.input_is_console || none.output_is_console);
#endif
}

}  // namespace
