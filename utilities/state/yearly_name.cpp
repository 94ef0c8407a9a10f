/*
 * Composes a yearly file name by a formatted write into a line and a list read back out of it. The
 * overloads taking a Run pass its CHOICE, LINE and FLN entry to those that work on the caller's
 * own texts, so they overwrite LINE.
 */
#include "state/yearly_name.h"

#include "records/format.h"
#include "records/input.h"
#include "state/run.h"
#include "state/units.h"

void compose_yearly_name(std::int32_t choice, std::int32_t year, std::string_view prefix_choice1,
                         std::string_view prefix_other, std::string_view suffix, rec::Text<512>& line,
                         rec::Text<60>& name) {
  // The widths fit the texts passed in: 12 + 4 + 12 = 28 columns here and 18 + 4 + 12 = 34 below,
  // both within the 60 of name.
  static const rec::Layout kChoice1("(A12, I4, A12)");
  static const rec::Layout kOther("(A18, I4, A12)");
  if (choice == 1)
    rec::write_formatted(line, kChoice1, {prefix_choice1, year, suffix});
  else
    rec::write_formatted(line, kOther, {prefix_other, year, suffix});
  // The line always starts with the non-blank prefix, so the read cannot meet its end.
  rec::read_list(line.view(), {name});
}

void compose_yearly_name(Run& run, std::int32_t entry, std::int32_t year, std::string_view prefix_choice1,
                         std::string_view prefix_other, std::string_view suffix) {
  compose_yearly_name(run.CHOICE, year, prefix_choice1, prefix_other, suffix, run.LINE, run.FLN(entry));
}

void name_release_file(std::int32_t choice, std::int32_t year, rec::Text<512>& line, rec::Text<60>& name) {
  compose_yearly_name(choice, year, "..\\..\\resrl\\", "..\\..\\resrl_vantu\\", "0101_rel.tb0", line, name);
}

void name_release_file(Run& run, std::int32_t year) {
  // The unit number 900 doubles as the index into FLN.
  name_release_file(run.CHOICE, year, run.LINE, run.FLN(kReleaseUnit));
}
