// Both station passes, with the lakes' files read and scanned ahead of the run on other
// threads while the run takes their results in lake order.
#pragma once

struct Run;

// The first pass, the gap record, then the second pass. With readers > 1 that many threads
// read and scan the files ahead; the run writes every line, stores every value and stops
// exactly as the one-processor path (readers <= 1) does, lake after lake.
void read_station_files(Run& run, int readers);
