#include "stations/station_readers.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "records/input.h"
#include "state/filled_days.h"
#include "state/run.h"
#include "state/stop.h"
#include "stations/daily_files.h"
#include "stations/flow_files.h"
#include "stations/station_files.h"

namespace {

// A file up to this size is read whole and scanned ahead; a larger one is read by the run as
// it scans, so that the memory the readers hold stays bounded whatever a file holds (a year
// of a lake's daily records is some 11 kB).
constexpr std::size_t kWholeFile = std::size_t{4} << 20;

// One lake's file of one pass, as a reader leaves it for the run.
struct LakeJob {
  bool flow = false;  // the second pass's file, else the first's
  std::int32_t i = 0;
  bool done = false;  // the reader is finished with it (guarded by the readers' mutex)

  bool given_up = false;  // the reader failed before it knew whether the file is there
  bool found = false;     // the file is open in `file`
  bool scanned = false;   // read whole and scanned from after_header on
  rec::Text<60> name;
  rec::FileRecords file;
  rec::FileRecords::Mark after_header;
  StationLayout layout = StationLayout::unknown;  // what the file's first bytes show
  std::int64_t levels = 0;                        // water-level records the scan passed over
  // What the scan found: its record state, its LINE, its log records and values.
  StationRecord s;
  rec::Text<512> line;
  std::string log;
  std::vector<StationValue> values;
  DayBlock days;  // the first pass's values of the day slots
  KnownState known;
  bool assumed_id_not_blank = false;
  bool needs_run_state = false;
  bool failed = false;  // the scan ended the run with `failure`
  std::string failure;
};

// What the readers need of the run, copied before they start so that they never look at it.
struct LakeSettings {
  std::int32_t START_YEAR = 0;
  std::int32_t END_YEAR = 0;
  std::int32_t CHOICE = 1;
  std::int32_t years = 0;  // of the value array
  std::vector<rec::Text<7>> ids;  // IDSTA, lake i at i - 1
};

void scan_file(LakeScan& scan, bool flow, rec::FileRecords& file) {
  if (flow)
    scan_flow_file(scan, file);
  else
    scan_daily_file(scan, file);
}

// The reader's part: open, read whole, skip the header and scan from a record state of which
// nothing is known.
void read_ahead(LakeJob& job, const LakeSettings& settings) {
  job.given_up = job.found = job.scanned = false;
  job.layout = StationLayout::unknown;
  job.levels = 0;
  job.log.clear();
  job.values.clear();
  job.assumed_id_not_blank = job.needs_run_state = job.failed = false;
  job.failure.clear();
  bool opened = false;
  try {
    const rec::Text<7>& id = settings.ids[static_cast<std::size_t>(job.i - 1)];
    rec::Text<512> scratch;
    if (job.flow)
      name_flow_file(id, scratch, job.name);
    else
      name_daily_file(id, scratch, job.name);
    job.found = open_station_file(job.name, job.file);
    opened = true;
    if (!job.found) return;
    const bool whole = job.file.read_ahead(kWholeFile);
    job.layout = recognise_layout(job.file.buffered()).layout;
    if (!whole) return;
    rec::skip_record(job.file);  // the header, whatever it holds
    job.after_header = job.file.mark();
    job.scanned = true;
    LakeScan scan;
    scan.i = job.i;
    scan.START_YEAR = settings.START_YEAR;
    scan.END_YEAR = settings.END_YEAR;
    scan.CHOICE = settings.CHOICE;
    scan.id = id;
    scan.name = &job.name;
    scan.s = &job.s;
    scan.line = &job.line;
    scan.log = &job.log;
    scan.values = &job.values;
    scan.layout = job.layout;
    if (!job.flow) {
      job.days.start(settings.years);
      scan.days = &job.days;
    }
    scan.known = KnownState::nothing();
    scan.fields_known = false;
    try {
      scan_file(scan, job.flow, job.file);
    } catch (const rec::Failure& e) {
      job.failed = true;
      job.failure = e.what();
    }
    job.known = scan.known;
    job.levels = scan.levels;
    job.assumed_id_not_blank = scan.assumed_id_not_blank;
    job.needs_run_state = scan.needs_run_state;
  } catch (...) {
    // Out of memory, most likely: the run does this file itself and meets what it meets.
    if (!opened) job.given_up = true;
    job.needs_run_state = true;
  }
}

// The record state as the run has it after the lake: what the scan set, over what it found.
void take_state(Run& run, const LakeJob& job) {
  StationRecord& s = run.station;
  const KnownState& k = job.known;
  if (k.REC_ID) s.REC_ID = job.s.REC_ID;
  if (k.REC_TEXT) s.REC_TEXT = job.s.REC_TEXT;
  if (k.YEAR) s.YEAR = job.s.YEAR;
  if (k.MONTH) s.MONTH = job.s.MONTH;
  if (k.DAY) s.DAY = job.s.DAY;
  if (k.FLOW) s.FLOW = job.s.FLOW;
  std::memcpy(s.CHR.data(), job.s.CHR.data(), k.chr);
  if (k.line) run.LINE = job.line;
}

// The run's part, in lake order: every line, value and stop of the lake's file as the
// one-processor pass makes them.
void take_lake(Run& run, LakeJob& job) {
  const std::int32_t i = job.i;
  if (job.flow) name_flow_file(run.lakes.IDSTA(i), run.LINE, run.FLN(i));
  if (job.given_up) {
    job.found = open_station_file(run.FLN(i), job.file);
    job.scanned = false;
    if (job.found) job.layout = layout_of(job.file);
  }
  if (!job.found) return;
  write_unit_lines(run, "Opened unit=", i);
  hint_layout(run, i, job.layout, job.flow);
  // The scan holds when it needed nothing from the earlier files, or only a REC_ID that is
  // not blank.
  if (job.scanned && !job.needs_run_state && !(job.assumed_id_not_blank && run.station.REC_ID.is_blank())) {
    run.log.records(job.log);
    if (!job.flow) store_daily_block(run, i, job.days);
    for (const StationValue& v : job.values) {
      if (job.flow)
        fill_flow_value(run, i, v);
      else
        store_daily_value(run, i, v);
    }
    take_state(run, job);
    if (job.failed) fail_run(job.failure);
  } else {
    if (job.scanned)
      job.file.rewind(job.after_header);
    else
      rec::skip_record(job.file);  // the header, whatever it holds
    LakeScan scan = run_scan(run, i);
    scan.layout = job.layout;
    scan_file(scan, job.flow, job.file);
    job.levels = scan.levels;
  }
  if (!job.flow) warn_water_levels(run, i, job.levels);
  close_station_file(job.file);
  if (job.flow) write_unit_lines(run, "Closed unit=", i);
}

class Readers {
 public:
  Readers(const Run& run, std::vector<LakeJob>& slots, std::int32_t total, std::int32_t first_pass)
      : slots_(slots), total_(total), first_pass_(first_pass) {
    settings_.START_YEAR = run.START_YEAR;
    settings_.END_YEAR = run.END_YEAR;
    settings_.CHOICE = run.CHOICE;
    settings_.years = run.OUTARRAY.years;
    for (std::int32_t i = 1; i <= run.n && i <= run.FLN.size(); ++i) settings_.ids.push_back(run.lakes.IDSTA(i));
  }
  Readers(const Readers&) = delete;
  Readers& operator=(const Readers&) = delete;
  // A stop or failure of the run leaves through here: the readers finish the file they hold
  // and end.
  ~Readers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    more_work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Starts up to count readers; false when not one could be started.
  bool start(int count) {
    for (int t = 0; t < count; ++t) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return !threads_.empty();
  }

  // Job j once its reader is finished with it.
  LakeJob& wait_for(std::int32_t j) {
    LakeJob& job = slot(j);
    std::unique_lock lock(mutex_);
    job_done_.wait(lock, [&] { return job.done; });
    return job;
  }

  // Job j has been taken: its slot may serve a later job.
  void taken(std::int32_t j) {
    {
      std::lock_guard lock(mutex_);
      slot(j).done = false;
      taken_ = j + 1;
    }
    more_work_.notify_all();
  }

 private:
  LakeJob& slot(std::int32_t j) { return slots_[static_cast<std::size_t>(j) % slots_.size()]; }

  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      more_work_.wait(lock, [&] {
        return stopping_ || next_ >= total_ || next_ < taken_ + static_cast<std::int32_t>(slots_.size());
      });
      if (stopping_ || next_ >= total_) return;
      const std::int32_t j = next_++;
      LakeJob& job = slot(j);
      job.flow = j >= first_pass_;
      job.i = (job.flow ? j - first_pass_ : j) + 1;
      lock.unlock();
      read_ahead(job, settings_);
      lock.lock();
      job.done = true;
      job_done_.notify_all();
    }
  }

  std::vector<LakeJob>& slots_;
  const std::int32_t total_;
  const std::int32_t first_pass_;  // jobs 0..first_pass_-1 are the first pass's
  LakeSettings settings_;
  std::mutex mutex_;
  std::condition_variable more_work_;
  std::condition_variable job_done_;
  std::int32_t next_ = 0;   // the next job a reader takes
  std::int32_t taken_ = 0;  // jobs the run has taken
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void read_on_run(Run& run) {
  read_daily_files(run);
  start_filled_days(run);
  read_flow_files(run);
}

}  // namespace

void read_station_files(Run& run, int readers) {
  if (readers <= 1) {
    read_on_run(run);
    return;
  }
  start_daily_files(run);
  const std::int32_t lakes = std::min(run.n, run.FLN.size());
  const std::int32_t first_pass = run.natural_flow ? 0 : std::max(lakes, 0);
  const std::int32_t total = first_pass + std::max(lakes, 0);
  // A few files per reader ahead of the run: enough that none waits, few enough that the
  // files held stay small.
  std::vector<LakeJob> slots(static_cast<std::size_t>(readers) * 3);
  Readers pool(run, slots, total, first_pass);
  if (total > 0 && !pool.start(readers)) {
    // No thread to be had: the one-processor path, from where the first pass now stands.
    read_daily_exports(run);
    start_filled_days(run);
    read_flow_files(run);
    return;
  }
  for (std::int32_t j = 0; j <= total; ++j) {
    if (j == first_pass) {
      write_lake_count_lines(run);
      start_filled_days(run);
    }
    if (j == total) break;
    take_lake(run, pool.wait_for(j));
    pool.taken(j);
  }
  write_lake_count_lines(run);
}
