// List-directed and formatted input.
//
// Status of a read: 0 on success, negative at end of file, positive on any other error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "records/format.h"
#include "records/plain_record.h"
#include "records/source.h"
#include "records/text.h"

namespace rec {

constexpr int kEndOfFile = -1;
constexpr int kBadValue = 5001;    // a value not in the form its target needs
constexpr int kOutOfRange = 5002;  // a number outside the range of its target

// A place a list-directed read stores a value into.
struct Target {
  enum class Kind : unsigned char { Text, Int32, Int16, Real };
  Kind kind;
  void* p;
  std::size_t len = 0;  // length of a text target
  // Where the read of an in-memory line of the common shape puts the characters a real target
  // was read from (a view into the line); any other read that stores the value empties it.
  std::string_view* read_as = nullptr;

  template <std::size_t N>
  Target(Text<N>& t) : kind(Kind::Text), p(t.data()), len(N) {}  // NOLINT
  Target(std::int32_t& v) : kind(Kind::Int32), p(&v) {}          // NOLINT
  Target(std::int16_t& v) : kind(Kind::Int16), p(&v) {}          // NOLINT
  Target(float& v) : kind(Kind::Real), p(&v) {}                  // NOLINT
  Target(float& v, std::string_view& read_as) : kind(Kind::Real), p(&v), read_as(&read_as) {}
  Target(RealReadAs r) : Target(r.v, r.read_as) {}  // NOLINT
  Target(char* text, std::size_t n) : kind(Kind::Text), p(text), len(n) {}
};

// What went wrong in a read, for error reports.
struct ReadError {
  std::string value;     // the text that could not be read (empty at end of file)
  const char* expected;  // what the target needed: "an integer", "a real number", ...
  long record = 0;       // record number within the source, from 1
};

// What a failed read met, for error reports: "\"x\" is not an integer", or, when the values ran
// out, `what` (the record, the file) "ends where" what the next target needed "should follow".
std::string describe_read_error(const ReadError& err, std::string_view what);

// One list-directed read of the targets from the next records of src. On a positive or
// negative status, err (if given) says where and what.
int read_list(RecordSource& src, std::span<const Target> targets, ReadError* err = nullptr);
inline int read_list(RecordSource& src, std::initializer_list<Target> targets, ReadError* err = nullptr) {
  return read_list(src, std::span<const Target>(targets.begin(), targets.size()), err);
}
// A list-directed read from an in-memory line, which holds a single record.
int read_list(std::string_view line, std::span<const Target> targets, ReadError* err = nullptr);
// The same without the short path for records of the common shape: what that path is checked
// against.
int read_list_general(std::string_view line, std::span<const Target> targets, ReadError* err = nullptr);
inline int read_list(std::string_view line, std::initializer_list<Target> targets, ReadError* err = nullptr) {
  return read_list(line, std::span<const Target>(targets.begin(), targets.size()), err);
}
// The same for targets known when the program is built, which the short path then reads
// without asking each target's kind: read_list_of(line, err, id, year, month, day, flow).
template <class... Fields>
int read_list_of(std::string_view line, ReadError* err, Fields&&... fields) {
  if (read_plain(line, fields...)) return 0;
  const Target targets[] = {Target(fields)...};
  return read_list_general(line, targets, err);
}

// One item a list-directed read takes from a line: a value's characters as they stand
// (quotes included), or a null value (nothing between two commas), which leaves its target
// as it was.
struct ListItem {
  std::string_view text;
  bool null = false;
};
// The items a list-directed read of one line takes, in order, up to a slash or the end of the
// line, at most items.size() of them: how many there were. A line with fewer items than a
// read has targets sends the read on to the next line.
std::size_t list_items(std::string_view line, std::span<ListItem> items);

// Skips one record (a read with no targets).
inline int skip_record(RecordSource& src) { return read_list(src, std::span<const Target>{}); }

// Formatted input of text fields: the layout's A fields take the record's characters from
// column 1 (blanks where the record is short); Aw into a target of length L takes the
// rightmost L of the w characters when w >= L, else the w characters and blanks.
void read_text_fields(std::string_view record, const Layout& layout, std::span<const Target> targets);
inline void read_text_fields(std::string_view record, const Layout& layout, std::initializer_list<Target> targets) {
  read_text_fields(record, layout, std::span<const Target>(targets.begin(), targets.size()));
}
// The layout (nA1) into n single characters: the record's first n characters, blank-padded.
void read_chars(std::string_view record, std::span<char> chars);

// Value parsing, shared with anything that must read numbers the same way.
// Both give 0, kBadValue or kOutOfRange; v is set only on 0.
int parse_int(std::string_view s, std::int64_t& v);  // an optional sign and digits
int parse_real(std::string_view s, float& v);        // digits, point, E or D exponent

}  // namespace rec
