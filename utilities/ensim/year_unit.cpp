#include "ensim/year_unit.h"

#include "state/run.h"
#include "state/stop.h"

void open_year_file(Run& run, YearFile& file, std::int32_t unit, bool ask_for_directory) {
  const rec::Text<60>& name = run.FLN(unit);
  if (int status = file.open(name.view()); status != 0) {
    run.console.list({"Error opening ", name, " on unit=", unit});
    run.console.list({"ios = ", status});
    if (ask_for_directory) run.console.list({"Do you have the \\resrl directory?"});
    run.console.list({});
    stop_run(run, kStopOutputOpen);
  }
  run.console.list({});
  run.console.list({"Opened unit=", unit, " filename=", name.part(1, 30)});
}

void close_year_file(Run& run, YearFile& file, std::int32_t unit) {
  file.commit(run.year_directories);
  const rec::Text<60>& name = run.FLN(unit);
  run.log.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
  run.console.list({"Closed unit ", unit, " Filename=  ", name.part(1, 30)});
}
