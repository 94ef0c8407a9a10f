// A lake whose column is -1.000 on every day runs in the model on its outflow formula for the
// whole period, and the run would otherwise end as any other: a typo in an identifier, an
// export saved under another name, a record that ends before the years asked. Said once per
// lake on standard error, with what the run saw of its files. So is a lake that has only its
// Flow_ file: that file fills gaps, and a lake that gets some of its days from it alone looks
// complete in the model's input until its -1.000 days are counted.
#include <string>
#include <vector>

#include "gaps/gap_files.h"
#include "gaps/gap_tally.h"
#include "gaps/svg_parts.h"
#include "host/host.h"
#include "host/host_files.h"
#include "records/format.h"
#include "records/source.h"
#include "state/run.h"
#include "state/standard_error.h"
#include "stations/station_files.h"

namespace {

void warn(const std::string& text) { tell("tarnex: warning: " + text); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The identifier as the records of the lake's station files spell it in other letter case, which
// the passes do not take (they match it exactly): the first such spelling, or empty. A record's
// identifier is its first 7 characters, blanks past the end of a short record.
std::string other_letter_case(const std::string& daily, const std::string& flow, std::string_view id) {
  for (const std::string& name : {daily, flow}) {
    rec::FileRecords file;
    if (!open_station_file(rec::Text<60>(name), file)) continue;
    std::string_view record;
    if (file.next(record) != 1) continue;  // the header
    while (file.next(record) == 1) {
      bool same = true, exact = true;
      for (std::size_t k = 0; k < 7 && same; ++k) {
        const char c = k < record.size() ? record[k] : ' ';
        same = ascii_lower(c) == ascii_lower(id[k]);
        exact = exact && c == id[k];
      }
      if (same && !exact) return std::string(rec::trim_right(record.substr(0, 7)));
    }
  }
  return {};
}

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
  if (run.has_record[static_cast<std::size_t>(lake - 1)] == 0) {
    if (const std::string found = other_letter_case(daily, flow, id); !found.empty())
      return "its files' records spell the identifier " + found + ", and letter case counts: write it " + found +
             " in the rules table (column 4)";
    return "its files hold no record of " + trimmed + " for these years";
  }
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
    std::int64_t with_value = 0, days = 0;
    for (std::size_t at = i; at < report.rows.size(); at += columns) {
      with_value += report.rows[at].with_value;
      days += report.rows[at].days;
    }
    const auto lake = static_cast<std::size_t>(first.lake);
    if (with_value == days || lake < 1 || lake >= warned.size() || warned[lake]) continue;
    warned[lake] = true;
    std::string text = "lake ";
    rec::put_int_plain(text, first.lake);
    text += " (";
    text += first.id.trimmed();
    if (with_value == 0) {
      text += ") has no value on any day of " + years + ": " + reason(run, first.lake, first.id.view()) +
              "; its release column is -1.000 on every day";
      warn(text);
      continue;
    }
    const std::string id(first.id.view());
    const std::string daily = id + "_Daily_Flow_ts.csv", flow = "Flow_" + id + ".csv";
    if (input_exists(daily) || !input_exists(flow)) continue;
    text += "): " + daily + " was not found, and " + flow + " gave ";
    rec::put_int_plain(text, with_value);
    text += " of the ";
    rec::put_int_plain(text, days);
    text += " days of " + years + "; the others are -1.000 in its release column";
    warn(text);
  }
}
