#include "import/import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_files.h"
#include "import/command_console.h"
#include "import/csv_source.h"
#include "import/hydat.h"
#include "import/import_options.h"
#include "import/import_record.h"
#include "import/import_report.h"
#include "import/import_stations.h"
#include "import/shown_text.h"
#include "import/station_merge.h"
#include "import/station_writer.h"
#include "import/gathered_days.h"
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

// A file name with its ASCII letters in upper case: names that differ in letter case alone are
// one file on Windows, and the run finds either.
std::string folded(std::string_view name) {
  std::string text(name);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The folder's names by their folded form; of names that differ in letter case alone, the first
// in sorting order, as the run takes it.
std::map<std::string, std::string> listed_by_folded_name() {
  std::vector<std::string> entries = host::working_directory_names();
  std::sort(entries.begin(), entries.end());
  std::map<std::string, std::string> listed;
  for (std::string& entry : entries) listed.emplace(folded(entry), std::move(entry));
  return listed;
}

// Where a station file is: the file there under the name formed from the identifier, letter
// case aside, is the one kept or replaced, under its own name as the folder lists it, so that
// no second file of the station in other letter case is ever written, nor the one there renamed
// (on Windows a name in other letter case opens it too).
void find_there(StationFile& file, bool replace, const std::map<std::string, std::string>& listed) {
  const auto at = listed.find(folded(file.name));
  if (at == listed.end()) return;
  file.name = at->second;
  file.there = true;
  file.keep = !replace;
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
    stations.add({row.IDSTA, row.XSTA, row.YSTA, row.line});
  }
  // Nothing of the modeller's is lost: a station file that is there stays unless asked.
  const std::map<std::string, std::string> listed = listed_by_folded_name();
  for (Station& station : stations.all()) {
    find_there(station.daily, options.replace, listed);
    find_there(station.flow, options.replace, listed);
  }

  // Every source is looked at before any is read: one that cannot be read stops the import
  // before anything is written. A file is closed again, to be opened anew for its reading, so
  // that many sources hold no more than one open at a time; a stream stays open.
  std::vector<Source> given(options.sources.size());
  for (std::size_t k = 0; k < given.size(); ++k) {
    Source& source = given[k];
    source.name = options.sources[k];
    source.shown = source.name == "-" ? "standard input" : source.name;
    look_at(source, options.directory);
    if (!source.stream) source.records.reset();
  }
  // The sources in the order they are taken: HYDAT first, whatever the order given, then the
  // downloads in the order given. A source is known by its place in this order.
  std::vector<Source> sources;
  for (bool archive : {true, false})
    for (Source& source : given)
      if ((source.layout == StationLayout::sqlite) == archive) sources.push_back(std::move(source));
  std::vector<std::string> shown;
  MergeSettings settings;
  settings.fill = options.fill;
  for (const Source& source : sources) {
    shown.push_back(source.shown);
    settings.archive.push_back(source.layout == StationLayout::sqlite);
  }
  const bool hydat_given = !sources.empty() && settings.archive.front();

  // The downloads are read whole first, their days kept by station: HYDAT's days then come
  // station by station, and each station's files are made in one pass over all its days.
  GatheredDays gathered(stations);
  for (std::size_t k = 0; k < sources.size(); ++k) {
    Source& source = sources[k];
    if (settings.archive[k]) continue;
    // The layout the reading goes by is told from its own first bytes: a file opened anew is
    // looked at again, and one that changed meanwhile is not read as what it was.
    const StationLayout looked = source.layout;
    look_at(source, options.directory);
    if (source.layout != looked)
      throw rec::Failure(source.shown + ": changed while the import ran (its layout is another): import again");
    read_csv_records(*source.records, source.shown, source.layout, static_cast<int>(k), stations, gathered);
    source.records.reset();
  }
  std::vector<RecordedSource> recorded(sources.size());
  for (std::size_t k = 0; k < sources.size(); ++k) recorded[k] = {sources[k].shown, settings.archive[k], {}};
  std::vector<HydatSource> archives;
  for (std::size_t k = 0; k < sources.size() && settings.archive[k]; ++k) {
    HydatSource& hydat = archives.emplace_back(sources[k].name, sources[k].shown, static_cast<int>(k), stations);
    const HydatVersion& version = recorded[k].version = hydat.version();
    console.records(sources[k].shown + ": HYDAT" +
                    (version.known ? ", version " + version.version + " of " + version.date : "") +
                    std::string(rec::kLineEnd));
    hydat.names_and_locations();
  }

  StationWriter daily(false), flow(true);
  std::vector<bool> made(stations.all().size(), false);
  const auto make_files = [&](Station& station, std::vector<SourceDays>& days) {
    for (GatheredDays::Stream& stream : gathered.of(station)) days.push_back({GatheredDays::source_of(stream), &stream});
    merge_station(station, days, settings, daily, flow);
    gathered.release(station);
    made[static_cast<std::size_t>(&station - stations.all().data())] = true;
  };
  // HYDAT's stations come by key from each archive: a station's rows from all of them at once.
  std::vector<Station*> next(archives.size());
  for (std::size_t a = 0; a < archives.size(); ++a) next[a] = archives[a].next_station();
  for (;;) {
    Station* station = nullptr;
    for (Station* s : next)
      if (s != nullptr && (station == nullptr || s->key < station->key)) station = s;
    if (station == nullptr) break;
    std::vector<SourceDays> days;
    for (std::size_t a = 0; a < archives.size(); ++a)
      if (next[a] == station) days.push_back({static_cast<int>(a), &archives[a]});
    make_files(*station, days);
    for (std::size_t a = 0; a < archives.size(); ++a)
      if (next[a] == station) next[a] = archives[a].next_station();
  }
  for (Station& station : stations.all())
    if (!made[static_cast<std::size_t>(&station - stations.all().data())]) {
      std::vector<SourceDays> days;
      make_files(station, days);
    }
  for (HydatSource& hydat : archives) hydat.levels();

  // Every source read: the files go in place, each station reported as it is done, and each file
  // written gets its row in the record. The record is opened first: one that cannot be written
  // stops the import before any file changes.
  ImportRecord record;
  for (const Station& station : stations.all())
    if (station.daily.written || station.flow.written) {
      record.open();
      break;
    }
  const std::string when = record_time(host::local_time(std::time(nullptr)));
  DirectoryChanges changes;
  ImportTally tally;
  std::vector<const Station*> missing;
  bool refused = false;
  try {
    for (Station& station : stations.all()) {
      for (StationFile* file : {&station.daily, &station.flow})
        if (file->written) {
          file->file.put_in_place(&changes);
          record.add(import_record_row(when, station, *file, recorded));
        }
      console.records(station_line(station, shown, options.fill, tally));
      for (const std::string& w : station_warnings(station, table, shown, options.fill, hydat_given))
        report("warning: " + w);
      if (!station.refused.empty()) {
        report(station_where(station, table) + ": " + station.refused);
        refused = true;
      }
      if (!has_flows(station) && !has_levels(station)) missing.push_back(&station);
    }
    changes.sync();
  } catch (const rec::Failure&) {
    // The files already in place keep their rows.
    try {
      record.write();
    } catch (const rec::Failure& failure) {
      report(failure.what());
    }
    throw;
  }
  record.write();
  // Downloads hold the stations chosen when downloading: the table's others are summed up in
  // one warning rather than one each.
  if (!hydat_given)
    if (const std::string w = missing_stations_warning(missing, table); !w.empty()) report("warning: " + w);
  console.records(tally_line(tally, table));
  return refused ? 2 : 0;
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
