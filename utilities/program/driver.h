#pragma once

#include "program/arguments.h"

struct Run;

// The whole run, phase after phase. Returns normally after the closing banner; a stop or
// failure leaves by Stop or rec::Failure.
void run_tarnex(Run& run, const GivenAnswers& given = {});

// How many threads a run works on: TARNEX_THREADS when it is a
// whole number from 1 (the one-processor path), else one per processor.
int worker_threads();
