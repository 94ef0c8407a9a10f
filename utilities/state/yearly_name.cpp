#include "state/yearly_name.h"

#include "records/format.h"
#include "records/input.h"
#include "state/run.h"
#include "state/units.h"

void compose_yearly_name(Run& run, std::int32_t entry, std::int32_t year, std::string_view prefix_choice1,
                         std::string_view prefix_other, std::string_view suffix) {
  static const rec::Layout kChoice1("(A12, I4, A12)");
  static const rec::Layout kOther("(A18, I4, A12)");
  if (run.CHOICE == 1)
    rec::write_formatted(run.LINE, kChoice1, {prefix_choice1, year, suffix});
  else
    rec::write_formatted(run.LINE, kOther, {prefix_other, year, suffix});
  // LINE always starts with the non-blank prefix, so the read cannot meet its end.
  rec::read_list(run.LINE.view(), {run.FLN(entry)});
}

void name_release_file(Run& run, std::int32_t year) {
  compose_yearly_name(run, kReleaseUnit, year, "..\\..\\resrl\\", "..\\..\\resrl_vantu\\", "0101_rel.tb0");
}
