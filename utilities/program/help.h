// The texts of tarnex --help and tarnex import --help.
#pragma once

extern const char* const kRunHelp;
extern const char* const kImportHelp;
