// What every fuzz target of the record layer checks, and the means to check it: targets held
// in heap blocks of exactly their size (a write past one is caught), two reads of the same
// records into targets that start from different contents (a target is either left alone or
// given a value that does not depend on what it held), and files made of the fuzz input.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "records/format.h"
#include "records/input.h"
#include "records/source.h"

namespace fuzz {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

inline void check(bool ok, const std::string& what) {
  if (!ok) fail(what);
}

// The records of a file as a reader must see them: a line feed ends a record and a carriage
// return right before it is not part of it; a last line without a line feed is a record.
inline std::vector<std::string_view> split_records(std::string_view data) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t lf = data.find('\n', at);
    if (lf == std::string_view::npos) {
      out.push_back(data.substr(at));
      break;
    }
    std::size_t end = lf > at && data[lf - 1] == '\r' ? lf - 1 : lf;
    out.push_back(data.substr(at, end - at));
    at = lf + 1;
  }
  return out;
}

inline bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// An unlinked temporary file whose content is set anew for every input; read from its start.
class TempFile {
 public:
  TempFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tarnex-fuzz-XXXXXX";
    fd_ = ::mkstemp(path.data());
    check(fd_ >= 0, "cannot make a temporary file");
    ::unlink(path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { ::close(fd_); }

  // The file holds data; the descriptor stands at its start. Not owned by the caller.
  int with(std::string_view data) {
    check(::ftruncate(fd_, 0) == 0, "ftruncate");
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(done));
      check(n > 0, "pwrite");
      done += static_cast<std::size_t>(n);
    }
    check(::lseek(fd_, 0, SEEK_SET) == 0, "lseek");
    return fd_;
  }

 private:
  int fd_ = -1;
};

// A record in a heap block of exactly its size, so that a read past its end is caught.
class HeapRecord {
 public:
  explicit HeapRecord(std::string_view s) : p_(new char[s.size()]), n_(s.size()) {
    if (n_ > 0) std::memcpy(p_.get(), s.data(), n_);
  }
  std::string_view view() const { return {p_.get(), n_}; }

 private:
  std::unique_ptr<char[]> p_;
  std::size_t n_;
};

// A list-directed real must read back through the program's own reader as the same value,
// and the fast path of the writer must write what the general one writes.
inline void check_real_reads_back(float v) {
  check(std::isfinite(v), "a read gave a real that is not finite");
  std::string text, general;
  rec::put_list_real(text, v);
  rec::put_list_real_general(general, v);
  check(text == general, "fast and general list-directed reals differ: " + text + " / " + general);
  HeapRecord rec(text);
  float back = 0.0f;
  check(rec::read_list(rec.view(), {back}) == 0, "list-directed real cannot be read back: " + text);
  check(std::memcmp(&back, &v, sizeof v) == 0, "list-directed real reads back as another value: " + text);
}

enum class Kind : unsigned char { Text, Int32, Int16, Real };
struct Slot {
  Kind kind;
  std::size_t len = 0;  // the length of a text target
};

// One read's targets, each in its own heap block, filled with what run `which` (0 or 1)
// starts from.
class Targets {
 public:
  Targets(const std::vector<Slot>& mix, int which) : mix_(mix) {
    for (const Slot& s : mix) {
      switch (s.kind) {
        case Kind::Text: {
          texts_.emplace_back(new char[s.len]);
          char* t = texts_.back().get();
          std::memset(t, which == 0 ? 0xA5 : 0x5A, s.len);
          add(rec::Target(t, s.len), t, s.len);
          break;
        }
        case Kind::Int32:
          int32s_.emplace_back(new std::int32_t(which == 0 ? 0x5A5A5A5A : -7));
          add(rec::Target(*int32s_.back()), int32s_.back().get(), 4);
          break;
        case Kind::Int16:
          int16s_.emplace_back(new std::int16_t(which == 0 ? 0x5A5A : -7));
          add(rec::Target(*int16s_.back()), int16s_.back().get(), 2);
          break;
        case Kind::Real:
          reals_.emplace_back(new float(which == 0 ? 7.25f : -3.5f));
          add(rec::Target(*reals_.back()), reals_.back().get(), 4);
          break;
      }
    }
  }

  std::span<const rec::Target> targets() const { return targets_; }
  std::size_t size() const { return mix_.size(); }
  std::string_view bytes(std::size_t k) const { return {where_[k], initial_[k].size()}; }
  bool untouched(std::size_t k) const { return bytes(k) == initial_[k]; }
  float real(std::size_t k) const {
    float v;
    std::memcpy(&v, where_[k], sizeof v);
    return v;
  }
  Kind kind(std::size_t k) const { return mix_[k].kind; }

 private:
  void add(rec::Target t, const void* p, std::size_t size) {
    targets_.push_back(t);
    where_.push_back(static_cast<const char*>(p));
    initial_.emplace_back(static_cast<const char*>(p), size);
  }

  std::vector<Slot> mix_;
  std::vector<std::unique_ptr<char[]>> texts_;
  std::vector<std::unique_ptr<std::int32_t>> int32s_;
  std::vector<std::unique_ptr<std::int16_t>> int16s_;
  std::vector<std::unique_ptr<float>> reals_;
  std::vector<rec::Target> targets_;
  std::vector<const char*> where_;
  std::vector<std::string> initial_;
};

struct Outcome {
  int status = 0;
  rec::ReadError err{};
};

// What one read must satisfy on its own: a status the reader can give, and an error that
// shows text the records hold.
inline void check_outcome(const Outcome& o, std::string_view records) {
  const int s = o.status;
  check(s == 0 || s == rec::kEndOfFile || s == rec::kBadValue || s == rec::kOutOfRange,
        "status out of range: " + std::to_string(s));
  if (s < 0) check(o.err.value.empty(), "an end of file that shows a value");
  if (s > 0) {
    check(o.err.expected != nullptr, "an error without what was expected");
    check(!o.err.value.empty(), "an error that shows no value");
    check(records.find(o.err.value) != std::string_view::npos, "an error showing text not in the records");
  }
}

// Two reads of the same records, one into each of two Targets: the same outcome, and every
// target either left alone in both or given the same value in both.
inline void check_same(const Outcome& a, const Outcome& b, const Targets& ta, const Targets& tb) {
  check(a.status == b.status, "the outcome depends on what the targets held");
  check(a.err.value == b.err.value && a.err.record == b.err.record, "the error depends on the targets");
  for (std::size_t k = 0; k < ta.size(); ++k) {
    const bool left = ta.untouched(k) && tb.untouched(k);
    const bool given = ta.bytes(k) == tb.bytes(k);
    check(left || given, "target " + std::to_string(k) + " partly written or written from what it held");
    if (!left && ta.kind(k) == Kind::Real) check_real_reads_back(ta.real(k));
  }
}

// One list-directed read of a single in-memory record into the mix, checked.
inline void read_line_twice(std::string_view line, const std::vector<Slot>& mix) {
  HeapRecord rec(line);
  Targets ta(mix, 0), tb(mix, 1);
  Outcome a, b;
  a.status = rec::read_list(rec.view(), ta.targets(), &a.err);
  b.status = rec::read_list(rec.view(), tb.targets(), &b.err);
  check_outcome(a, line);
  check(a.status == 0 || a.err.record == 1, "an in-memory record is record 1");
  check_same(a, b, ta, tb);
  // The short path for records of the common shape reads what the general reading reads.
  Targets tc(mix, 0);
  Outcome c;
  c.status = rec::read_list_general(rec.view(), tc.targets(), &c.err);
  check(c.status == a.status && c.err.value == a.err.value && c.err.record == a.err.record,
        "the short path and the general reading end differently");
  for (std::size_t k = 0; k < ta.size(); ++k)
    check(tc.bytes(k) == ta.bytes(k), "the short path and the general reading fill target " + std::to_string(k) +
                                          " differently");
}

// A station record read as the passes read it: from the 512-character line buffer (its first
// 512 characters, blanks after them), and from the bare record.
inline void read_record_as_line_and_bare(const std::uint8_t* data, std::size_t size, const std::vector<Slot>& mix) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string line(512, ' ');
  line.replace(0, std::min<std::size_t>(size, 512), in.substr(0, 512));
  read_line_twice(line, mix);
  read_line_twice(in, mix);
}

}  // namespace fuzz
