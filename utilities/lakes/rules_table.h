// The lake-rules table: a counting pass that sizes the lake tables, and a reading pass.
#pragma once

struct Run;

void count_rules(Run& run);
void read_rules(Run& run);
