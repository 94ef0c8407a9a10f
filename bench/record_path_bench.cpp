// The station record path, per record: one lake's files of 400 years (146,100 daily records),
// read as the two passes read them. `per_record` is the time of one record: reading the line,
// the identifier test, and for a record of the lake the copy into CHR and LINE, the reading of
// its fields, the date's slot, the store and (first pass) the log line. The log and console are
// formatted but not written anywhere, so no disk time is counted.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "state/run.h"
#include "state/value_array.h"
#include "stations/daily_files.h"
#include "stations/flow_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstYear = 1611;
constexpr int kLastYear = 2010;

struct LakeFiles {
  fs::path dir;
  std::int64_t records = 0;

  LakeFiles() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("tarnex-record-path-" + std::to_string(stamp));
    fs::create_directories(dir);
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string daily = " ID,PARAM,Date,Flow,SYM\r\n", flow = "ID,Date,Value\r\n";
    char line[64];
    unsigned state = 12345u;
    for (int y = kFirstYear; y <= kLastYear; ++y)
      for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= kMonthDays[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0); ++d) {
          state = state * 1103515245u + 12345u;
          // 0.00 to 998.99 with 3 significant digits, as the exports show them: 4.64, 12.5, 523
          const double v = static_cast<double>((state >> 8) % 99900u) / 100.0;
          std::snprintf(line, sizeof line, "05AB001,1,%04d/%02d/%02d,%.3g,B\r\n", y, m, d, v);
          daily += line;
          std::snprintf(line, sizeof line, "05AB001,%04d-%02d-%02d,%.4g\r\n", y, m, d, v);
          flow += line;
          ++records;
        }
    write("05AB001_Daily_Flow_ts.csv", daily);
    write("Flow_05AB001.csv", flow);
    write("05AB002_Daily_Flow_ts.csv", daily);  // another station's records under lake 05AB002's name
  }
  ~LakeFiles() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen((dir / name).string().c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
      std::abort();
  }
};

LakeFiles& files() {
  static LakeFiles f;
  return f;
}

// One lake and the 40 years; nothing attached to the log or console, so their records are made
// and dropped.
std::unique_ptr<Run> make_run(const char* id) {
  auto run = std::make_unique<Run>();
  run->START_YEAR = kFirstYear;
  run->END_YEAR = kLastYear;
  run->year_count = kLastYear - kFirstYear + 1;
  run->n = 1;
  run->lakes.IDSTA.resize(1);
  run->lakes.COLUMNUNITS.resize(1);
  run->lakes.COLUMNTYPE.resize(1);
  run->lakes.IDSTA(1) = id;
  return run;
}

enum class Pass { Daily, OtherStation, Flow };

void BM_RecordPath(benchmark::State& state, Pass pass) {
  const fs::path old = fs::current_path();
  fs::current_path(files().dir);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Run> run = make_run(pass == Pass::OtherStation ? "05AB002" : "05AB001");
    if (pass == Pass::Flow) create_value_array(*run);
    state.ResumeTiming();
    if (pass == Pass::Flow)
      read_flow_files(*run);
    else
      read_daily_files(*run);
    state.PauseTiming();
    if (pass != Pass::OtherStation && !run->DATA_FOUND) state.SkipWithError("no value was stored");
    run.reset();
    state.ResumeTiming();
  }
  fs::current_path(old);
  state.counters["per_record"] = benchmark::Counter(static_cast<double>(files().records),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_RecordPath, daily, Pass::Daily)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RecordPath, other_station, Pass::OtherStation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RecordPath, flow, Pass::Flow)->Unit(benchmark::kMicrosecond);

}  // namespace
