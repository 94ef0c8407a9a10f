// The record layer in the program's hot paths: the log line of every stored station value,
// a data row of the release file, and the list-directed read of a station record.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "records/format.h"
#include "records/input.h"
#include "records/text.h"

namespace {

void count_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before),
                                                benchmark::Counter::kAvgIterations);
}

// Daily values as exports show them (3 significant digits: 4.64, 12.5, 523) and as the flow files
// show them (12.345), read as the program reads them: varied, so that no branch is learnt.
std::vector<float> station_values() {
  std::vector<float> values;
  unsigned state = 12345u;
  char text[32];
  for (int k = 0; k < 4096; ++k) {
    state = state * 1103515245u + 12345u;
    const double v = static_cast<double>((state >> 8) % 99900u) / 100.0;
    std::snprintf(text, sizeof text, k % 2 ? "%.3g" : "%.3f", v);
    float f = 0.0f;
    rec::parse_real(text, f);
    values.push_back(f);
  }
  return values;
}

// One stored value's log line: k, YEAR, slot, i, FLOW.
void BM_ListLogLine(benchmark::State& state) {
  std::string out;
  out.reserve(256);
  std::int32_t k = 7, slot = 196, i = 42;
  std::int16_t year = 1998;
  const std::vector<float> flows = station_values();
  std::size_t at = 0;
  std::size_t before = bench::allocations.load();
  for (auto _ : state) {
    out.clear();
    rec::write_list(out, {k, year, slot, i, flows[at++ & 4095]});
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_allocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_ListLogLine);

std::vector<rec::Item> row_items() {
  std::vector<rec::Item> items;
  for (int j = 0; j < 100; ++j) items.emplace_back(static_cast<float>(j) * 12.345f - 100.0f);
  return items;
}

// A release-file row of 100 lakes through the layout.
void BM_Row100Formatted(benchmark::State& state) {
  static const rec::Layout kRow("(20X, 9999(F12.3))");
  std::vector<rec::Item> items = row_items();
  std::string out;
  out.reserve(2048);
  std::size_t before = bench::allocations.load();
  for (auto _ : state) {
    out.clear();
    rec::write_formatted(out, kRow, items);
    benchmark::DoNotOptimize(out.data());
  }
  count_allocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Row100Formatted);

// The same row straight into the buffer: field by field (0), or every field of the row in one
// call, as the release rows are made (1).
void BM_Row100PutFixed(benchmark::State& state) {
  std::vector<float> values;
  for (int j = 0; j < 100; ++j) values.push_back(static_cast<float>(j) * 12.345f - 100.0f);
  const bool each = state.range(0) == 1;
  std::string out;
  out.reserve(2048);
  std::size_t before = bench::allocations.load();
  for (auto _ : state) {
    out.clear();
    out.append(20, ' ');
    if (each)
      rec::put_fixed_each(out, values.data(), 1, values.size(), 12, 3);
    else
      for (float v : values) rec::put_fixed(out, v, 12, 3);
    out += '\n';
    benchmark::DoNotOptimize(out.data());
  }
  count_allocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_Row100PutFixed)->Arg(0)->Arg(1);

// A daily record as the first pass reads it from LINE, its slashes already commas.
void BM_ReadStationRecord(benchmark::State& state) {
  rec::Text<512> LINE("05AB001,1,1998,07,15,12.5");
  rec::Text<7> REC_ID;
  rec::Text<20> REC_TEXT;
  std::int16_t YEAR = 0, MONTH = 0, DAY = 0;
  float FLOW = -1.0f;
  rec::ReadError err;
  std::size_t before = bench::allocations.load();
  for (auto _ : state) {
    int status = rec::read_list(LINE.view(), {REC_ID, REC_TEXT, YEAR, MONTH, DAY, FLOW}, &err);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(FLOW);
  }
  count_allocations(state, before);
  if (FLOW != 12.5f || DAY != 15) state.SkipWithError("the record was not read");
}
BENCHMARK(BM_ReadStationRecord);

}  // namespace
