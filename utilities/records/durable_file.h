// A file the program leaves behind for good (the yearly files, the gap report and pictures,
// the station files of an import), written durably: the records go to a temporary file in the
// same directory, which replaces the file of the final name only once it is complete, on the
// disk and closed. A failed or interrupted run or import, a full disk, or a crash of the system
// therefore never leaves a truncated file under a final name, and an earlier complete file
// survives a failed rewrite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/out_file.h"
#include "records/text.h"

// The directories whose entries durable files changed, each forced to the disk once, after the
// last file put in place in it: a rename that has not reached the disk brings back the earlier
// complete file after a crash of the system, never a partial one, so it may wait for the last.
class DirectoryChanges {
 public:
  DirectoryChanges() = default;
  DirectoryChanges(const DirectoryChanges&) = delete;
  DirectoryChanges& operator=(const DirectoryChanges&) = delete;
  // Forces what is left to the disk, reporting nothing: the way out of a stop or failure.
  ~DirectoryChanges();

  // The file shown as shown was put in place in the directory dir (a host path).
  void changed(const std::string& dir, const std::string& shown);
  // Forces every changed directory to the disk. Throws rec::Failure naming the last file put in
  // place in a directory that could not be synced.
  void sync();

 private:
  struct Changed {
    std::string dir;
    std::string last_shown;
  };
  std::vector<Changed> changed_;
};

// A file written whole under its temporary name, forced to the disk and closed, that waits to be
// put in place: for files that go in place together, once every one of them is complete.
class FinishedFile {
 public:
  FinishedFile() = default;
  FinishedFile(FinishedFile&& other) noexcept { *this = std::move(other); }
  FinishedFile& operator=(FinishedFile&& other) noexcept;
  // A file never put in place leaves no temporary file behind.
  ~FinishedFile();

  // Puts the file in place under its final name in one step, replacing an earlier file, and
  // forces the rename to the disk (or leaves that to changes). Throws rec::Failure as
  // DurableFile::commit does; the temporary file is then removed.
  void put_in_place(DirectoryChanges* changes = nullptr);
  // The final name as the program shows it.
  const std::string& shown() const { return shown_; }

 private:
  friend class DurableFile;
  void discard();

  std::string final_;
  std::string temp_;  // empty once put in place or discarded
  std::string ending_;  // what the temporary file's name adds to the final one
  std::string shown_;
};

// This machine's part of a temporary file's name: its name when short and plain (at most 20
// ASCII letters, digits and hyphens, as most are), else "h" and 8 hex digits of a hash of it.
std::string machine_tag(std::string_view machine_name);

class DurableFile {
 public:
  DurableFile() = default;
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;
  // A file not committed (a stop or failure while it is open) leaves no temporary file behind.
  ~DurableFile();

  // Whether the temporary files of earlier versions (name.tmpPID, name.tmp-HOST-PID) are removed
  // beside the file too: only beside a file whose name Tarnex alone gives (a yearly file, a
  // report), since a person may well name a copy of a table or station file so.
  enum class OldTemporaries { kept, removed };

  // Opens the temporary file (name.~tarnex-HOST-PID.tmp: this machine's tag and the process id)
  // for the file named name (as the program shows it, backslashes included), after removing the
  // temporary files of that name left by runs that no longer run: this machine's whose process
  // has ended, and another machine's a day old. A symbolic link is followed: the file it names is
  // the one replaced, its temporary file beside it. Returns 0, or the error number of the failed
  // open: ENOENT when the directory is missing, EISDIR when the name is a directory, EACCES for a
  // file that may not be written, ENAMETOOLONG for a path past the host's limit.
  int open(std::string_view name, OldTemporaries old = OldTemporaries::kept);

  rec::OutFile& out() { return out_; }

  // Writes out the temporary file, forces it to the disk, closes it and puts it in place under
  // the final name in one step, replacing an earlier file, whose permissions it takes (its
  // permission bits and group; on Windows its attributes and security descriptor); then forces
  // the rename to the disk.
  // Throws rec::Failure naming the file when a write, the sync, the close or the replacement
  // fails: the earlier file stays as it was (also one held open by another program) and the
  // temporary file is removed (by the next run when another program holds it: the message
  // then names it). A failed sync of the directory after the rename throws too,
  // the new file being in place by then. With changes, the directory is left to it instead.
  void commit(DirectoryChanges* changes = nullptr) { finish().put_in_place(changes); }
  // The first half of commit: writes out the temporary file, forces it to the disk and closes
  // it, to be put in place later. Throws rec::Failure naming the file when a write, the sync or
  // the close fails; the temporary file is then removed.
  FinishedFile finish();

 private:
  void discard();

  std::string final_;  // host path of the final name, links followed
  std::string temp_;   // host path of the temporary file, empty when none is open
  std::string ending_;  // what the temporary file's name adds to the final one
  rec::OutFile out_;
};
