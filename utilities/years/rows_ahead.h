// The release files' data rows formatted on a thread of their own, a year ahead of the run,
// which writes them in year order: formatting the next year's rows overlaps writing this
// year's files. The thread also gathers each block of years from the value array before it
// formats the block's first year.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "state/year_now.h"
#include "years/year_block.h"

struct Run;

class RowsAhead {
 public:
  // The rows of lakes 1 to n, from blocks gathered from run's value array.
  RowsAhead(const Run& run, std::int32_t n) : run_(run), n_(n) {}
  RowsAhead(const RowsAhead&) = delete;
  RowsAhead& operator=(const RowsAhead&) = delete;
  ~RowsAhead();

  // False when no thread can be had: the run formats its rows itself.
  bool start();
  // Year y's rows may be made from its values in block, which stays as it is until the rows
  // are taken; with gather, the block is first gathered from year y on (gather_year_block), and
  // no year of it may be selected until then. At most two years are asked for and not yet
  // taken.
  void ask(const YearNow& y, YearBlock& block, bool gather);
  // Has the thread gather block from year index first_k on, a few columns at a time while no
  // year waits to be made; a year asked for later with gather for that block then finds it
  // gathered. The block is not to be read until then; its years are selected only after.
  void gather_ahead(std::int32_t first_k, YearBlock& block);
  // Waits for year y: its block gathered (here, when the thread could not), its rows made.
  // The rows are valid until the year after next is asked for; null when they could not be
  // made.
  const std::string* rows(const YearNow& y);

 private:
  struct Year {
    YearNow y;
    YearBlock* block = nullptr;
    bool gather = false;
    bool asked = false;
    bool done = false;
    bool gathered = false;  // the thread gathered the block it was asked to
    bool failed = false;
    std::string rows;
  };
  Year& slot(const YearNow& y) { return years_[static_cast<std::size_t>(y.k) % 2]; }
  void work();
  // Gathers the next few columns of the block asked to be gathered ahead; called and returning
  // with lock held.
  void gather_a_little_ahead(std::unique_lock<std::mutex>& lock);

  const Run& run_;
  const std::int32_t n_;
  const YearBlock* ungathered_ = nullptr;  // the thread's own: a block it failed to gather
  // The block asked to be gathered ahead (guarded), and the thread's own progress with it.
  YearBlock* ahead_ = nullptr;
  std::int32_t ahead_k_ = 0;
  std::int32_t ahead_column_ = 0;  // the next column to gather; 0 before the block is started
  const YearBlock* gathered_ahead_ = nullptr;  // the thread's own: a block gathered ahead whole
  Year years_[2];
  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable done_;
  bool stopping_ = false;
  std::thread thread_;
};
