// The texts of tarnex --help, tarnex import --help and tarnex stations --help.
#pragma once

extern const char* const kRunHelp;
extern const char* const kImportHelp;
extern const char* const kStationsHelp;
