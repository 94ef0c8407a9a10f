// The release picture of 200 lakes x 40 years (1971-2010), from a value array filled in memory,
// written to a temporary file: its time and its size. Three kinds of values: a seasonal curve as
// bench/full_run.sh writes them; the largest picture there can be without symbols, a value that
// jumps from day to day with a day without one in every other pixel column; and the same with
// estimated days in every other pixel column and ice days in the others, so that each kind of
// mark is broken at every pixel column.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "state/run.h"
#include "state/value_array.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLakes = 200;
constexpr int kFirst = 1971, kLast = 2010;

void fill_run(Run& run, int kind) {
  const bool worst = kind >= 1;
  run.START_YEAR = kFirst;
  run.END_YEAR = kLast;
  run.year_count = kLast - kFirst + 1;
  run.n = kLakes;
  run.lakes.IDSTA.resize(kLakes);
  run.lakes.NEW_LAKE.resize(kLakes);
  for (int i = 1; i <= kLakes; ++i) {
    run.lakes.IDSTA(i) = "05B" + std::to_string(1000 + i);
    run.lakes.NEW_LAKE(i) = i;
  }
  run.lakes.lake_count = kLakes;
  create_value_array(run);
  for (int i = 1; i <= kLakes; ++i)
    for (int k = 1, before = 0; k <= kLast - kFirst + 1; before += (kFirst + k - 1) % 4 == 0 ? 366 : 365, ++k)
      for (int d = 1; d <= 366; ++d) {
        float v = static_cast<float>((i % 97 + 1) * (1.5 + std::sin(d / 58.0)));
        if (worst) v = d % 30 == 0 ? -1.0f : static_cast<float>((i * 7919 + (k * 366 + d) * 104729) % 99900) / 100.0f;
        run.OUTARRAY.set(k, d, i, v);
        // 14,610 days in 974 pixel columns of 15 days.
        if (kind == 2) run.symbols.set(k, d, i, (before + d - 1) / 15 % 2 == 0 ? kEstimated : kIce);
      }
  run.DATA_FOUND = true;
}

void BM_ReleasePicture200x40(benchmark::State& state) {
  Run run;
  fill_run(run, static_cast<int>(state.range(0)));
  GapReport report;
  report.wanted = true;
  report.first_year = kFirst;
  report.last_year = kLast;
  report.columns = kLakes;
  const fs::path path = fs::temp_directory_path() / ("tarnex-bench-picture-" + std::to_string(::getpid()) + ".svg");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    rec::OutFile file;
    file.attach(fd, path.string(), true);
    write_release_picture(file, run, report);
    file.close();
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_ReleasePicture200x40)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
