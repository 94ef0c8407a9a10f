// The four answers from standard input: a 1-character text, then three integers, each one
// list-directed read that goes on over records until it has its value. The dialogue stops at
// the first failed read; here the reads go on, so what a failure leaves behind is read too.
#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::Kind;
  static const std::vector<fuzz::Slot> kAnswer1 = {{Kind::Text, 1}};
  static const std::vector<fuzz::Slot> kNumber = {{Kind::Int32}};
  static fuzz::TempFile file_a, file_b;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const long records = static_cast<long>(fuzz::split_records(in).size());

  static rec::FileRecords a, b;  // kept: each holds a buffer of a quarter megabyte
  a.attach(file_a.with(in), "standard input", false);
  b.attach(file_b.with(in), "standard input", false);
  for (int k = 0; k < 64; ++k) {
    const std::vector<fuzz::Slot>& mix = k % 4 == 0 ? kAnswer1 : kNumber;
    fuzz::Targets ta(mix, 0), tb(mix, 1);
    fuzz::Outcome oa, ob;
    oa.status = rec::read_list(a, ta.targets(), &oa.err);
    ob.status = rec::read_list(b, tb.targets(), &ob.err);
    fuzz::check_outcome(oa, in);
    fuzz::check(a.records_read() <= records, "more records read than the input holds");
    fuzz::check(oa.err.record >= 0 && oa.err.record <= a.records_read(), "an error names a record not read");
    fuzz::check_same(oa, ob, ta, tb);
    if (oa.status < 0) {
      fuzz::check(a.records_read() == records, "an end of file before the last record");
      break;
    }
  }
  return 0;
}
