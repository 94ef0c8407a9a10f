#include "import/import.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_files.h"
#include "import/command_console.h"
#include "import/csv_source.h"
#include "import/hydat.h"
#include "import/import_options.h"
#include "import/import_report.h"
#include "import/import_stations.h"
#include "import/shown_text.h"
#include "import/station_writer.h"
#include "lakes/rules_rows.h"
#include "records/line_end.h"
#include "records/out_file.h"
#include "records/durable_file.h"
#include "state/standard_error.h"
#include "stations/station_layout.h"

namespace {

void report(const std::string& text) { tell("tarnex: import: " + text); }

constexpr std::string_view kLayoutsRead =
    "tarnex import reads a HYDAT database, a web-service download (ID,Date,Parameter,Value,Symbol) and the "
    "historical downloads, a date per line (ID,PARAM,Date,Value,SYM) or month columns "
    "(ID,PARAM,TYPE,YEAR,DD,Jan,SYM,...)";

// A source and its layout, told from the first bytes of the reading that then goes on: a pipe,
// a process substitution or standard input gives its bytes once.
struct Source {
  std::string name;     // as given; "-" is standard input
  std::string shown;    // how messages call it
  bool stream = false;  // its bytes come once: kept open from the first look to the reading
  StationLayout layout = StationLayout::unknown;
  std::unique_ptr<rec::FileRecords> records;  // open while looked at or read
};

// A source's name with the folder -C gave when the name is relative to it: where it was
// looked for.
std::string looked_for(const std::string& name, const std::string& directory) {
  const bool absolute = name.starts_with('/') || name.starts_with('\\') ||
                        (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') ||
                                                                (name[0] >= 'a' && name[0] <= 'z')));
  return directory.empty() || absolute ? name : name + " in '" + directory + "'";
}

// Opens the source, unless it is open, and tells its layout from its first bytes, which stay
// read for the reading. Throws rec::Failure for one that cannot be opened or read, that the
// import does not read, or that is HYDAT given as a stream.
void look_at(Source& source, const std::string& directory) {
  if (!source.records) {
    source.records = std::make_unique<rec::FileRecords>();
    if (source.name == "-") {
      source.stream = true;
      source.records->attach(host::kStandardInput, source.shown, false);
    } else {
      int fd = -1;
      if (int err = host::open_read(source.name, fd); err != 0)
        throw rec::Failure(looked_for(source.name, directory) + ": cannot open: " + std::strerror(err));
      source.stream = !host::is_disk_file(fd);
      source.records->attach(fd, source.shown, true);
    }
  }
  rec::FileRecords& records = *source.records;
  if (!records.read_ahead(kLayoutBytes) && records.buffered().size() < kLayoutBytes) {
    // A read failed within the first bytes: the error comes after the records before it.
    std::string_view record;
    int got = 1;
    while (got == 1) got = records.next(record);
    if (got != 0) throw rec::Failure(source.shown + ": cannot read: " + std::strerror(got));
  }
  source.layout = recognise_layout(records.buffered()).layout;
  switch (source.layout) {
    case StationLayout::sqlite:
      if (source.stream) throw rec::Failure(source.shown + ": " + std::string(kHydatNotAStream));
      return;
    case StationLayout::web_service:
    case StationLayout::daily_export:
    case StationLayout::month_columns:
      return;
    case StationLayout::unknown:
      throw rec::Failure(source.shown + ": not a layout tarnex import reads: no header of one within its first " +
                         std::to_string(kHeaderLines) + " lines; " + std::string(kLayoutsRead));
    case StationLayout::flow_file:
      throw rec::Failure(source.shown +
                         ": not a layout tarnex import reads: a Flow_ file (ID,Date,Flow), which the run "
                         "reads as it is; " +
                         std::string(kLayoutsRead));
    case StationLayout::utf16:
      break;
  }
  throw rec::Failure(source.shown + ": not a layout tarnex import reads: UTF-16 text (save it as UTF-8 first); " +
                     std::string(kLayoutsRead));
}

// The warning for a row whose identifier cannot name a file in the folder, or empty.
std::string unplain_identifier(const RulesRow& row, const std::string& table) {
  const int c = unplain_character(row.IDSTA.view());
  if (c < 0) return {};
  std::string held = c < 0x20 || c == 0x7F ? "a control character" : "'" + std::string(1, static_cast<char>(c)) + "'";
  return blank_controls(row.IDSTA.trimmed()) + " (" + table + ", line " + std::to_string(row.line) +
         "): an identifier holding " + held +
         " names no plain file in this folder (a station file's name holds none of / \\ : * ? < > | \" nor a "
         "control character): nothing imported for its lake";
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
      report(looked_for(table, options.directory) + ": " + problem.cause);
    return 2;
  }
  for (const std::string& w : table_warnings) report("warning: " + w);

  StationSet stations;
  for (const RulesRow& row : rows) {
    if (row.cleared) continue;  // a row cleared rather than deleted names no station
    // A name such as ../05AB_Daily_Flow_ts.csv would write outside the folder, over a file
    // there, and C:05AB names a drive on Windows: such a row's lake gets nothing.
    if (const std::string w = unplain_identifier(row, table); !w.empty()) {
      report("warning: " + w);
      continue;
    }
    stations.add({row.IDSTA, row.XSTA, row.YSTA, row.line}, options.fill);
  }
  // Nothing of the modeller's is lost: a station file that is there stays unless asked.
  for (Station& station : stations.all()) {
    station.there = find_input(station.file_name);
    station.keep = !options.replace && !station.there.empty();
  }

  // Every source is looked at before any is read: one that cannot be read stops the import
  // before anything is written. A file is closed again, to be opened anew for its reading, so
  // that many sources hold no more than one open at a time; a stream stays open.
  std::vector<Source> sources(options.sources.size());
  std::vector<std::string> shown;
  bool hydat_given = false;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    Source& source = sources[k];
    source.name = options.sources[k];
    source.shown = source.name == "-" ? "standard input" : source.name;
    look_at(source, options.directory);
    if (!source.stream) source.records.reset();
    shown.push_back(source.shown);
    hydat_given = hydat_given || source.layout == StationLayout::sqlite;
  }
  StationWriter writer(options.fill);
  for (std::size_t k = 0; k < sources.size(); ++k) {
    Source& source = sources[k];
    if (source.layout == StationLayout::sqlite) {
      const std::string version = read_hydat(source.name, source.shown, static_cast<int>(k), stations, writer);
      console.records(source.shown + ": HYDAT" + (version.empty() ? "" : ", " + version) +
                      std::string(rec::kLineEnd));
    } else {
      // The layout the reading goes by is told from its own first bytes: a file opened anew is
      // looked at again, and one that changed meanwhile is not read as what it was.
      const StationLayout looked = source.layout;
      look_at(source, options.directory);
      if (source.layout != looked)
        throw rec::Failure(source.shown + ": changed while the import ran (its layout is another): import again");
      read_csv_records(*source.records, source.shown, source.layout, static_cast<int>(k), stations, writer);
      source.records.reset();
    }
  }

  // Every source read: the files go in place, each station reported as it is done.
  DirectoryChanges changes;
  ImportTally tally;
  std::vector<const Station*> missing;
  for (Station& station : stations.all()) {
    if (!station.keep && station.source >= 0) station.file.put_in_place(&changes);
    console.records(station_line(station, shown, tally));
    for (const std::string& w : station_warnings(station, table, shown, hydat_given)) report("warning: " + w);
    if (station.source < 0 && !station.levels) missing.push_back(&station);
  }
  changes.sync();
  // Downloads hold the stations chosen when downloading: the table's others are summed up in
  // one warning rather than one each.
  if (!hydat_given)
    if (const std::string w = missing_stations_warning(missing, table); !w.empty()) report("warning: " + w);
  console.records(tally_line(tally, table));
  return 0;
}

}  // namespace

int run_import(std::span<const std::string_view> args, std::string_view directory) {
  ImportOptions options;
  options.directory = directory;
  std::string problem;
  if (!parse_import_options(args, options, problem)) {
    report(problem + "; " + std::string(kImportUsage));
    return 2;
  }
  return run_with_console(true, report, [&](rec::OutFile& console) { return import_files(options, console); });
}

std::string_view import_sqlite_version() { return sqlite_version(); }
