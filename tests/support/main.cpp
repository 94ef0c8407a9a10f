// The test program's entry point. Its own output keeps bare LF line ends on every host, as test
// discovery reads the list of tests line by line.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
