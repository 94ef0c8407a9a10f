#include "stations/daily_files.h"

#include "run/run.h"

void read_daily_files(Run&) {}
