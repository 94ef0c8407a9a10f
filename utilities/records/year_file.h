// A yearly output file written safely: the records go to a temporary file in the same
// directory, which replaces the file of the final name only once it is complete and closed.
// A failed or interrupted run therefore never leaves a truncated file under a final name, and
// an earlier run's complete file survives a failed rewrite.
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

  // Opens the temporary file for the file named name (as the program shows it, backslashes
  // included). Returns 0, or the error number of the failed open: ENOENT when the directory is
  // missing, EISDIR when the name is a directory, EACCES for a file that may not be written.
  int open(std::string_view name);

  rec::OutFile& out() { return out_; }

  // Writes out and closes the temporary file and puts it in place under the final name in one
  // step, replacing an earlier file. Throws rec::Failure naming the file when a write, the close
  // or the replacement fails (an earlier file held open by another program stays as it was);
  // the temporary file is removed then.
  void commit();

 private:
  void discard();

  std::string final_;  // host path of the final name
  std::string temp_;   // host path of the temporary file, empty when none is open
  rec::OutFile out_;
};
