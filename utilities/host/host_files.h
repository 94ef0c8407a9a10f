// How the program's file names reach the host. Names are composed, stored and shown with
// backslashes; on a POSIX host a backslash becomes '/' when a file is tested, opened or made.
// Input files are looked up by bare name in the working directory, first exactly and then
// ignoring ASCII letter case, since model set-ups are often made on Windows (where the file
// system ignores letter case already, the second look finds nothing new).
#pragma once

#include <string>
#include <string_view>

// The name as the host takes it: no trailing blanks, the host's directory separator.
std::string host_path(std::string_view name);

// The working-directory file an input name stands for: the exact name when such a file
// exists, else the first name (in byte order) of an existing file equal to it ignoring letter
// case; empty when there is none or the name is not a bare name (it holds a directory
// separator). Symbolic links are followed: a link whose target is gone names no file.
std::string find_input(std::string_view name);

bool input_exists(std::string_view name);

// Opens an input file for reading. Returns 0 and sets fd, or the error number (ENOENT when
// there is no such file, EISDIR for a directory).
int open_input(std::string_view name, int& fd);
