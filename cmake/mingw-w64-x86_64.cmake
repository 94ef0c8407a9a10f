# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour).
# Everything is linked statically: tarnex.exe needs no DLL beside it.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Tests run under Wine: test discovery and ctest start each .exe through cmake/run-under-wine,
# which fails a program that ends before its first output (it never ran), with the Wine prefix in
# the build directory unless WINEPREFIX names another.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TARNEX_WINE wine)
if(TARNEX_WINE)
  if(DEFINED ENV{WINEPREFIX})
    set(TARNEX_WINEPREFIX "$ENV{WINEPREFIX}")
  else()
    set(TARNEX_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env "WINEPREFIX=${TARNEX_WINEPREFIX}" WINEDEBUG=-all
    "WINE=${TARNEX_WINE}" "${CMAKE_CURRENT_LIST_DIR}/run-under-wine")
endif()
