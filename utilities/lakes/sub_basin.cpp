#include "lakes/sub_basin.h"

#include "run/run.h"

void select_lakes(Run&) {}
