// The run's console and log writes and the commits of its yearly files, done on a second
// thread in the order the run asks for them, so that the run formats the next file while the
// last one is forced to the disk. The console's "Closed" line of a file is asked for after
// its commit and so shows only once the file is in place.
//
// Once an operation fails none after it is done, and finish() leaves the run as it would
// stand had it done the operations itself and stopped at the failed one: every earlier
// operation done, no later one, and the diverted files holding the records they held when the
// failed operation was asked for.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "records/out_file.h"
#include "records/year_file.h"

class WriteBehind {
 public:
  WriteBehind() = default;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Waits for the operations asked for, dropping a failure (finish() reports it).
  ~WriteBehind();

  // Starts the thread and diverts the files' write-outs to it. False, with nothing diverted,
  // when no thread can be had: the run then does its writes itself.
  bool start(std::vector<rec::OutFile*> files);

  // A write-out of file's records (called by the file): taken from its buffer.
  void write(rec::OutFile& file, int fd, bool truncate);
  // YearFile::commit() of the file, taken over.
  void commit(YearFile file);

  // Waits until every operation asked for is done and gives the files back their own
  // write-outs. Throws the failure of an operation that failed (see above).
  void finish();

 private:
  struct Op {
    rec::OutFile* file = nullptr;  // a write-out of this file, or
    std::unique_ptr<YearFile> year_file;  // a commit of this one
    int fd = -1;
    bool truncate = false;
    std::string name;
    std::string bytes;
    std::vector<std::size_t> marks;  // each diverted file's records so far, when asked for
    bool truncate_failed = false;
  };

  std::vector<std::size_t> marks() const;
  void push(Op op);
  void work();
  void stop_thread();
  [[noreturn]] void fail();

  std::vector<rec::OutFile*> files_;
  std::vector<std::size_t> handed_;  // bytes of each file taken so far

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Op> queue_;   // asked for, not yet done; the front one may be under way
  bool busy_ = false;      // the front one is under way
  bool closing_ = false;
  std::exception_ptr failure_;
  Op failed_;              // the operation that failed
  bool restored_ = false;  // the files' records were put back after it
  std::thread thread_;
};
