// A yearly output file written safely: the records go to a temporary file in the same
// directory, which replaces the file of the final name only once it is complete, on the disk
// and closed. A failed or interrupted run, or a crash of the system, therefore never leaves a
// truncated file under a final name, and an earlier run's complete file survives a failed
// rewrite.
#pragma once

#include <string>
#include <string_view>

#include "records/out_file.h"
#include "records/text.h"

class YearFile {
 public:
  YearFile() = default;
  YearFile(const YearFile&) = delete;
  YearFile& operator=(const YearFile&) = delete;
  // A file not committed (a stop or failure while it is open) leaves no temporary file behind.
  ~YearFile();

  // Opens the temporary file (name.tmpPID) for the file named name (as the program shows it,
  // backslashes included), after removing the temporary files of that name left by runs that
  // no longer run. Returns 0, or the error number of the failed open: ENOENT when the
  // directory is missing, EISDIR when the name is a directory, EACCES for a file that may not
  // be written.
  int open(std::string_view name);

  rec::OutFile& out() { return out_; }

  // Writes out the temporary file, forces it to the disk, closes it and puts it in place under
  // the final name in one step, replacing an earlier file; then forces the rename to the disk.
  // Throws rec::Failure naming the file when a write, the sync, the close or the replacement
  // fails: the earlier file stays as it was (also one held open by another program) and the
  // temporary file is removed. A failed sync of the directory after the rename throws too,
  // the new file being in place by then.
  void commit();

 private:
  void discard();

  std::string final_;  // host path of the final name
  std::string temp_;   // host path of the temporary file, empty when none is open
  rec::OutFile out_;
};
