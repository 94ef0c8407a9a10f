#pragma once

#include <string>

#include "program/arguments.h"

struct Run;

// The whole run, phase after phase. Returns normally after the closing banner; a stop or
// failure leaves by Stop or rec::Failure.
void run_tarnex(Run& run, const GivenAnswers& given = {});

// How many threads a run works on: TARNEX_THREADS when it is a
// whole number from 1 (the one-processor path), else one per processor.
int worker_threads();

// The one line a person watching standard error gets when the run completes: the years, the
// lakes, the lake-days without a value and the report that tells which.
std::string run_summary(const Run& run);
