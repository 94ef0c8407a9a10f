// What the import leaves of each day's symbol and of itself: the symbols of a download, whatever
// text they hold, in the station files as the run then reads them (its gap report counting them
// as the import's console and record do, its values, log and console as without them); and
// Tarnex_import.csv, made with its header, appended to by each import that writes a file, never
// rewritten.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = e2e::source_dir() / "tests" / "data";
const std::string kWebHeader = "\xEF\xBB\xBF ID,Date,Parameter/Param\xC3\xA8tre,Value/Valeur,Symbol/Symbole\r\n";
const std::string kDischarge = "discharge/d\u00e9bit";
const std::string kRecordHeader =
    "when,file,station,source,hydat_version,hydat_date,first_day,last_day,days_with_value,estimated,partial_day,ice,"
    "dry,other_symbol";

std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : row) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

std::vector<std::string> lines_of(const fs::path& file, std::string_view end = "\r\n") {
  return e2e::split_lines(e2e::read_file(file), end);
}

// The lines of a text file without the yearly files' creation date.
std::string without_creation_date(const fs::path& file) {
  std::string kept;
  for (const std::string& line : e2e::split_lines(e2e::read_file(file)))
    if (line.rfind(":CreationDate", 0) != 0) kept += line + "\n";
  return kept;
}

// Symbols as a download may hold them, one a day from 2004-01-01 on, with the kind the run is
// to count each as: the letters of HYDAT's DATA_SYMBOLS in any letter case, blanks or quotes
// around them; and texts that would split the run's list item, or end it, where the file holds
// them as they are: a blank, '-' (the Flow_ pass makes it a comma), '/' (the daily pass makes it
// a comma, and ends a list), a lone quote, a quoted text that a comma cut, a tab, bytes beyond
// ASCII.
struct Symbol {
  std::string text;
  int kind;  // 0 none, then estimated, partial day, ice, dry, other
};
const Symbol kSymbols[] = {
    {"E", 1}, {"e", 1},   {" B ", 3}, {"'A'", 2},  {"\"D\"", 4}, {"S", 5},         {"E B", 5},   {"E-1", 5}, {"E/B", 5},
    {"B-", 5}, {"'", 5},  {"\"E", 5}, {"-", 5},    {"/", 5},     {"\xC3\x89", 5}, {"E\tB", 5}, {"", 0},    {"  ", 0},
};

// A download of 08MF005 with a day of each symbol, and a day without a value.
std::string symbols_download() {
  std::string csv = kWebHeader;
  int day = 1;
  for (const Symbol& s : kSymbols) {
    const std::string date = "2004-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    csv += "08MF005," + date + "," + kDischarge + "," + std::to_string(day) + ".25," + s.text + "\r\n";
    ++day;
  }
  return csv + "08MF005,2004-02-01," + kDischarge + ",,E\r\n";
}

// Every text that the run writes for a set-up, but the creation dates and the gap report's
// symbol columns.
struct RunOutput {
  std::string console, log, release, elevation, gaps;
};
RunOutput run_2004(const e2e::StationData& s) {
  const e2e::Result r = e2e::run_tarnex(s.wsc, "n\n2004\n2004\n1\n");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  RunOutput out{r.out, e2e::read_file(s.wsc / "Tarnex_info.txt"),
                without_creation_date(s.dir.path / "resrl" / "20040101_rel.tb0"),
                without_creation_date(s.dir.path / "level" / "20040101_ill.pt2"), ""};
  for (const std::string& row : e2e::split_lines(e2e::read_file(s.wsc / "Tarnex_gaps.csv"))) {
    const std::vector<std::string> f = fields(row);
    for (std::size_t k = 0; k < 11 && k < f.size(); ++k) out.gaps += f[k] + ",";
    out.gaps += "\n";
  }
  return out;
}

// The gap report's estimated, partial_day, ice, dry and other_symbol of its one row.
std::string gap_symbol_counts(const e2e::StationData& s) {
  const std::vector<std::string> rows = e2e::split_lines(e2e::read_file(s.wsc / "Tarnex_gaps.csv"));
  EXPECT_EQ(rows.size(), 2u);
  if (rows.size() != 2) return {};
  const std::vector<std::string> f = fields(rows[1]);
  return f[11] + "," + f[12] + "," + f[13] + "," + f[14] + "," + f[15];
}

// Each symbol of the download, written as the station file's last field (--fill: the Flow_
// file's fourth, else the daily file's fifth), is counted alike by the import's console, its
// record and the run's gap report; the file holds none of the characters that end or split a
// list item; and the run's release values, log and console are those of the same file without
// the field.
TEST(ImportSymbols, EverySymbolCountedAlikeAndNoValueMisread) {
  std::array<int, 6> kinds{};
  for (const Symbol& s : kSymbols) ++kinds[static_cast<std::size_t>(s.kind)];
  const std::string counts = std::to_string(kinds[1]) + "," + std::to_string(kinds[2]) + "," +
                             std::to_string(kinds[3]) + "," + std::to_string(kinds[4]) + "," +
                             std::to_string(kinds[5]);
  const std::string console = "08MF005: 2004-01-01 to 2004-01-18, 18 days with a value (2 estimated, 1 partial day, "
                              "1 ice, 1 dry, 11 with another symbol), from symbols.csv: written ";
  ASSERT_EQ(counts, "2,1,1,1,11");
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "--fill" : "daily file");
    e2e::StationData s("-121.4542,49.3860,1,08MF005,1,1,0,0,0,40,30,9\n");
    e2e::write_file(s.wsc / "symbols.csv", symbols_download());
    std::vector<std::string> args = {"import", "symbols.csv"};
    if (fill) args.insert(args.begin() + 1, "--fill");
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string name = fill ? "Flow_08MF005.csv" : "08MF005_Daily_Flow_ts.csv";
    EXPECT_NE(e2e::lf_text(r.out).find(console + name + "\n"), std::string::npos) << r.out;
    const std::vector<std::string> record = lines_of(s.wsc / "Tarnex_import.csv", rec::kLineEnd);
    ASSERT_EQ(record.size(), 2u);
    EXPECT_TRUE(record[1].ends_with(",2004-01-01,2004-01-18,18," + counts)) << record[1];

    // The symbol is one plain list item after the value; the lines are as the layout says.
    const std::vector<std::string> lines = lines_of(s.wsc / name);
    ASSERT_EQ(lines.size(), 1u + std::size(kSymbols));
    EXPECT_EQ(lines[0], fill ? "ID,Date,Flow,SYM" : " ID,PARAM,Date,Flow,SYM");
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const std::vector<std::string> f = fields(lines[k]);
      ASSERT_EQ(f.size(), fill ? 4u : 5u) << lines[k];
      EXPECT_EQ(f[fill ? 2 : 3], std::to_string(k) + ".25");
      EXPECT_EQ(f.back().find_first_of(" ,/-'\"\t"), std::string::npos) << lines[k];
      EXPECT_EQ(f.back().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._+#"),
                std::string::npos)
          << lines[k];
    }

    const RunOutput with = run_2004(s);
    EXPECT_EQ(gap_symbol_counts(s), counts);
    // The same file without its symbol field.
    std::string plain;
    for (const std::string& line : lines) plain += line.substr(0, line.rfind(',')) + "\r\n";
    e2e::write_file(s.wsc / name, plain);
    const RunOutput without = run_2004(s);
    EXPECT_EQ(gap_symbol_counts(s), "0,0,0,0,0");
    EXPECT_EQ(with.console, without.console);
    EXPECT_EQ(with.log, without.log);
    EXPECT_EQ(with.release, without.release);
    EXPECT_EQ(with.elevation, without.elevation);
    EXPECT_EQ(with.gaps, without.gaps);
    const std::string blanks(20, ' ');
    EXPECT_NE(with.release.find("\n" + blanks + "       1.250\n" + blanks + "       2.250\n"), std::string::npos)
        << with.release;
  }
}

// The first import makes the record with its header and one row per file written: the
// archive's files with HYDAT's version and date and the archive's counts by symbol. A second
// import appends the row of its Flow_ file, the earlier rows left byte for byte; an import that
// writes no file (its files kept, or left as they were by --replace) adds no row.
TEST(ImportRecord, MadeThenAppendedWithTheArchivesVersion) {
  e2e::StationData s("-121.4542,49.3860,1,08MF005,1,1,0,0,0,40,30,9\n-108.7408,49.5800,2,05HD008,1,1,0,0,0,900,895,2\n"
                     "-100.0000,55.0000,3,05ZZ999,1,1,0,0,0,300,290,5\n");
  const fs::path hydat = kData / "hydat" / "tinyhydat.sqlite3";
  fs::copy_file(hydat, s.wsc / "tinyhydat.sqlite3");
  fs::copy_file(kData / "wateroffice" / "08MF005_flow_2023.csv", s.wsc / "08MF005_flow_2023.csv");
  ASSERT_EQ(e2e::run_tarnex(s.wsc, "", {"import", "tinyhydat.sqlite3"}).exit_code, 0);

  const std::string first = e2e::read_file(s.wsc / "Tarnex_import.csv");
  const std::vector<std::string> rows = e2e::split_lines(first);
  ASSERT_EQ(rows.size(), 3u) << first;
  EXPECT_EQ(rows[0], kRecordHeader);
  const char* ids[] = {"08MF005", "05HD008"};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(ids[k]);
    const std::map<int, e2e::HydatDay> days = e2e::hydat_flows(hydat, ids[k]);
    std::map<std::string, int> by;
    for (const auto& [date, day] : days) ++by[day.symbol];
    const auto date = [](int d) {
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
      return std::string(text);
    };
    const std::vector<std::string> f = fields(rows[1 + k]);
    ASSERT_EQ(f.size(), 14u) << rows[1 + k];
    EXPECT_EQ(f[0].size(), 19u) << f[0];  // yyyy-mm-dd hh:mm:ss
    EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.end()),
              (std::vector<std::string>{std::string(ids[k]) + "_Daily_Flow_ts.csv", ids[k], "tinyhydat.sqlite3", "1.0",
                                        "2022-07-21 08:22:43.999", date(days.begin()->first),
                                        date(days.rbegin()->first), std::to_string(days.size()), std::to_string(by["E"]),
                                        std::to_string(by["A"]), std::to_string(by["B"]), std::to_string(by["D"]),
                                        std::to_string(days.size() - by["E"] - by["A"] - by["B"] - by["D"] - by[""])}));
  }
  EXPECT_EQ(fields(rows[1])[9], "508");  // 08MF005's estimated days, as the issue counts them

  const e2e::Result fill = e2e::run_tarnex(s.wsc, "", {"import", "--fill", "08MF005_flow_2023.csv"});
  ASSERT_EQ(fill.exit_code, 0) << fill.err;
  const std::string second = e2e::read_file(s.wsc / "Tarnex_import.csv");
  ASSERT_TRUE(second.starts_with(first));
  const std::vector<std::string> added = e2e::split_lines(second.substr(first.size()));
  ASSERT_EQ(added.size(), 1u) << second;
  const std::vector<std::string> f = fields(added[0]);
  EXPECT_EQ(std::vector<std::string>(f.begin() + 1, f.end()),
            (std::vector<std::string>{"Flow_08MF005.csv", "08MF005", "08MF005_flow_2023.csv", "", "", "2023-01-01",
                                      "2023-12-31", "365", "4", "0", "0", "0", "0"}));

  // Kept, and refused by --replace (the download alone would lose the archive's days).
  EXPECT_EQ(e2e::run_tarnex(s.wsc, "", {"import", "tinyhydat.sqlite3", "08MF005_flow_2023.csv"}).exit_code, 0);
  EXPECT_EQ(e2e::run_tarnex(s.wsc, "", {"import", "--replace", "08MF005_flow_2023.csv"}).exit_code, 2);
  EXPECT_EQ(e2e::read_file(s.wsc / "Tarnex_import.csv"), second);
}

// The rows go after what the file holds, never joined to its last line: one saved without a line
// end (by an editor, or an import stopped in the middle of its write) gets one first; the rows
// end as the file's first line does; an empty file gets the header. A record that cannot be
// written stops the import before any station file changes.
TEST(ImportRecord, AppendedAfterWhatTheFileHolds) {
  const std::string row = "2020-01-01 00:00:00,08MF005_Daily_Flow_ts.csv,08MF005,old.csv,,,2023-01-01,2023-01-01,1,0,0,0,0,0";
  const std::string added = ",08MF005_Daily_Flow_ts.csv,08MF005,day.csv,,,2023-01-01,2023-01-02,2,1,0,0,0,0";
  struct Case {
    const char* what;
    std::string there;
    std::string before;  // what goes before the new row: the file there and what the import adds first
    std::string end;
  } cases[] = {
      {"CR LF, the last row without its end", kRecordHeader + "\r\n" + row, kRecordHeader + "\r\n" + row + "\r\n",
       "\r\n"},
      {"LF", kRecordHeader + "\n" + row + "\n", kRecordHeader + "\n" + row + "\n", "\n"},
      {"a row cut short", kRecordHeader + "\n" + row + "\n2021-01-01 00:0",
       kRecordHeader + "\n" + row + "\n2021-01-01 00:0\n", "\n"},
      {"empty", "", kRecordHeader + std::string(rec::kLineEnd), std::string(rec::kLineEnd)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::StationData s("-121.4542,49.3860,1,08MF005,1,1,0,0,0,40,30,9\n");
    e2e::write_file(s.wsc / "day.csv", kWebHeader + "08MF005,2023-01-01," + kDischarge + ",5,E\r\n08MF005,2023-01-02," +
                                           kDischarge + ",6,\r\n");
    e2e::write_file(s.wsc / "Tarnex_import.csv", c.there);
    const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "day.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string record = e2e::read_file(s.wsc / "Tarnex_import.csv");
    ASSERT_TRUE(record.starts_with(c.before)) << record;
    const std::string rest = record.substr(c.before.size());
    EXPECT_EQ(rest.substr(rest.find(',')), added + c.end);
  }

  e2e::StationData s("-121.4542,49.3860,1,08MF005,1,1,0,0,0,40,30,9\n");
  e2e::write_file(s.wsc / "day.csv", kWebHeader + "08MF005,2023-01-01," + kDischarge + ",5,\r\n");
  fs::create_directory(s.wsc / "Tarnex_import.csv");
  const e2e::Result r = e2e::run_tarnex(s.wsc, "", {"import", "day.csv"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: import: cannot write Tarnex_import.csv: Is a directory; no station file was changed\n");
  EXPECT_EQ(e2e::names_in(s.wsc), (std::set<std::string>{"lake_rules.csv", "day.csv", "Tarnex_import.csv"}));
}

}  // namespace
