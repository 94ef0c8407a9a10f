/*
 * Takes the command from its arguments to its exit status: the options are parsed first, then
 * either the catalogue is searched or rows are added to a rules table. Both paths start by reading
 * the catalogue and put their results on the console, while notes and warnings go through report.
 * Each path returns 0 when it gets to its end; failures travel as exceptions to run_with_console.
 */
#include "import/stations.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_files.h"
#include "import/add_stations.h"
#include "import/catalogue.h"
#include "import/command_console.h"
#include "import/hydat.h"
#include "import/shown_text.h"
#include "import/station_list.h"
#include "import/stations_options.h"
#include "records/line_end.h"
#include "records/out_file.h"
#include "state/standard_error.h"

namespace {

void report(const std::string& text) { tell("tarnex: stations: " + text); }

// HYDAT's catalogue; an archive that cannot be opened is named with the folder -C gave, where it
// was looked for.
std::vector<CatalogueStation> catalogue_of(const StationsOptions& options) {
  int fd = -1;
  if (options.hydat != "-") {
    // The archive is opened and closed again just to fail early with a message that names the -C
    // folder; the catalogue reader is given the path, not this descriptor. The name "-" skips the
    // test and goes to the reader as it is.
    if (int err = host::open_read(options.hydat, fd); err != 0)
      throw rec::Failure(looked_for(options.hydat, options.directory) + ": cannot open: " + std::strerror(err));
    host::close(fd);
  }
  return read_hydat_catalogue(options.hydat, options.hydat);
}

int search(const StationsOptions& options, rec::OutFile& console) {
  const std::vector<CatalogueStation> catalogue = catalogue_of(options);
  StationQuery query;
  // The keys stand one for one in the order of options.ids, which the check for missing
  // identifiers at the end relies on.
  for (const std::string& id : options.ids) query.ids.push_back(station_key(id));
  query.words = name_words(options.name);
  query.province = options.province;
  query.near = options.near;
  query.latitude = options.latitude;
  query.longitude = options.longitude;
  query.km = options.km;
  const std::vector<Found> found = search_stations(catalogue, query);
  if (found.empty()) {
    // With --csv an empty search still writes the header, so a program reading the output finds
    // its columns.
    if (options.csv) console.records(station_csv_header(options.near));
    const std::string asked = search_shown(options);
    report("no station of " + options.hydat + " matches" + (asked.empty() ? "" : " " + asked));
    return 0;
  }
  console.records(options.csv ? station_csv(found, options.near) : station_table(found, options.near));
  // Identifiers asked for that the archive does not have at all (not those another option
  // left out).
  std::string missing;
  // The key is what is looked up, while the message shows the identifier as it was typed.
  for (std::size_t k = 0; k < options.ids.size(); ++k)
    if (find_station(catalogue, query.ids[k]) == nullptr) missing += (missing.empty() ? "" : ", ") + options.ids[k];
  if (!missing.empty()) report("not in " + options.hydat + ": " + missing);
  return 0;
}

int add(const StationsOptions& options, rec::OutFile& console) {
  // The archive first, so that the table is locked for moments only; from reading the table
  // to putting the new one in place, no other --add changes it.
  const std::vector<CatalogueStation> catalogue = catalogue_of(options);
  const std::string name = options.rules == 1 ? "lake_rules.csv" : "lake_rules_vantu.csv";
  FileLock lock;
  // The lock has to come before the read: rows another --add wrote between this read and the write
  // would be lost, as the new text is made from the bytes read here.
  lock_rules_table(name, lock);
  const RulesTable table = read_rules_table(name);
  std::vector<AddedRow> added;
  // The new text is complete in memory before the write starts, so a failure while it is made
  // leaves the table as it was.
  const std::string bytes = table_with_rows(table, options.ids, catalogue, options.hydat, added);
  write_rules_table(table.name, bytes);
  // Let go before the messages, which need only table and added, so that a slow console holds up
  // no other --add.
  lock.release();
  // Read as lines, and the rows added end alike.
  if (row_line_end(table.bytes) == "\r") report("warning: " + lone_cr_warning(table.name));

  std::string lines;
  std::string lakes;
  for (std::size_t k = 0; k < added.size(); ++k) {
    const AddedRow& a = added[k];
    lines += table.name + ", line " + std::to_string(a.line) + ": lake " + std::to_string(a.lake) + ", " +
             a.station->id + (a.station->name.empty() ? "" : " " + a.station->name) + ", longitude ";
    rec::put_fixed_plain(lines, a.station->longitude, 4);
    lines += ", latitude ";
    rec::put_fixed_plain(lines, a.station->latitude, 4);
    lines += ", STA_NO " + std::to_string(a.sta_no);
    lines += rec::kLineEnd;
    // Lakes 7, 8 and 9 come out as "7, 8 and 9", and two lakes as "7 and 8": " and " goes before
    // the last one, a comma before those between.
    lakes += (k == 0 ? "" : k + 1 == added.size() ? " and " : ", ") + std::to_string(a.lake);
  }
  lines += table.name + (table.exists ? ": " : " made: ") + std::to_string(added.size()) +
           (added.size() == 1 ? " row" : " rows") +
           " added; fill in columns 5 to 12 (coefficients 1 to 5, initial elevation, datum, depth) before the run";
  lines += rec::kLineEnd;
  console.records(lines);
  // The list keeps the lakes it names, and no others.
  if (const std::string list = find_input("sub_basin_lakes.txt"); !list.empty())
    report("warning: " + list + " chooses the lakes the run writes: add " + (added.size() == 1 ? "lake " : "lakes ") +
           lakes + " to it for the run to write " + (added.size() == 1 ? "it" : "them"));
  return 0;
}

}  // namespace

int run_stations(std::span<const std::string_view> args, std::string_view directory) {
  StationsOptions options;
  options.directory = directory;
  std::string problem;
  // A refused command line ends here, before the archive or the table is touched.
  if (!parse_stations_options(args, options, problem)) {
    report(problem + "; " + std::string(kStationsUsage));
    return 2;
  }
  return run_with_console(false, report, [&](rec::OutFile& console) {
    return options.add ? add(options, console) : search(options, console);
  });
}
