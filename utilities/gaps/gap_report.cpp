#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "host/host.h"
#include "host/host_files.h"
#include "records/durable_file.h"
#include "state/standard_error.h"

namespace {

// The report is an aid beside the model's inputs: a file of it that cannot be written is
// reported and the run's outcome stays as it is.
void warn(std::string_view subject, const std::string& what) {
  tell("tarnex: warning: " + std::string(subject) + ": " + what);
}

// True when the file was written and put in place.
template <class Write>
bool write_one(std::string_view subject, std::string_view name, Write write) {
  DurableFile file;
  if (int status = file.open(name, DurableFile::OldTemporaries::removed); status != 0) {
    warn(subject, "cannot write " + std::string(name) + ": " + host::error_text(status));
    return false;
  }
  try {
    write(file.out());
    file.commit();
    return true;
  } catch (const rec::Failure& e) {
    warn(subject, e.what());
  } catch (const std::bad_alloc&) {
    warn(subject, "cannot write " + std::string(name) + ": out of memory");
  }
  return false;
}

// An earlier run's report beside yearly files it does not describe would be read as theirs.
// A directory of a report's name is no report and stays.
void remove_earlier_report() {
  for (std::string_view name : {kGapTableName, kGapPictureName, kReleasePictureName}) {
    const std::string path = host_path(name);
    if (!host::exists(path) || host::is_directory(path)) continue;
    if (int err = host::remove(path); err != 0)
      warn(name == kReleasePictureName ? "release picture" : "gap report",
           "cannot remove " + std::string(name) + " of an earlier run: " + std::strerror(err));
  }
}

}  // namespace

bool write_gap_report(const Run& run, const GapReport& report, int threads, ReleaseRowsAhead* ahead) {
  if (!report.wanted) {
    remove_earlier_report();
    return false;
  }
  const bool table = write_one("gap report", kGapTableName, [&](rec::OutFile& f) { write_gap_table(f, report); });
  write_one("gap report", kGapPictureName, [&](rec::OutFile& f) { write_gap_picture(f, report); });
  write_one("release picture", kReleasePictureName, [&](rec::OutFile& f) { write_release_picture(f, run, report, threads, ahead); });
  return table;
}
