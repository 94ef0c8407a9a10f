// The start of a run: the log, the banner, the usage text and the four questions, and the
// existence check of the chosen rules file.
#pragma once

struct Run;

void open_log(Run& run);
void write_banner(Run& run);
void ask_questions(Run& run);
// Stops the run when the rules file chosen by CHOICE is not there.
void check_rules_file(Run& run);
