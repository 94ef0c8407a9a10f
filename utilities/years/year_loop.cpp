#include "years/year_loop.h"

#include "run/run.h"

void write_years(Run&) {}
