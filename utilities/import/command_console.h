// The end of a command of the import's kind (tarnex import, tarnex stations): its console lines
// written out, and a failure or want of memory reported as one line with status 2, the console
// lines written before it kept.
#pragma once

#include <new>
#include <string>

#include "host/host.h"
#include "records/out_file.h"

// Runs body(console) with standard output attached; report writes one line of the command's.
template <class Body, class Report>
int run_with_console(bool line_buffered, Report report, Body body) {
  rec::OutFile console;
  console.attach(host::kStandardOutput, "standard output", false);
  console.set_line_buffered(line_buffered);
  try {
    const int status = body(console);
    console.flush();
    return status;
  } catch (const rec::Failure& e) {
    try {
      console.flush();
    } catch (const rec::Failure&) {
    }
    report(e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    report("out of memory");
    return 2;
  }
}
