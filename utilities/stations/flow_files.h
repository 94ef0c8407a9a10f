// The second pass: each lake's flow file fills the days the first pass left without a value.
#pragma once

struct Run;

void read_flow_files(Run& run);
