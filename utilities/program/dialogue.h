// The start of a run: the log, the banner, the usage text and the four questions, and the
// existence check of the chosen rules file.
#pragma once

#include "program/arguments.h"

struct Run;

void open_log(Run& run);
void write_banner(Run& run);
// A question answered by an option is shown as always; only its read is left out.
void ask_questions(Run& run, const GivenAnswers& given = {});
// Stops the run when the rules file chosen by CHOICE is not there.
void check_rules_file(Run& run);
