// Opening and closing a yearly file on its unit: the console and log lines around it, and the
// stop when it cannot be opened.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <cstdint>

#include "records/durable_file.h"

struct Run;

// Opens file for the name held in FLN entry unit (the file of year) and reports it on the
// console. When it cannot be opened, the console gets the name, the status and (for the
// release file) the question about its directory, standard error the cause, and the run stops.
void open_year_file(Run& run, DurableFile& file, std::int32_t unit, std::int32_t year, bool ask_for_directory);

// Puts the finished file in place and reports it closed in the log, then on the console.
void close_year_file(Run& run, DurableFile& file, std::int32_t unit);

// A yearly file opened and written ahead of the run, on another thread, under the name the
// run gives it in FLN entry unit when it comes to it.
struct FileAhead {
  std::optional<DurableFile> file;
  int open_status = 0;  // the open's answer: the file is open when 0
  std::string failure;  // the text of the write that failed; empty when none did

  // No file: a temporary file still open goes with it.
  void clear() {
    file.reset();
    open_status = 0;
    failure.clear();
  }
};

// Opens f's file for name and has write fill it, catching the write's failure in f: what the
// run meets when it opens and writes the file itself, met ahead. Anything else thrown leaves
// f without a file.
void make_file_ahead(FileAhead& f, const rec::Text<60>& name, const std::function<void(rec::OutFile&)>& write);

// The run's part of a file made ahead, in the order it meets it when it makes the file itself:
// the open reported (or its failure and the stop), a failed write thrown, the records of rest
// written, then the file put in place and reported closed.
void take_file_ahead(Run& run, FileAhead& f, std::int32_t unit, std::int32_t year, bool ask_for_directory,
                     std::string_view rest = {});
