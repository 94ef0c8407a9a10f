// A lake whose column is -1.000 on every day runs in the model on its outflow formula for the
// whole period, and the run would otherwise end as any other: a typo in an identifier, an
// export saved under another name, a record that ends before the years asked. Said once per
// lake on standard error, with what the run saw of its files.
#include <string>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "gaps/svg_parts.h"
#include "host/host.h"
#include "host/host_files.h"
#include "records/format.h"
#include "state/run.h"

namespace {

void warn(const std::string& text) { host::write_text(host::kStandardError, "tarnex: warning: " + text + "\n"); }

// The first reason that holds, from what the station passes saw of the lake's files; the names
// are those the passes looked for, all 7 characters of the identifier included.
std::string reason(const Run& run, std::int32_t lake, std::string_view id) {
  const std::string daily = std::string(id) + "_Daily_Flow_ts.csv", flow = "Flow_" + std::string(id) + ".csv";
  if (!input_exists(daily) && !input_exists(flow))
    return "neither " + daily + " nor " + flow + " was found";
  // A file in a layout the run does not read: its hint named the command that converts it.
  if (const std::string& holds = run.unread_layout[static_cast<std::size_t>(lake - 1)]; !holds.empty())
    return holds + ", which the run does not read";
  const std::string trimmed(rec::trim_right(id));
  if (run.has_record[static_cast<std::size_t>(lake - 1)] == 0)
    return "its files hold no record of " + trimmed + " for these years";
  return "its records for these years hold no value of 0 or more";
}

}  // namespace

void warn_lakes_without_value(const Run& run, const GapReport& report) {
  if (run.natural_flow || run.END_YEAR < run.START_YEAR) return;
  std::string years;
  put_years(years, run.START_YEAR, run.END_YEAR);
  if (!run.DATA_FOUND) {
    warn("no lake has a value on any day of " + years + "; the release files carry no daily rows");
    return;
  }
  if (!report.wanted || report.columns <= 0) return;
  const auto columns = static_cast<std::size_t>(report.columns);
  std::vector<bool> warned(run.has_record.size() + 1, false);
  for (std::size_t i = 0; i < columns && i < report.rows.size(); ++i) {
    const GapRow& first = report.rows[i];
    std::int64_t with_value = 0;
    for (std::size_t at = i; at < report.rows.size(); at += columns) with_value += report.rows[at].with_value;
    const auto lake = static_cast<std::size_t>(first.lake);
    if (with_value > 0 || lake < 1 || lake >= warned.size() || warned[lake]) continue;
    warned[lake] = true;
    std::string text = "lake ";
    rec::put_int_plain(text, first.lake);
    text += " (";
    text += first.id.trimmed();
    text += ") has no value on any day of " + years + ": " + reason(run, first.lake, first.id.view()) +
            "; its release column is -1.000 on every day";
    warn(text);
  }
}
