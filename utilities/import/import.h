// `tarnex import`: the station files of a set-up's lakes made from today's sources, HYDAT and
// the provider's CSV downloads, in the layouts the run reads. Run in the station-data folder, as
// the run is; no dialogue, no log.
#pragma once

#include <span>
#include <string_view>

// The import, given the arguments after "import" and the folder -C DIR gave (empty without one;
// the working directory is already that folder, and messages name it). Console lines on
// standard output, warnings and errors on standard error. Returns the exit status: 0 when it
// ran through (warnings or not), 2 on a usage, table, source or file error.
int run_import(std::span<const std::string_view> args, std::string_view directory = {});

// The version of the SQLite library linked in, for --version.
std::string_view import_sqlite_version();
