// The sub-basin selection: which lakes go into the output files, and in which order.
#pragma once

struct Run;

void select_lakes(Run& run);
