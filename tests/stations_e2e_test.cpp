// tarnex stations on the real binary: searches of an archive made here (names with accents and in
// mixed case, a station without a location, daily tables that fail when read, so that a search
// that touched them would fail), rows added to new and existing rules tables byte for byte,
// refusals that change nothing, and the run and the import over rows that --add wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "records/durable_file.h"
#include "support/e2e.h"
#include "support/import.h"

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "LONG,LAT,STA_NO,ID,COEFF1,COEFF2,COEFF3,COEFF4,COEFF5,INIT_ELEV,DATUM,DEPTH";
// HYDAT's catalogue table, as the archives made here create it.
const std::string kStationsTable =
    "CREATE TABLE STATIONS (STATION_NUMBER TEXT, STATION_NAME TEXT, PROV_TERR_STATE_LOC TEXT, REGIONAL_OFFICE_ID "
    "TEXT, HYD_STATUS TEXT, SED_STATUS TEXT, LATITUDE REAL, LONGITUDE REAL, DRAINAGE_AREA_GROSS REAL, "
    "DRAINAGE_AREA_EFFECT REAL);\n";

// The catalogue of a small archive. Its daily tables are views of a table that is not there:
// reading them fails, so a search or --add that read them would fail too. With flows, DLY_FLOWS
// is a real table holding days of 05OJ010, for the run after an import.
std::string archive(bool flows) {
  std::string sql =
      kStationsTable +
      "INSERT INTO STATIONS VALUES\n"
      " ('02OB011', 'RIVI\u00c8RE L''ASSOMPTION \u00c0 JOLIETTE', 'QC', '6', 'A', NULL, 46.03, -73.43, 1340, NULL),\n"
      " ('02OA003', 'RIVI\u00c8RE ROUGE PR\u00c8S DE LACHUTE', 'QC', '6', 'D', NULL, 45.65, -74.33, 5490.5, NULL),\n"
      " ('02LB005', 'Rivi\u00e8re du Li\u00e8vre \u00e0 Notre-Dame-du-Laus', 'QC', '6', 'A', NULL, 46.07, -75.62, NULL, "
      "NULL),\n"
      " ('02PJ030', 'RUISSEAU DU SACR\u00c9-C\u0152UR', 'QC', '6', 'A', NULL, 46.5, -71.25, 12.3, NULL),\n"
      " ('05OJ010', 'LAC DU BONNET NEAR LAC DU BONNET', 'MB', '7', 'A', NULL, 50.2667, -96.0667, 135000, NULL),\n"
      " ('05MJ001', 'ASSINIBOINE RIVER AT HEADINGLEY', 'MB', '7', 'A', NULL, 49.8694, -97.4006, 162000, NULL),\n"
      " ('05OC001', 'RED RIVER AT EMERSON', 'MB', '7', 'A', NULL, 49.0083, -97.2111, 104000, NULL),\n"
      " ('06AA001', 'LAC \u00ceLE-\u00c0-LA-CROSSE', 'SK', '8', 'D', NULL, 55.45, -107.88, NULL, NULL),\n"
      " ('09ZZ001', 'NOWHERE CREEK', 'YT', '9', 'D', NULL, NULL, NULL, NULL, NULL);\n"
      "CREATE TABLE STN_DATA_RANGE (STATION_NUMBER TEXT, DATA_TYPE TEXT, SED_DATA_TYPE TEXT, YEAR_FROM INTEGER, "
      "YEAR_TO INTEGER, RECORD_LENGTH INTEGER);\n"
      "INSERT INTO STN_DATA_RANGE VALUES ('02OB011', 'Q', 'NA', 1913, 2020, 108), ('02OB011', 'H', 'NA', 1970, 2020, "
      "51), ('02OB011', 'S', 'NA', 1970, 1980, 11), ('02OA003', 'Q', 'NA', 1958, 1995, 38), ('02LB005', 'H', "
      "'NA', 1980, 2021, 42), ('05OJ010', 'Q', 'NA', 1907, 2020, 114), ('05MJ001', 'Q', 'NA', 1913, 2021, 109);\n"
      "CREATE TABLE STN_REGULATION (STATION_NUMBER TEXT, YEAR_FROM INTEGER, YEAR_TO INTEGER, REGULATED INTEGER);\n"
      "INSERT INTO STN_REGULATION VALUES ('02OB011', NULL, NULL, 0), ('02OA003', 1950, NULL, 1), ('05OJ010', 1907, "
      "NULL, 1), ('05MJ001', NULL, NULL, 0), ('05OC001', NULL, NULL, 0);\n";
  if (!flows) return sql + "CREATE VIEW DLY_LEVELS AS SELECT * FROM NOT_IN_THIS_ARCHIVE;\n" +
                     "CREATE VIEW DLY_FLOWS AS SELECT * FROM NOT_IN_THIS_ARCHIVE;\n";
  return sql + "CREATE TABLE DLY_LEVELS (STATION_NUMBER TEXT, YEAR INTEGER, MONTH INTEGER);\n" + e2e::dly_flows_table() +
         "INSERT INTO DLY_FLOWS (STATION_NUMBER, YEAR, MONTH, NO_DAYS, FLOW1, FLOW2) VALUES ('05OJ010', 2004, 1, 31, "
         "812.5, 790.25);\n";
}

e2e::Result stations(const fs::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(), "stations");
  return e2e::run_tarnex(dir, "", args);
}

// Every file under root with its content.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    files[fs::relative(e.path(), root).generic_string()] = e.is_directory() ? "(directory)" : e2e::read_file(e.path());
  return files;
}

// The table's header when the widest name is the 38 characters of 02LB005's.
const std::string kTableHead = "ID       Name" + std::string(36, ' ') +
                               "Prov  Latitude  Longitude  Area km2  Flows (catalogue)  Levels (catalogue)  Regulated  "
                               "Status";
const std::string kCsvHead =
    "identifier,name,province,latitude,longitude,drainage_area_km2,catalogue_flows_from,catalogue_flows_to,"
    "catalogue_levels_from,catalogue_levels_to,regulated,status";

TEST(Stations, SearchCases) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  struct Case {
    std::vector<std::string> args;
    std::string out;  // with '\n' line ends
    std::string err;
  };
  // The three rivers of Quebec as the table shows them.
  const std::string rivers =
      kTableHead + "\n" +
      "02LB005  Rivi\u00e8re du Li\u00e8vre \u00e0 Notre-Dame-du-Laus  QC     46.0700   -75.6200         -  -        "
      "          1980-2021           -          active\n"
      "02OA003  RIVI\u00c8RE ROUGE PR\u00c8S DE LACHUTE           QC     45.6500   -74.3300    5490.5  1958-1995     "
      "     -                   yes        discontinued\n"
      "02OB011  RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE         QC     46.0300   -73.4300      1340  1913-2020     "
      "     1970-2020           no         active\n";
  const std::string assomption =
      "02OB011,\"RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE\",QC,46.0300,-73.4300,1340,1913,2020,1970,2020,no,active\n";
  const std::vector<Case> cases = {
      // Words of the name, letter case and accents aside, each a whole word: LACHUTE is no LAC.
      {{"--name", "rivi\u00e8re"}, rivers, ""},
      {{"--name=RIVIERE"}, rivers, ""},
      {{"--name", "l'assomption", "--csv"}, kCsvHead + "\n" + assomption, ""},
      {{"--name", "joliette riviere assomption", "--csv"}, kCsvHead + "\n" + assomption, ""},
      {{"--name", "li\u00c8vre notre", "--csv"},
       kCsvHead + "\n" + "02LB005,Rivi\u00e8re du Li\u00e8vre \u00e0 Notre-Dame-du-Laus,QC,46.0700,-75.6200,,,,1980,2021,,active\n",
       ""},
      {{"--name", "sacre coeur", "--csv"},
       kCsvHead + "\n" +
       "02PJ030,RUISSEAU DU SACR\u00c9-C\u0152UR,QC,46.5000,-71.2500,12.3,,,,,,active\n",
       ""},
      {{"--name", "lac", "--csv"},
       kCsvHead + "\n" +
       "05OJ010,LAC DU BONNET NEAR LAC DU BONNET,MB,50.2667,-96.0667,135000,1907,2020,,,yes,active\n"
       "06AA001,LAC \u00ceLE-\u00c0-LA-CROSSE,SK,55.4500,-107.8800,,,,,,,discontinued\n",
       ""},
      // The options all hold, and any one of the identifiers.
      {{"--name", "riviere", "--province", "qc", "02ob011", "02OA003", "05OJ010", "--csv"},
       kCsvHead + "\n" + "02OA003,RIVI\u00c8RE ROUGE PR\u00c8S DE LACHUTE,QC,45.6500,-74.3300,5490.5,1958,1995,,,yes,discontinued\n" +
           assomption,
       ""},
      // Near a point: within the radius, nearest first, the distance last; a station without a
      // location is never near. The default radius is 50 km.
      {{"--near", "50,-97", "--km", "100", "--csv"},
       kCsvHead + ",distance_km\n" +
       "05MJ001,ASSINIBOINE RIVER AT HEADINGLEY,MB,49.8694,-97.4006,162000,1913,2021,,,no,active,32.1\n"
       "05OJ010,LAC DU BONNET NEAR LAC DU BONNET,MB,50.2667,-96.0667,135000,1907,2020,,,yes,active,72.8\n",
       ""},
      {{"--near=50, -97", "--csv"},
       kCsvHead + ",distance_km\n" +
       "05MJ001,ASSINIBOINE RIVER AT HEADINGLEY,MB,49.8694,-97.4006,162000,1913,2021,,,no,active,32.1\n",
       ""},
      // Identifiers, any of them, letter case aside; one the archive lacks is named.
      {{"09zz001", "05OC001", "01XX999", "--csv"},
       kCsvHead + "\n" +
       "05OC001,RED RIVER AT EMERSON,MB,49.0083,-97.2111,104000,,,,,no,active\n"
       "09ZZ001,NOWHERE CREEK,YT,,,,,,,,,discontinued\n",
       "tarnex: stations: not in hydat.db: 01XX999\n"},
      // Nothing found: status 0, one line; with --csv the header alone.
      {{"--name", "bonnet", "--province", "QC"}, "", "tarnex: stations: no station of hydat.db matches --name \"bonnet\" --province QC\n"},
      {{"01XX999", "--near", "49,-97", "--km", "1", "--csv"},
       kCsvHead + ",distance_km\n",
       "tarnex: stations: no station of hydat.db matches 01XX999 --near 49,-97 --km 1\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    std::vector<std::string> args = {"hydat.db"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = stations(dir.path, args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(e2e::lf_text(r.out), c.out);
    EXPECT_EQ(e2e::lf_text(r.err), c.err);
  }
  EXPECT_EQ(e2e::names_in(dir.path), std::set<std::string>{"hydat.db"});
}

// Without a search option: every station, sorted by identifier, the table's columns as wide as
// their widest value (a name counted in characters).
TEST(Stations, EveryStationAsATable) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  const e2e::Result r = stations(dir.path, {"hydat.db"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(e2e::lf_text(r.out),
            kTableHead + "\n"
            "02LB005  Rivi\u00e8re du Li\u00e8vre \u00e0 Notre-Dame-du-Laus  QC     46.0700   -75.6200         -  -      "
            "            1980-2021           -          active\n"
            "02OA003  RIVI\u00c8RE ROUGE PR\u00c8S DE LACHUTE           QC     45.6500   -74.3300    5490.5  1958-1995   "
            "       -                   yes        discontinued\n"
            "02OB011  RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE         QC     46.0300   -73.4300      1340  1913-2020   "
            "       1970-2020           no         active\n"
            "02PJ030  RUISSEAU DU SACR\u00c9-C\u0152UR                  QC     46.5000   -71.2500      12.3  -           "
            "       -                   -          active\n"
            "05MJ001  ASSINIBOINE RIVER AT HEADINGLEY         MB     49.8694   -97.4006    162000  1913-2021          -  "
            "                 no         active\n"
            "05OC001  RED RIVER AT EMERSON                    MB     49.0083   -97.2111    104000  -                  -  "
            "                 no         active\n"
            "05OJ010  LAC DU BONNET NEAR LAC DU BONNET        MB     50.2667   -96.0667    135000  1907-2020          -  "
            "                 yes        active\n"
            "06AA001  LAC \u00ceLE-\u00c0-LA-CROSSE                     SK     55.4500  -107.8800         -  -            "
            "      -                   -          discontinued\n"
            "09ZZ001  NOWHERE CREEK                           YT           -          -         -  -                  "
            "-                   -          discontinued\n");
}

// The catalogue's texts and locations as the import takes them: a control character of a name
// (an escape sequence, a line end) is shown as a blank, and a location that is no number, or none
// of the earth, is no location (never latitude 0), so that --add refuses the station.
TEST(Stations, CatalogueTextsAndLocationsAsTheImportTakesThem) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db",
               kStationsTable +
               "INSERT INTO STATIONS VALUES ('09AA001', 'RED' || char(27) || '[31mCREEK' || char(10) || 'X', 'YT', "
               "'9', 'A', NULL, 'north', -130.5, NULL, NULL), ('09AA002', 'FAR CREEK', 'YT', '9', 'A', NULL, 121.0, "
               "-130.5, NULL, NULL);\n"
               "CREATE VIEW DLY_FLOWS AS SELECT * FROM NOT_IN_THIS_ARCHIVE;\n");
  const e2e::Result r = stations(dir.path, {"hydat.db", "--csv"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(e2e::lf_text(r.out), kCsvHead + "\n09AA001,RED [31mCREEK X,YT,,,,,,,,,active\n09AA002,FAR CREEK,YT,,,,,,,,,active\n");
  for (const char* id : {"09AA001", "09AA002"}) {
    const e2e::Result add = stations(dir.path, {"hydat.db", "--add", id});
    EXPECT_EQ(add.exit_code, 2) << id;
    EXPECT_FALSE(fs::exists(dir.path / "lake_rules.csv")) << id;
  }
}

// The catalogue's identifiers and status are texts of the archive like its names: a control
// character (an escape sequence that would colour or retitle the terminal) is shown as a blank.
// --add refuses an identifier the run cannot take as it stands. Years of no calendar, or a range
// that ends before it begins, are shown as none.
TEST(Stations, CatalogueIdentifiersAndYearsAsTheRunCanTakeThem) {
  e2e::TempDir dir;
  const std::string esc = "07AA\x1b[31m", control = std::string("07A\x01") + "001";
  e2e::run_sql(dir.path / "hydat.db",
               kStationsTable +
               "INSERT INTO STATIONS VALUES ('07AA' || char(27) || '[31m', 'ESCAPE CREEK', 'AB', '7', 'A' || "
               "char(27) || ']0;owned' || char(7), NULL, 50, -110, NULL, NULL), ('07A' || char(1) || '001', "
               "'CONTROL CREEK', 'AB', '7', 'A', NULL, 50, -110, NULL, NULL), ('07AA,01', 'COMMA CREEK', 'AB', '7', "
               "'A', NULL, 50, -110, NULL, NULL), ('07AA004X', 'LONG CREEK', 'AB', '7', 'A', NULL, 50, -110, NULL, "
               "NULL), ('07AB 01', 'BLANK CREEK', 'AB', '7', 'D', NULL, 50, -110, NULL, NULL);\n"
               "CREATE TABLE STN_DATA_RANGE (STATION_NUMBER TEXT, DATA_TYPE TEXT, SED_DATA_TYPE TEXT, YEAR_FROM "
               "INTEGER, YEAR_TO INTEGER, RECORD_LENGTH INTEGER);\n"
               "INSERT INTO STN_DATA_RANGE VALUES ('07AA,01', 'Q', 'NA', 1990, 3000000000, 1), ('07AA004X', 'Q', "
               "'NA', 2020, 1990, 1), ('07AA004X', 'H', 'NA', 1950, 1960, 11), ('07AB 01', 'H', 'NA', 0, 2000, 1), "
               "('07AB 01', 'Q', 'NA', -5, -1, 1);\n"
               "CREATE VIEW DLY_FLOWS AS SELECT * FROM NOT_IN_THIS_ARCHIVE;\n");
  const e2e::Result csv = stations(dir.path, {"hydat.db", "--csv"});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(e2e::lf_text(csv.out), kCsvHead + "\n"
                                   "07A 001,CONTROL CREEK,AB,50.0000,-110.0000,,,,,,,active\n"
                                   "07AA [31m,ESCAPE CREEK,AB,50.0000,-110.0000,,,,,,,\"A ]0;owned \"\n"
                                   "\"07AA,01\",COMMA CREEK,AB,50.0000,-110.0000,,,,,,,active\n"
                                   "07AA004X,LONG CREEK,AB,50.0000,-110.0000,,,,1950,1960,,active\n"
                                   "07AB 01,BLANK CREEK,AB,50.0000,-110.0000,,,,,,,discontinued\n");
  const e2e::Result shown = stations(dir.path, {"hydat.db"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  for (const std::string& line : e2e::split_lines(shown.out)) {
    EXPECT_EQ(line.find_first_of(std::string("\x01\x07\x1b\r\n", 5)), std::string::npos) << line;
    if (line.starts_with("07AA,01")) {
      EXPECT_NE(line.find("AB     50.0000  -110.0000         -  -"), std::string::npos) << line;
    }
  }

  const std::string cannot = ", which the run cannot take as it stands (it reads at most 7 characters, without commas, "
                             "quotes, blanks, slashes or control characters)\n";
  const std::pair<std::string, std::string> refused[] = {
      {esc, "\"07AA [31m\", of 9 characters"},
      {control, "\"07A 001\", holding a control character"},
      {"07aa,01", "\"07AA,01\", holding a comma"},
      {"07AA004X", "\"07AA004X\", of 8 characters"},
      {"07AB 01", "\"07AB 01\", holding a blank"},
  };
  for (const auto& [id, what] : refused) {
    SCOPED_TRACE(what);
    const e2e::Result r = stations(dir.path, {"hydat.db", "--add", id});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(e2e::lf_text(r.err), "tarnex: stations: hydat.db lists the identifier " + what + cannot);
    EXPECT_EQ(e2e::names_in(dir.path), std::set<std::string>{"hydat.db"});
  }
}

// A semicolon ends a cell of a table saved with semicolons, so --add refuses an identifier
// holding one there; in a comma table it is a character like any other.
TEST(Stations, IdentifierWithTheTablesSeparatorIsRefused) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db",
               kStationsTable +
               "INSERT INTO STATIONS VALUES ('07AA;01', 'SEMICOLON CREEK', 'AB', '7', 'A', NULL, 50, -110, NULL, "
               "NULL);\n" + e2e::dly_flows_table());
  std::string semicolons = kHeader;
  for (char& ch : semicolons) ch = ch == ',' ? ';' : ch;
  e2e::write_file(dir.path / "lake_rules.csv", semicolons + "\n");
  const e2e::Result refused = stations(dir.path, {"hydat.db", "--add", "07AA;01"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(e2e::lf_text(refused.err).find("\"07AA;01\", holding a semicolon, the table's separator"), std::string::npos)
      << refused.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), semicolons + "\n");

  e2e::write_file(dir.path / "lake_rules.csv", kHeader + "\n");
  const e2e::Result taken = stations(dir.path, {"hydat.db", "--add", "07AA;01"});
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), kHeader + "\n-110.0000,50.0000,1,07AA;01,,,,,,,,,SEMICOLON CREEK\n");
}

// The rows --add writes of two stations of the archive, with their STA_NO: the name after eight
// empty cells, quoted when it holds an apostrophe.
std::string assomption_row(int sta_no) {
  return "-73.4300,46.0300," + std::to_string(sta_no) + ",02OB011,,,,,,,,,\"RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE\"";
}
std::string bonnet_row(int sta_no) {
  return "-96.0667,50.2667," + std::to_string(sta_no) + ",05OJ010,,,,,,,,,LAC DU BONNET NEAR LAC DU BONNET";
}
const std::string kFillIn = " added; fill in columns 5 to 12 (coefficients 1 to 5, initial elevation, datum, depth) before the run\n";

TEST(Stations, AddCases) {
  struct Case {
    const char* what;
    std::optional<std::string> table;  // lake_rules.csv before; none: not there
    std::vector<std::string> args;     // after "stations hydat.db --add"
    std::string after;                 // the table after; with status 2, as before
    std::string out;                   // with '\n' line ends
    std::string err;                   // the same
  };
  const std::string rows = kHeader + "\n-97,50,3,05AB001,1,1,0,0,0,1,1,1\n\n-98,51,7,05AB002,1,1,0,0,0,1,1,1\n"
                                     "-99,52,5,05ab003,1,1,0,0,0,1,1,1\n";
  const std::string crlf = "\xEF\xBB\xBF" + kHeader + "\r\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\r\n";
  const std::string open_end = kHeader + "\r\n-97,50,1,05AB001,1,1,0,0,0,1,1,1";
  const std::string short_row = kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1\n";
  // Big-endian: the header line's line end is its last byte, so the run sees a header and no row.
  const std::string utf16 = std::string("\xFE\xFF\0L\0O\0N\0G\0,\0L\0A\0T\0\r\0\n", 22);
  const std::string largest = kHeader + "\n-97,50,2147483647,05AB001,1,1,0,0,0,1,1,1\n";
  // A spreadsheet's CSV where the decimal mark is the comma, with rows it cleared at its end.
  std::string semicolon_header = kHeader;
  for (char& ch : semicolon_header) ch = ch == ',' ? ';' : ch;
  const std::string french = "\xEF\xBB\xBF" + semicolon_header + "\r\n-97,5;50;1;05AB001;1;1;0;0;0;1;1;1;AB\r\n";
  const std::string french_points = semicolon_header + "\n-97.5;50;1;05AB001;1;1;0;0;0;1;1;1\n";
  const std::string two_added = "2 rows" + kFillIn;
  const std::vector<Case> cases = {
      {"a new table: the example's header, the host's line ends",
       std::nullopt,
       {"05oj010", "02OB011"},
       e2e::host_text(kHeader + "\n" + bonnet_row(1) + "\n" + assomption_row(2) + "\n"),
       "lake_rules.csv, line 2: lake 1, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
       "50.2667, STA_NO 1\n"
       "lake_rules.csv, line 3: lake 2, 02OB011 RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE, longitude -73.4300, "
       "latitude 46.0300, STA_NO 2\n"
       "lake_rules.csv made: " + two_added,
       ""},
      {"an empty file takes the header too, or the run would skip the first row as one",
       "",
       {"05OJ010"},
       e2e::host_text(kHeader + "\n" + bonnet_row(1) + "\n"),
       "lake_rules.csv, line 2: lake 1, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
       "50.2667, STA_NO 1\n"
       "lake_rules.csv: 1 row" + kFillIn,
       ""},
      {"rows appended after a blank line, STA_NO the largest plus one, LF kept on any host",
       rows,
       {"05OJ010", "02OB011"},
       rows + bonnet_row(8) + "\n" + assomption_row(9) + "\n",
       "lake_rules.csv, line 6: lake 4, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
       "50.2667, STA_NO 8\n"
       "lake_rules.csv, line 7: lake 5, 02OB011 RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE, longitude -73.4300, "
       "latitude 46.0300, STA_NO 9\n"
       "lake_rules.csv: " + two_added,
       ""},
      {"CR LF and the byte-order mark kept", crlf, {"02OB011", "05OJ010"},
       crlf + assomption_row(2) + "\r\n" + bonnet_row(3) + "\r\n", "", ""},
      {"a last line without a line end: one after it, none after the last row", open_end, {"02OB011", "05OJ010"},
       open_end + "\r\n" + assomption_row(2) + "\r\n" + bonnet_row(3), "", ""},
      // In a table of semicolons, its form: semicolons, and its decimal mark (a comma, unless its
      // rows show points); the rows take the place of rows cleared after the last lake.
      {"semicolons and decimal commas, in place of cleared rows", french + ";;;;;;;;;;;;\r\n\r\n ;;;;;;;;;;;\r\n",
       {"05OJ010", "02OB011"},
       french + "-96,0667;50,2667;2;05OJ010;;;;;;;;;LAC DU BONNET NEAR LAC DU BONNET\r\n" +
           "-73,4300;46,0300;3;02OB011;;;;;;;;;\"RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE\"\r\n",
       "lake_rules.csv, line 3: lake 2, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
       "50.2667, STA_NO 2\n"
       "lake_rules.csv, line 4: lake 3, 02OB011 RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE, longitude -73.4300, "
       "latitude 46.0300, STA_NO 3\n"
       "lake_rules.csv: " + two_added,
       ""},
      {"semicolons and decimal points", french_points, {"05OJ010"},
       french_points + "-96.0667;50.2667;2;05OJ010;;;;;;;;;LAC DU BONNET NEAR LAC DU BONNET\n", "", ""},
      {"in place of a cleared last row of 13 cells", rows + ",,,,,,,,,,,,\n", {"05OJ010"}, rows + bonnet_row(8) + "\n",
       "lake_rules.csv, line 6: lake 4, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
       "50.2667, STA_NO 8\n"
       "lake_rules.csv: 1 row" + kFillIn,
       ""},
      // Refused: one line, nothing written.
      {"in the table already, in other letter case", rows, {"02OB011", "05AB003"}, rows, "",
       "tarnex: stations: 05AB003 is in lake_rules.csv already: lake 3, line 5\n"},
      {"given twice", std::nullopt, {"05OJ010", "05oj010"}, "", "", "tarnex: stations: 05oj010 given twice\n"},
      {"not in the archive", rows, {"05OJ010", "01XX999", "02xx999"}, rows, "",
       "tarnex: stations: not in hydat.db: 01XX999, 02xx999\n"},
      {"no location", std::nullopt, {"09ZZ001"}, "", "",
       "tarnex: stations: 09ZZ001 has no location in hydat.db (LATITUDE, LONGITUDE): write its row by hand\n"},
      {"a table that cannot be read", short_row, {"05OJ010"}, short_row, "",
       "tarnex: stations: lake_rules.csv, line 2: \"-97,50,1,05AB001,1,1,0,0,0,1,1\": line 2 has 11 values; the "
       "header names 12; fill in the missing values\n"},
      {"UTF-16, which a header alone does not show to the run", utf16, {"05OJ010"}, utf16, "",
       "tarnex: stations: lake_rules.csv: the file is UTF-16 text; save it as CSV UTF-8\n"},
      {"no STA_NO left", largest, {"05OJ010"}, largest, "",
       "tarnex: stations: lake_rules.csv: STA_NO 2147483647 leaves no larger whole number a row can hold "
       "(2147483647 at most)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    e2e::run_sql(dir.path / "hydat.db", archive(false));
    if (c.table) e2e::write_file(dir.path / "lake_rules.csv", *c.table);
    const auto before = tree(dir.path);
    std::vector<std::string> args = {"hydat.db", "--add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::Result r = stations(dir.path, args);
    if (!c.err.empty()) {
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_EQ(tree(dir.path), before);
    } else {
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), c.after);
      EXPECT_EQ(e2e::names_in(dir.path), (std::set<std::string>{"hydat.db", "lake_rules.csv"}));
    }
    if (!c.out.empty() || !c.err.empty()) {
      EXPECT_EQ(e2e::lf_text(r.out), c.out);
    }
    EXPECT_EQ(e2e::lf_text(r.err), c.err);
  }
}

// A table whose lines end in CR alone (a spreadsheet's "Macintosh" CSV) is read as lines by
// --add, whose rows end so too, and by the import, each with one warning.
TEST(Stations, ATableWhoseLinesEndInCrAlone) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(true));
  const std::string table = kHeader + "\r-97,50,1,05AB001,1,1,0,0,0,1,1,1\r";
  e2e::write_file(dir.path / "lake_rules.csv", table);
  const std::string warning = "warning: lake_rules.csv: its lines end in CR alone (a spreadsheet's \"Macintosh\" CSV), "
                              "read as lines all the same; save lake_rules.csv as \"CSV UTF-8\" for other programs\n";
  const e2e::Result add = stations(dir.path, {"hydat.db", "--add", "05OJ010"});
  EXPECT_EQ(add.exit_code, 0) << add.err;
  EXPECT_EQ(e2e::lf_text(add.out),
            "lake_rules.csv, line 3: lake 2, 05OJ010 LAC DU BONNET NEAR LAC DU BONNET, longitude -96.0667, latitude "
            "50.2667, STA_NO 2\nlake_rules.csv: 1 row" + kFillIn);
  EXPECT_EQ(e2e::lf_text(add.err), "tarnex: stations: " + warning);
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), table + bonnet_row(2) + "\r");

  const e2e::Result import = e2e::run_tarnex(dir.path, "", {"import", "hydat.db"});
  EXPECT_EQ(import.exit_code, 0) << import.err;
  EXPECT_TRUE(e2e::lf_text(import.err).starts_with("tarnex: import: " + warning)) << import.err;
  EXPECT_NE(import.out.find("05OJ010 LAC DU BONNET NEAR LAC DU BONNET: 2004-01-01 to 2004-01-02"), std::string::npos)
      << import.out;
  EXPECT_TRUE(fs::exists(dir.path / "05OJ010_Daily_Flow_ts.csv"));
}

// A large CR-only table is told by its first bytes alone, by the reading and the writing alike:
// an LF far down (a line break kept inside a quoted name) changes neither, and the rows added
// take the place of the cleared rows at its end, every lake before them kept.
TEST(Stations, ALargeTableWhoseLinesEndInCrAloneKeepsEveryRow) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  std::string lakes = kHeader + "\r";
  for (int k = 1; k <= 300; ++k)
    lakes += "-97,50," + std::to_string(k) + ",05X" + std::to_string(1000 + k) + ",1,1,0,0,0,1,1,1," +
             std::string(1000, 'N') + "\r";
  lakes += "-97,50,301,05X2000,1,1,0,0,0,1,1,1,\"TWO\nLINES\"\r";
  e2e::write_file(dir.path / "lake_rules.csv", lakes + ",,,,,,,,,,,,\r,,,,,,,,,,,,\r");
  const e2e::Result add = stations(dir.path, {"hydat.db", "--add", "05OJ010"});
  EXPECT_EQ(add.exit_code, 0) << add.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), lakes + bonnet_row(302) + "\r");
}

// --rules 2 adds to the second set-up's table; a sub-basin list there is named, with the new
// lakes' numbers, since the run writes only the lakes it lists.
TEST(Stations, AddToTheSecondTableBesideASubBasinList) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  e2e::write_file(dir.path / "lake_rules_vantu.csv", kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\n");
  e2e::write_file(dir.path / "sub_basin_lakes.txt", "1\n");
  const e2e::Result r = stations(dir.path, {"--rules=2", "hydat.db", "--add", "05OJ010", "02OB011"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules_vantu.csv"),
            kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\n" + bonnet_row(2) + "\n" + assomption_row(3) + "\n");
  EXPECT_EQ(e2e::lf_text(r.err),
            "tarnex: stations: warning: sub_basin_lakes.txt chooses the lakes the run writes: add lakes 2 and 3 to it "
            "for the run to write them\n");
  EXPECT_EQ(e2e::names_in(dir.path),
            (std::set<std::string>{"hydat.db", "lake_rules_vantu.csv", "sub_basin_lakes.txt"}));
}

// From an empty station-data folder: --add makes the table (the archive named from -C's folder),
// the import makes the station files, and the run reads the rows --add wrote: their coordinates
// and identifiers in the log's echo and the release file, the empty cells of each row warned of
// in one line.
TEST(Stations, TheRunReadsTheRowsAddWrote) {
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data";
  fs::create_directories(wsc);
  fs::create_directories(dir.path / "level");
  e2e::run_sql(wsc / "hydat.db", archive(true));
  const e2e::Result add =
      e2e::run_tarnex(dir.path, "", {"-C", "resrl/WSC_data", "stations", "hydat.db", "--add", "05OJ010", "02OB011"});
  ASSERT_EQ(add.exit_code, 0) << add.err;
  const e2e::Result import = e2e::run_tarnex(wsc, "", {"import", "hydat.db"});
  ASSERT_EQ(import.exit_code, 0) << import.err;
  const e2e::Result run = e2e::run_tarnex(wsc, "", {"--natural-flows", "n", "--years", "2004", "--rules", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  const std::string log = e2e::lf_text(e2e::read_file(wsc / "Tarnex_info.txt"));
  std::string coefficients = "      0.000E+00";
  for (int k = 0; k < 7; ++k) coefficients += "       0.000";
  EXPECT_NE(log.find("Lake rules:\n     -96.067      50.267     05OJ010" + coefficients + "\n     -73.430      46.030     "
                     "02OB011" + coefficients + "\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> tb0 = e2e::split_lines(e2e::read_file(dir.path / "resrl" / "20040101_rel.tb0"));
  ASSERT_EQ(tb0.size(), 36u + 366u);
  EXPECT_EQ(tb0[36], std::string(20, ' ') + "     812.500      -1.000");
  EXPECT_EQ(tb0[37], std::string(20, ' ') + "     790.250      -1.000");
  EXPECT_EQ(tb0[38], std::string(20, ' ') + "      -1.000      -1.000");

  const std::string warned =
      "tarnex: warning: lake_rules.csv, line 2: COEFF1 to DEPTH are empty; each is taken as 0\n"
      "tarnex: warning: lake_rules.csv, line 3: COEFF1 to DEPTH are empty; each is taken as 0\n";
  EXPECT_EQ(e2e::lf_text(run.err).substr(0, warned.size()), warned);
}

// One --add at a time changes a table: a lock held by a process that runs is waited for about
// a second, then named with its holder, the table unchanged; one of this machine whose process
// has ended is taken over; two --add at once both add their row.
TEST(Stations, AddLocksTheTable) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  const std::string table = kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\n";
  e2e::write_file(dir.path / "lake_rules.csv", table);
  const fs::path lock = dir.path / "lake_rules.csv.lock";
  const std::string machine = host::machine_name();

  // This test's process holds it.
  const std::string held = std::to_string(host::process_id()) + " " + machine + "\n";
  e2e::write_file(lock, held);
  const auto start = std::chrono::steady_clock::now();
  const e2e::Result refused = stations(dir.path, {"hydat.db", "--add", "05OJ010"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(refused.err),
            "tarnex: stations: lake_rules.csv.lock is there: tarnex stations --add, process " +
                std::to_string(host::process_id()) + " of " + machine +
                ", is changing lake_rules.csv; run again once it has ended (should none run any more, delete "
                "lake_rules.csv.lock)\n");
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), table);
  EXPECT_EQ(e2e::read_file(lock), held);

  // Left by a process that has ended: an id above any system's largest, which no other process
  // has taken since (Wine gives an ended process's id to the next at once).
  e2e::write_file(lock, std::string("2147483645 ") + machine + "\n");
  const e2e::Result taken = stations(dir.path, {"hydat.db", "--add", "05OJ010"});
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), table + bonnet_row(2) + "\n");
  EXPECT_EQ(e2e::names_in(dir.path), (std::set<std::string>{"hydat.db", "lake_rules.csv"}));

  // Two at once: each --add that says it added its row did (one that waited past its second is
  // refused with the lock's line and adds nothing); no row is lost.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    e2e::write_file(dir.path / "lake_rules.csv", table);
    e2e::Result first, second;
    std::thread other([&] { first = stations(dir.path, {"hydat.db", "--add", "05OJ010"}); });
    second = stations(dir.path, {"hydat.db", "--add", "02OB011"});
    other.join();
    const std::string after = e2e::read_file(dir.path / "lake_rules.csv");
    for (const auto& [r, row] : {std::pair{&first, bonnet_row(0)}, std::pair{&second, assomption_row(0)}}) {
      const std::string station = row.substr(row.find(",0,") + 3, 7);
      if (r->exit_code == 0) {
        EXPECT_NE(after.find(station), std::string::npos) << station << " said added:\n" << after;
      } else {
        EXPECT_EQ(r->exit_code, 2);
        EXPECT_NE(r->err.find("lake_rules.csv.lock is there"), std::string::npos) << r->err;
        EXPECT_EQ(after.find(station), std::string::npos) << station;
      }
    }
    EXPECT_TRUE(first.exit_code == 0 || second.exit_code == 0) << first.err << second.err;
    EXPECT_EQ(e2e::names_in(dir.path), (std::set<std::string>{"hydat.db", "lake_rules.csv"}));
  }
}

// A table kept once for several set-ups: through a symbolic link the shared table gains the row
// and the link stays; a table of two names (hard links) is refused, since the new table would
// reach one of them only. The table's permission bits stay.
TEST(Stations, AddChangesTheTableWhereItLies) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets only administrators or developer mode make symbolic links";
#else
  e2e::TempDir dir;
  const fs::path wsc = dir.path / "resrl" / "WSC_data", shared = dir.path / "shared";
  fs::create_directories(wsc);
  fs::create_directories(shared);
  e2e::run_sql(wsc / "hydat.db", archive(false));
  const std::string table = kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\n";
  e2e::write_file(shared / "lake_rules.csv", table);
  const auto owner_group = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(shared / "lake_rules.csv", owner_group);
  fs::create_symlink("../../shared/lake_rules.csv", wsc / "lake_rules.csv");
  const e2e::Result linked = stations(wsc, {"hydat.db", "--add", "05OJ010"});
  EXPECT_EQ(linked.exit_code, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(wsc / "lake_rules.csv"));
  EXPECT_EQ(e2e::read_file(shared / "lake_rules.csv"), table + bonnet_row(2) + "\n");
  EXPECT_EQ(fs::status(shared / "lake_rules.csv").permissions(), owner_group);
  EXPECT_EQ(e2e::names_in(shared), std::set<std::string>{"lake_rules.csv"});

  fs::remove(wsc / "lake_rules.csv");
  fs::create_hard_link(shared / "lake_rules.csv", wsc / "lake_rules.csv");
  const std::string before = e2e::read_file(shared / "lake_rules.csv");
  const e2e::Result hard = stations(wsc, {"hydat.db", "--add", "02OB011"});
  EXPECT_EQ(hard.exit_code, 2);
  EXPECT_EQ(e2e::lf_text(hard.err),
            "tarnex: stations: lake_rules.csv is one file under 2 names (hard links): the table written anew would "
            "leave the other names the old one; make it a file of its own (or a symbolic link to the shared table) "
            "and run again\n");
  EXPECT_EQ(e2e::read_file(wsc / "lake_rules.csv"), before);
  EXPECT_EQ(fs::hard_link_count(wsc / "lake_rules.csv"), 2u);
  EXPECT_EQ(e2e::names_in(wsc), (std::set<std::string>{"hydat.db", "lake_rules.csv"}));
#endif
}

// Beside a table only Tarnex's own temporary files (NAME.~tarnex-HOST-PID.tmp) are removed, by
// the rules of the yearly files; names of earlier versions' form are a person's copies here.
TEST(Stations, AddRemovesOnlyItsOwnTemporaryFiles) {
  e2e::TempDir dir;
  e2e::run_sql(dir.path / "hydat.db", archive(false));
  const std::string table = kHeader + "\n-97,50,1,05AB001,1,1,0,0,0,1,1,1\n";
  e2e::write_file(dir.path / "lake_rules.csv", table);
  const std::string ended = "2147483645";  // above any system's largest process id: no process runs
  const std::string tag = machine_tag(host::machine_name());
  struct Named {
    std::string name;
    bool day_old;
    bool removed;
  };
  const std::vector<Named> files = {
      {"lake_rules.csv.~tarnex-" + tag + "-" + ended + ".tmp", false, true},
      {"lake_rules.csv.~tarnex-other-machine-" + ended + ".tmp", true, true},
      {"lake_rules.csv.~tarnex-other-machine-4242.tmp", false, false},
      {"lake_rules.csv.tmp" + ended, false, false},
      {"lake_rules.csv.tmp2023", true, false},
      {"lake_rules.csv.tmp-2023-12", true, false},
      {"lake_rules.csv.tmp-old-copy-3", true, false},
      {"lake_rules.csv.tmp-" + tag + "-" + ended, true, false},
  };
  const auto day_ago = fs::file_time_type::clock::now() - std::chrono::hours(25);
  std::set<std::string> want = {"hydat.db", "lake_rules.csv"};
  for (const Named& f : files) {
    e2e::write_file(dir.path / f.name, "a copy\n");
    if (f.day_old) fs::last_write_time(dir.path / f.name, day_ago);
    if (!f.removed) want.insert(f.name);
  }
  const e2e::Result r = stations(dir.path, {"hydat.db", "--add", "05OJ010"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(e2e::read_file(dir.path / "lake_rules.csv"), table + bonnet_row(2) + "\n");
  EXPECT_EQ(e2e::names_in(dir.path), want);
}

}  // namespace
