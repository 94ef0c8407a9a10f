#include "program/driver.h"

#include "ensim/header_block.h"
#include "lakes/rules_table.h"
#include "lakes/sub_basin.h"
#include "program/dialogue.h"
#include "state/filled_days.h"
#include "state/run.h"
#include "stations/daily_files.h"
#include "stations/flow_files.h"
#include "years/year_loop.h"

void run_tarnex(Run& run) {
  open_log(run);
  write_banner(run);
  ask_questions(run);
  check_rules_file(run);
  set_header_settings(run);
  count_rules(run);
  select_lakes(run);
  read_rules(run);
  read_daily_files(run);
  start_filled_days(run);
  read_flow_files(run);
  write_years(run);
  write_banner(run);
}
