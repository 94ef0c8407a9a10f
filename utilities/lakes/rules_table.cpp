#include "lakes/rules_table.h"

#include "run/run.h"

void count_rules(Run&) {}
void read_rules(Run&) {}
