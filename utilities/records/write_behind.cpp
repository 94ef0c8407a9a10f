#include "records/write_behind.h"

#include <system_error>
#include <utility>

WriteBehind::~WriteBehind() { stop_thread(); }

bool WriteBehind::start(std::vector<rec::OutFile*> files) {
  files_ = std::move(files);
  handed_.assign(files_.size(), 0);
  try {
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    files_.clear();
    return false;
  }
  for (rec::OutFile* file : files_) file->divert(this);
  return true;
}

std::vector<std::size_t> WriteBehind::marks() const {
  std::vector<std::size_t> at(files_.size());
  for (std::size_t f = 0; f < files_.size(); ++f) at[f] = handed_[f] + files_[f]->buffer().size();
  return at;
}

void WriteBehind::write(rec::OutFile& file, int fd, bool truncate) {
  Op op;
  op.file = &file;
  op.fd = fd;
  op.truncate = truncate;
  op.name = file.name();
  op.marks = marks();
  std::string& records = file.buffer();
  op.bytes.assign(records);
  for (std::size_t f = 0; f < files_.size(); ++f)
    if (files_[f] == &file) handed_[f] += records.size();
  records.clear();
  push(std::move(op));
}

void WriteBehind::commit(YearFile file) {
  Op op;
  op.year_file = std::make_unique<YearFile>(std::move(file));
  op.marks = marks();
  push(std::move(op));
}

void WriteBehind::push(Op op) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(op));
  if (failure_) {
    lock.unlock();
    fail();
  }
  changed_.notify_all();
}

void WriteBehind::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || (!queue_.empty() && !failure_); });
    if (failure_ || queue_.empty()) return;  // closing, with nothing more to do
    busy_ = true;
    Op& op = queue_.front();  // stays in place while the run adds to the back
    lock.unlock();
    std::exception_ptr error;
    bool truncate_failed = false;
    try {
      if (op.year_file) {
        op.year_file->commit();
      } else {
        truncate_failed = op.truncate;
        if (op.truncate) rec::OutFile::truncate_file(op.fd, op.name);
        truncate_failed = false;
        rec::OutFile::write_bytes(op.fd, op.name, op.bytes);
      }
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    busy_ = false;
    if (error) {
      failure_ = error;
      op.truncate_failed = truncate_failed;
      failed_ = std::move(op);
    }
    queue_.pop_front();
    changed_.notify_all();
  }
}

void WriteBehind::stop_thread() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  for (rec::OutFile* file : files_) file->divert(nullptr);
}

void WriteBehind::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_ && (queue_.empty() || failure_); });
  }
  if (failure_) fail();
  stop_thread();
}

// After a failed operation: each file's records are put back as they stood when it was asked
// for, from the bytes of the write-outs asked for after it (never done) and the file's buffer.
void WriteBehind::fail() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }
  stop_thread();
  if (restored_) std::rethrow_exception(failure_);
  restored_ = true;
  for (std::size_t f = 0; f < files_.size(); ++f) {
    std::string& records = files_[f]->buffer();
    if (failed_.file == files_[f]) {
      // The failed write-out's own records: kept when emptying the file failed, else gone.
      records = failed_.truncate_failed ? std::move(failed_.bytes) : std::string();
      continue;
    }
    std::string later;
    for (const Op& op : queue_)
      if (op.file == files_[f]) later += op.bytes;
    const std::size_t written = handed_[f] - later.size();  // bytes of the operations done
    later += records;
    later.resize(failed_.marks[f] - written);
    records = std::move(later);
  }
  queue_.clear();  // commits never done: their temporary files are removed
  std::rethrow_exception(failure_);
}
