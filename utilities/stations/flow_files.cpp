#include "stations/flow_files.h"

#include "run/run.h"

void read_flow_files(Run&) {}
