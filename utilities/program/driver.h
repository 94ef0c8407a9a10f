#pragma once

struct Run;

// The whole run, phase after phase. Returns normally after the closing banner; a stop or
// failure leaves by Stop or rec::Failure.
void run_tarnex(Run& run);
