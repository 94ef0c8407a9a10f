// The rules table, both passes: the counting pass reads each row's first value as a
// 512-character text; the reading pass reads as many rows of twelve values (x, y, station
// number, 7-character identifier, eight coefficients) as the count found, each row one
// list-directed read that may go on over records.
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::Kind;
  static const std::vector<fuzz::Slot> kFirstValue = {{Kind::Text, 512}};
  static const std::vector<fuzz::Slot> kRow = {
      {Kind::Real}, {Kind::Real}, {Kind::Int32}, {Kind::Text, 7}, {Kind::Real}, {Kind::Real},
      {Kind::Real}, {Kind::Real}, {Kind::Real},  {Kind::Real},    {Kind::Real}, {Kind::Real}};
  static fuzz::TempFile file_a, file_b;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> records = fuzz::split_records(in);

  // Counting: every line after the first that holds more than blanks is a row, whatever
  // its first value.
  long rows = 0;
  for (std::size_t k = 1; k < records.size(); ++k) rows += fuzz::blank(records[k]) ? 0 : 1;
  static rec::FileRecords a, b;  // kept: each holds a buffer of a quarter megabyte
  a.attach(file_a.with(in), "lake_rules.csv", false);
  b.attach(file_b.with(in), "lake_rules.csv", false);
  rec::skip_record(a);
  rec::skip_record(b);
  long count = 0;
  for (;;) {
    fuzz::Targets ta(kFirstValue, 0), tb(kFirstValue, 1);
    fuzz::Outcome oa, ob;
    oa.status = rec::read_list(a, ta.targets(), &oa.err);
    ob.status = rec::read_list(b, tb.targets(), &ob.err);
    fuzz::check_outcome(oa, in);
    fuzz::check_same(oa, ob, ta, tb);
    if (oa.status < 0) break;
    fuzz::check(oa.status == 0 || oa.status == rec::kBadValue, "a text read failed otherwise than on its value");
    fuzz::check(a.records_read() == b.records_read(), "the two counting passes read different records");
    ++count;
  }
  fuzz::check(count == rows, "counted " + std::to_string(count) + " rows of " + std::to_string(rows));

  // Reading.
  a.attach(file_a.with(in), "lake_rules.csv", false);
  b.attach(file_b.with(in), "lake_rules.csv", false);
  rec::skip_record(a);
  rec::skip_record(b);
  for (long j = 1; j <= count; ++j) {
    fuzz::Targets ta(kRow, 0), tb(kRow, 1);
    fuzz::Outcome oa, ob;
    oa.status = rec::read_list(a, ta.targets(), &oa.err);
    ob.status = rec::read_list(b, tb.targets(), &ob.err);
    fuzz::check_outcome(oa, in);
    fuzz::check(oa.err.record >= 0 && oa.err.record <= a.records_read(), "an error names a record not read");
    fuzz::check_same(oa, ob, ta, tb);
    if (oa.status != 0) break;
  }
  return 0;
}
