// One year of the year loop for 200 lakes: the release file of 366 rows of 200 values and the
// point file, written into a temporary model set-up from a value array filled in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ensim/header_block.h"
#include "state/run.h"
#include "state/value_array.h"
#include "years/year_loop.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLakes = 200;
// A leap year, so each of the 366 day slots filled below is a real date.
constexpr int kYear = 2004;

// Builds in memory the state write_years starts from. START_YEAR equals END_YEAR, so the loop has
// one year to write; year_count and n are set before create_value_array, which takes the array's
// dimensions from the run.
void fill_run(Run& run) {
  set_header_settings(run);
  run.CHOICE = 1;
  run.START_YEAR = run.END_YEAR = kYear;
  run.year_count = 1;
  run.n = kLakes;
  LakeTables& t = run.lakes;
  for (Table<float>* tab : {&t.XSTA, &t.YSTA, &t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5, &t.COEFF6,
                            &t.COEFF7, &t.COEFF8})
    tab->resize(kLakes);
  t.IDSTA.resize(kLakes);
  t.NEW_LAKE.resize(kLakes);
  t.COLUMNUNITS.resize(kLakes);
  t.COLUMNTYPE.resize(kLakes);
  for (int i = 1; i <= kLakes; ++i) {
    t.IDSTA(i) = "05B" + std::to_string(1000 + i);
    t.XSTA(i) = -99.0f + static_cast<float>(i) * 0.02f;
    t.YSTA(i) = 49.0f + static_cast<float>(i) * 0.01f;
    t.COEFF1(i) = 10.5f;
    t.COEFF6(i) = 254.0f;
    t.NEW_LAKE(i) = i;
    t.COLUMNUNITS(i) = "        m3/s";
    t.COLUMNTYPE(i) = "       float";
  }
  t.lake_count = kLakes;
  create_value_array(run);
  // Each day of each lake gets a value from 0.00 to 998.99, so none is the -1 of an empty slot:
  // lake 1 on day 1 gives 112648 % 99900 = 12748, stored as 127.48.
  for (int i = 1; i <= kLakes; ++i)
    for (int d = 1; d <= 366; ++d) run.OUTARRAY.set(1, d, i, static_cast<float>((i * 7919 + d * 104729) % 99900) / 100.0f);
  run.DATA_FOUND = true;
}

void BM_YearOf200Lakes(benchmark::State& state) {
  // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
  std::string pattern = (fs::temp_directory_path() / "tarnex-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  const fs::path dir = pattern;
  fs::create_directories(dir / "resrl" / "WSC_data");
  fs::create_directories(dir / "level");
  const fs::path saved = fs::current_path();
  // The run is never told dir: its output paths are relative, so the working directory must be set
  // before write_years.
  fs::current_path(dir / "resrl" / "WSC_data");
  Run run;
  fill_run(run);
  for (auto _ : state) {
    write_years(run);
    // Emptied every iteration so that text does not pile up from one to the next.
    run.console.buffer().clear();
    run.log.buffer().clear();
  }
  // Each iteration rewrites the same two files, so their final sizes are the bytes of one
  // iteration.
  const auto bytes = fs::file_size(dir / "resrl" / "20040101_rel.tb0") + fs::file_size(dir / "level" / "20040101_ill.pt2");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  fs::current_path(saved);
  fs::remove_all(dir);
}
BENCHMARK(BM_YearOf200Lakes)->Unit(benchmark::kMillisecond);

}  // namespace
