// Both station-file passes over a generated set-up of 200 lakes with 40 years of complete
// daily records in both files, next to `cat` reading the same files. The set-up is made in
// a temporary directory on first use and removed when the benchmark ends.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "state/run.h"
#include "state/value_array.h"
#include "stations/daily_files.h"
#include "stations/flow_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLakes = 200;
constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2010;

std::string lake_id(int i) {
  char id[16];
  std::snprintf(id, sizeof id, "05AB%03d", i);
  return id;
}

bool leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

struct SetUp {
  fs::path dir;
  std::int64_t daily_records = 0, flow_records = 0;
  std::int64_t daily_bytes = 0, flow_bytes = 0;

  SetUp() {
    std::string pattern = (fs::temp_directory_path() / "tarnex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string daily, flow;
    char line[64];
    for (int i = 1; i <= kLakes; ++i) {
      std::string id = lake_id(i);
      daily = " ID,PARAM,Date,Flow,SYM\r\n";
      flow = "ID,Date,Value\r\n";
      unsigned state = 12345u * static_cast<unsigned>(i);
      for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int m = 1; m <= 12; ++m)
          for (int d = 1; d <= kMonthDays[m - 1] + (m == 2 && leap(y) ? 1 : 0); ++d) {
            state = state * 1103515245u + 12345u;
            // 0.00 to 998.99, shown with 3 significant digits as the exports do: 4.64, 12.5, 523
            double v = static_cast<double>((state >> 8) % 99900u) / 100.0;
            std::snprintf(line, sizeof line, "%s,1,%04d/%02d/%02d,%.3g,B\r\n", id.c_str(), y, m, d, v);
            daily += line;
            std::snprintf(line, sizeof line, "%s,%04d-%02d-%02d,%.4g\r\n", id.c_str(), y, m, d, v);
            flow += line;
            ++daily_records;
            ++flow_records;
          }
      daily += "\r\nDISCLAIMER\r\n";
      write(id + "_Daily_Flow_ts.csv", daily);
      write("Flow_" + id + ".csv", flow);
      daily_bytes += static_cast<std::int64_t>(daily.size());
      flow_bytes += static_cast<std::int64_t>(flow.size());
    }
  }
  ~SetUp() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void write(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) std::abort();
  }
};

SetUp& setup() {
  static SetUp s;
  return s;
}

// A run as the lakes phases leave it, logging to Tarnex_info.txt in the set-up directory.
std::unique_ptr<Run> make_run() {
  auto run = std::make_unique<Run>();
  run->START_YEAR = kFirstYear;
  run->END_YEAR = kLastYear;
  run->year_count = kLastYear - kFirstYear + 1;
  run->n = kLakes;
  run->lakes.IDSTA.resize(kLakes);
  run->lakes.COLUMNUNITS.resize(kLakes);
  run->lakes.COLUMNTYPE.resize(kLakes);
  for (int i = 1; i <= kLakes; ++i) run->lakes.IDSTA(i) = lake_id(i);
  int log = ::open("Tarnex_info.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (log < 0 || null < 0) std::abort();
  run->log.attach(log, "Tarnex_info.txt", true);
  run->console.attach(null, "/dev/null", true);
  return run;
}

// Records and bytes per second, and the size of what was read (MB = 10^6 bytes).
void report(benchmark::State& state, std::int64_t records, std::int64_t bytes) {
  state.SetItemsProcessed(state.iterations() * records);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["records"] = static_cast<double>(records);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

struct InSetUp {
  fs::path old = fs::current_path();
  InSetUp() { fs::current_path(setup().dir); }
  ~InSetUp() { fs::current_path(old); }
};

// The first pass, with the creation of the value array and one log line per record.
void BM_DailyPass(benchmark::State& state) {
  InSetUp here;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Run> run = make_run();
    state.ResumeTiming();
    read_daily_files(*run);
    run->log.close();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  report(state, setup().daily_records, setup().daily_bytes);
}
BENCHMARK(BM_DailyPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The second pass into an empty array: every record fills its day.
void BM_FlowPass(benchmark::State& state) {
  InSetUp here;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Run> run = make_run();
    create_value_array(*run);
    state.ResumeTiming();
    read_flow_files(*run);
    run->log.close();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  report(state, setup().flow_records, setup().flow_bytes);
}
BENCHMARK(BM_FlowPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The array alone: 40 years x 8784 slots x 200 lakes x 4 bytes = 281 MB, set to -1.
void BM_ValueArray(benchmark::State& state) {
  for (auto _ : state) {
    auto run = std::make_unique<Run>();
    run->year_count = kLastYear - kFirstYear + 1;
    run->n = kLakes;
    create_value_array(*run);
    benchmark::DoNotOptimize(run->OUTARRAY.data.get());
  }
  state.SetBytesProcessed(state.iterations() * (kLastYear - kFirstYear + 1) * kSlots * kLakes * 4);
}
BENCHMARK(BM_ValueArray)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

enum class Files { Daily, Flow, Both };

// cat over the same files, into /dev/null: how fast this machine hands them over at all.
void BM_Cat(benchmark::State& state, Files which) {
  InSetUp here;
  const SetUp& s = setup();
  const char* command = which == Files::Daily  ? "cat ./*_Daily_Flow_ts.csv > /dev/null"
                        : which == Files::Flow ? "cat ./Flow_*.csv > /dev/null"
                                               : "cat ./*.csv > /dev/null";
  for (auto _ : state)
    if (std::system(command) != 0) state.SkipWithError("cat failed");
  if (which == Files::Daily) report(state, s.daily_records, s.daily_bytes);
  if (which == Files::Flow) report(state, s.flow_records, s.flow_bytes);
  if (which == Files::Both) report(state, s.daily_records + s.flow_records, s.daily_bytes + s.flow_bytes);
}
BENCHMARK_CAPTURE(BM_Cat, daily, Files::Daily)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Cat, flow, Files::Flow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Cat, both, Files::Both)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
