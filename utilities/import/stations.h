// `tarnex stations`: HYDAT's catalogue searched for the stations of a set-up's lakes, and their
// rows added to its rules table. Run in the station-data folder, as the import is.
#pragma once

#include <span>
#include <string_view>

// The command, given the arguments after "stations" and the folder -C DIR gave (empty without
// one; the working directory is already that folder, and messages name it). The stations found
// on standard output, refusals, errors and notes on standard error. Returns the exit status: 0
// when it ran through (a search that found nothing too), 2 on a usage, archive, table or file
// error, with nothing written.
int run_stations(std::span<const std::string_view> args, std::string_view directory = {});
