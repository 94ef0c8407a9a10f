#include "import/import.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_files.h"
#include "import/csv_source.h"
#include "import/hydat.h"
#include "import/import_options.h"
#include "import/import_report.h"
#include "import/import_stations.h"
#include "import/station_writer.h"
#include "lakes/rules_rows.h"
#include "records/line_end.h"
#include "records/out_file.h"
#include "records/durable_file.h"
#include "stations/station_layout.h"

namespace {

void report(const std::string& text) { host::write_text(host::kStandardError, "tarnex: import: " + text + "\n"); }

constexpr std::string_view kLayoutsRead =
    "tarnex import reads a HYDAT database, a web-service download (ID,Date,Parameter,Value,Symbol) and the "
    "historical downloads, a date per line (ID,PARAM,Date,Value,SYM) or month columns "
    "(ID,PARAM,TYPE,YEAR,DD,Jan,SYM,...)";

// The layout of a source, told from its first bytes. Throws rec::Failure for one that cannot be
// opened or that the import does not read.
StationLayout layout_of(const std::string& source) {
  int fd = -1;
  if (int err = host::open_read(source, fd); err != 0)
    throw rec::Failure(source + ": cannot open: " + std::strerror(err));
  std::string head(kLayoutBytes, '\0');
  std::size_t have = 0;
  int err = 0;
  for (std::size_t got = 1; err == 0 && got > 0 && have < head.size(); have += got)
    err = host::read(fd, head.data() + have, head.size() - have, got);
  host::close(fd);
  if (err != 0) throw rec::Failure(source + ": cannot read: " + std::strerror(err));
  head.resize(have);
  const StationLayout layout = recognise_layout(head).layout;
  switch (layout) {
    case StationLayout::sqlite:
    case StationLayout::web_service:
    case StationLayout::daily_export:
    case StationLayout::month_columns:
      return layout;
    case StationLayout::unknown:
      throw rec::Failure(source + ": not a layout tarnex import reads: no header of one within its first " +
                         std::to_string(kHeaderLines) + " lines; " + std::string(kLayoutsRead));
    case StationLayout::flow_file:
      throw rec::Failure(source +
                         ": not a layout tarnex import reads: a Flow_ file (ID,Date,Flow), which the run "
                         "reads as it is; " +
                         std::string(kLayoutsRead));
    case StationLayout::utf16:
      break;
  }
  throw rec::Failure(source + ": not a layout tarnex import reads: UTF-16 text (save it as UTF-8 first); " +
                     std::string(kLayoutsRead));
}

int import_files(const ImportOptions& options, rec::OutFile& console) {
  const std::string table = options.rules == 1 ? "lake_rules.csv" : "lake_rules_vantu.csv";
  std::vector<RulesRow> rows;
  TableProblem problem;
  std::vector<std::string> table_warnings;
  if (!read_rules_rows(table, rows, problem, table_warnings)) {
    if (problem.line > 0)
      report(table + ", line " + std::to_string(problem.line) + ": \"" + problem.text + "\": " + problem.cause);
    else
      report(table + ": " + problem.cause);
    return 2;
  }
  for (const std::string& w : table_warnings) report("warning: " + w);

  StationSet stations;
  for (const RulesRow& row : rows) stations.add({row.IDSTA, row.XSTA, row.YSTA, row.line}, options.fill);
  // Nothing of the modeller's is lost: a station file that is there stays unless asked.
  for (Station& station : stations.all()) {
    station.there = find_input(station.file_name);
    station.keep = !options.replace && !station.there.empty();
  }

  std::vector<StationLayout> layouts;
  for (const std::string& source : options.sources) layouts.push_back(layout_of(source));
  StationWriter writer(options.fill);
  for (std::size_t k = 0; k < options.sources.size(); ++k) {
    const std::string& source = options.sources[k];
    if (layouts[k] == StationLayout::sqlite) {
      const std::string version = read_hydat(source, source, static_cast<int>(k), stations, writer);
      console.records(source + ": HYDAT" + (version.empty() ? "" : ", " + version) + std::string(rec::kLineEnd));
    } else {
      read_csv_source(source, source, layouts[k], static_cast<int>(k), stations, writer);
    }
  }

  // Every source read: the files go in place, each station reported as it is done.
  DirectoryChanges changes;
  ImportTally tally;
  for (Station& station : stations.all()) {
    if (!station.keep && station.source >= 0) station.file.put_in_place(&changes);
    console.records(station_line(station, options.sources, tally));
    for (const std::string& w : station_warnings(station, table)) report("warning: " + w);
  }
  changes.sync();
  console.records(tally_line(tally, table));
  return 0;
}

}  // namespace

int run_import(std::span<const std::string_view> args) {
  ImportOptions options;
  std::string problem;
  if (!parse_import_options(args, options, problem)) {
    report(problem + "; " + std::string(kImportUsage));
    return 2;
  }
  rec::OutFile console;
  console.attach(host::kStandardOutput, "standard output", false);
  console.set_line_buffered(true);
  try {
    const int status = import_files(options, console);
    console.flush();
    return status;
  } catch (const rec::Failure& e) {
    try {
      console.flush();
    } catch (const rec::Failure&) {
    }
    report(e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    report("out of memory");
    return 2;
  }
}

std::string_view import_sqlite_version() { return sqlite_version(); }
