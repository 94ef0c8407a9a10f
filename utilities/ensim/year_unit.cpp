/*
 * Opens and closes yearly files and reports both, for a file the run makes itself and for one
 * begun ahead. Both ways go through report_open and close_year_file, which keeps their console and
 * log lines alike. A file made ahead keeps its open status and write failure in FileAhead, and
 * take_file_ahead brings them out in the order the run would have met them.
 */
#include "ensim/year_unit.h"

#include <cerrno>
#include <string>

#include "host/host.h"
#include "state/run.h"
#include "state/stop.h"

namespace {

// Why a yearly file cannot be opened, and what to do, for standard error.
std::string open_cause(const rec::Text<60>& name, int status, std::int32_t year) {
  const std::string shown(name.trimmed());
  // A year below 1000 has a blank in its four columns, which ends the name read from LINE.
  if (!shown.empty() && shown.back() == '\\')
    return "the year " + std::to_string(year) + " has fewer than four digits, and the yearly files' names need four " +
           "(yyyy0101_rel.tb0): its name is the folder " + shown + " alone; give years from 1000 to 9999";
  std::string cause = "cannot write " + shown + ": " + host::error_text(status);
  // Keeps the name up to and including its last backslash. With no backslash, npos + 1 wraps to 0
  // and the folder is empty.
  const std::string folder = shown.substr(0, shown.rfind('\\') + 1);
  // Opening to write creates a missing file, so this status points to the folder.
  if (status == ENOENT)
    return cause + "; the folder " + folder + " is missing: create it (two levels above the working directory), " +
           "or run Tarnex in the station-data folder of a set-up that has it";
  if (status == EISDIR) return cause + "; a folder has that name: remove or rename it";
  if (status == EACCES) return cause + "; the file or its folder may not be written: make them writable";
  return cause;
}

void report_open(Run& run, int status, std::int32_t unit, std::int32_t year, bool ask_for_directory) {
  const rec::Text<60>& name = run.FLN(unit);
  if (status != 0) {
    run.console.list({"Error opening ", name, " on unit=", unit});
    run.console.list({"ios = ", status});
    if (ask_for_directory) run.console.list({"Do you have the \\resrl directory?"});
    run.console.list({});
    // Must not return: the lines below would then report the failed file as opened.
    stop_run(run, kStopOutputOpen, open_cause(name, status, year));
  }
  run.console.list({});
  run.console.list({"Opened unit=", unit, " filename=", name.part(1, 30)});
}

}  // namespace

void open_year_file(Run& run, DurableFile& file, std::int32_t unit, std::int32_t year, bool ask_for_directory) {
  report_open(run, file.open(run.FLN(unit).view(), DurableFile::OldTemporaries::removed), unit, year, ask_for_directory);
}

void close_year_file(Run& run, DurableFile& file, std::int32_t unit) {
  // Comes before the closed lines, so an exception from the commit leaves neither of them.
  file.commit(run.year_directories);
  const rec::Text<60>& name = run.FLN(unit);
  run.log.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
  run.console.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
}

void make_file_ahead(FileAhead& f, const rec::Text<60>& name, const std::function<void(rec::OutFile&)>& write) {
  // Drops what an earlier use left, so an old status or failure cannot be taken for this file's.
  f.clear();
  f.file.emplace();
  try {
    f.open_status = f.file->open(name.view(), DurableFile::OldTemporaries::removed);
    if (f.open_status != 0) return;
    write(f.file->out());
  } catch (const rec::Failure& e) {
    // Only the text is kept, for take_file_ahead to throw again on the run's side; the file stays
    // in f.
    f.failure = e.what();
  } catch (...) {
    f.file.reset();  // its temporary file goes with it
    throw;
  }
}

// Needs an f that make_file_ahead returned from normally. After an exception it has no file, yet
// its status is 0 and its failure empty, so neither check below would stop it.
void take_file_ahead(Run& run, FileAhead& f, std::int32_t unit, std::int32_t year, bool ask_for_directory,
                     std::string_view rest) {
  report_open(run, f.open_status, unit, year, ask_for_directory);
  if (!f.failure.empty()) throw rec::Failure(f.failure);
  f.file->out().direct(rest);
  close_year_file(run, *f.file, unit);
}
