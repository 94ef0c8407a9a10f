// Folder names beyond ASCII, as modellers' own folders are named: the downloads of a user folder
// with accents, and a folder in Inuktitut syllabics and Polish, which no Windows ANSI code page
// holds. The import of HYDAT, a web-service download and a date-per-line download into a set-up
// under such a folder, then the run there, must give the files the same work gives under plain
// ASCII names, and every message must name the paths as they were given, in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/e2e.h"

namespace fs = std::filesystem;

namespace {

fs::path from_utf8(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Every file under dir by its path below it, in UTF-8; the yearly files' creation date and the
// import record's times, what two runs may write differently, left out.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const bool record = e.path().filename() == "Tarnex_import.csv";
    std::string kept;
    for (const std::string& line : e2e::split_lines(e2e::read_file(e.path())))
      if (record)
        kept += line.substr(line.find(',')) + "\n";
      else if (line.rfind(":CreationDate", 0) != 0)
        kept += line + "\n";
    files[utf8(e.path().lexically_relative(dir))] = kept;
  }
  return files;
}

struct Work {
  e2e::Result hydat, fill, date_per_line, run;
  std::map<std::string, std::string> files;
};

// Copies the three downloads to downloads, makes a set-up at setup, imports them into it and runs
// it for 1999 and 2000 (HYDAT gives 05AA008 and 08MF005, the date-per-line download 04JD005, the
// web service 08MF005's recent days as its fill file).
Work import_and_run(const fs::path& downloads, const fs::path& setup) {
  const fs::path data = e2e::source_dir() / "tests" / "data";
  const fs::path wsc = setup / "resrl" / "WSC_data";
  fs::create_directories(downloads);
  fs::create_directories(wsc);
  fs::create_directories(setup / "level");
  fs::copy_file(data / "hydat" / "tinyhydat.sqlite3", downloads / "tinyhydat.sqlite3");
  fs::copy_file(data / "wateroffice" / "08MF005_flow_2023.csv", downloads / "08MF005_flow_2023.csv");
  fs::copy_file(data / "wsc" / "04JD005_Daily_Flow_ts.csv", downloads / "04JD005.csv");
  e2e::write_file(wsc / "lake_rules.csv",
                  "LONG,LAT,STA_NO,ID,C1,C2,C3,C4,C5,ELEV,DATUM,DEPTH\n"
                  "-114.4106,49.5973,1,05AA008,1,1,0,0,0,1300,1290,3\n"
                  "-121.4542,49.3860,2,08MF005,1,1,0,0,0,40,30,9\n"
                  "-100.9,50.0,3,04JD005,1,1,0,0,0,200,190,5\n");
  Work w;
  w.hydat = e2e::run_tarnex(wsc, "", {"import", utf8(downloads / "tinyhydat.sqlite3")});
  w.fill = e2e::run_tarnex(wsc, "", {"import", "--fill", utf8(downloads / "08MF005_flow_2023.csv")});
  w.date_per_line = e2e::run_tarnex(wsc, "", {"import", utf8(downloads / "04JD005.csv")});
  w.run = e2e::run_tarnex(wsc, "n\n1999\n2000\n1\n");
  w.files = files_under(setup);
  return w;
}

TEST(NamesBeyondAscii, ImportAndRunGiveTheFilesAndMessagesOfAsciiNames) {
  e2e::TempDir plain_dir;
  const fs::path plain_downloads = plain_dir.path / "downloads";
  const Work plain = import_and_run(plain_downloads, plain_dir.path / "setup");
  for (const e2e::Result* r : {&plain.hydat, &plain.fill, &plain.date_per_line, &plain.run})
    ASSERT_EQ(r->exit_code, 0) << r->out << r->err;
  // The three station files and the fill file were written, recorded, and the run read them all.
  EXPECT_EQ(plain.files.size(), 14u);
  ASSERT_EQ(plain.files.count("resrl/20000101_rel.tb0") + plain.files.count("resrl\\20000101_rel.tb0"), 1u);
  ASSERT_NE(plain.hydat.out.find(utf8(plain_downloads)), std::string::npos) << plain.hydat.out;

  const struct {
    const char* downloads;
    const char* setup;
  } cases[] = {
      {"H\u00e9l\u00e8ne/T\u00e9l\u00e9chargements", "H\u00e9l\u00e8ne/mod\u00e8le"},
      {"\u1403\u14c4\u1483\u144e\u1450\u1466/Za\u017c\u00f3\u0142\u0107",
       "\u1403\u14c4\u1483\u144e\u1450\u1466/Za\u017c\u00f3\u0142\u0107/\u03bb\u03af\u03bc\u03bd\u03b5\u03c2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downloads);
    e2e::TempDir dir;
    const fs::path downloads = (dir.path / from_utf8(c.downloads)).make_preferred();
    const Work named = import_and_run(downloads, (dir.path / from_utf8(c.setup)).make_preferred());
    const auto as_given = [&](const std::string& text) { return replaced(text, utf8(plain_downloads), utf8(downloads)); };
    for (const auto& [what, got, want] :
         {std::tuple{"HYDAT", &named.hydat, &plain.hydat}, std::tuple{"--fill", &named.fill, &plain.fill},
          std::tuple{"date per line", &named.date_per_line, &plain.date_per_line},
          std::tuple{"run", &named.run, &plain.run}}) {
      SCOPED_TRACE(what);
      EXPECT_EQ(got->exit_code, want->exit_code) << got->err;
      EXPECT_EQ(got->out, as_given(want->out));
      EXPECT_EQ(got->err, as_given(want->err));
    }
    // The record names the sources as they were given.
    std::map<std::string, std::string> want = plain.files;
    for (auto& [name, text] : want)
      if (name.ends_with("Tarnex_import.csv")) text = as_given(text);
    EXPECT_EQ(named.files, want);
  }
}

}  // namespace
