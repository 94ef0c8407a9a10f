#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "records/year_file.h"

namespace {

// The report is an aid beside the model's inputs: a file of it that cannot be written is
// reported and the run's outcome stays as it is.
void warn(const std::string& what) { std::fprintf(stderr, "tarnex: warning: gap report: %s\n", what.c_str()); }

void write_one(std::string_view name, void (*write)(rec::OutFile&, const GapReport&), const GapReport& report) {
  YearFile file;
  if (int status = file.open(name); status != 0) {
    warn("cannot write " + std::string(name) + ": " + std::strerror(status));
    return;
  }
  try {
    write(file.out(), report);
    file.commit();
  } catch (const rec::Failure& e) {
    warn(e.what());
  } catch (const std::bad_alloc&) {
    warn("cannot write " + std::string(name) + ": out of memory");
  }
}

}  // namespace

void write_gap_report(const GapReport& report) {
  if (!report.wanted) return;
  write_one(kGapTableName, write_gap_table, report);
  write_one(kGapPictureName, write_gap_picture, report);
}
