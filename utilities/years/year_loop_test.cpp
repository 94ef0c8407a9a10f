// The year loop and both yearly writers on a run filled in memory, in a temporary model set-up
// (the files go to ../../resrl and ../../level of the working directory resrl/WSC_data).
#include "years/year_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ensim/header_block.h"
#include "host/host.h"
#include "records/durable_file.h"
#include "state/run.h"
#include "state/stop.h"
#include "state/value_array.h"
#include "support/e2e.h"
#include "support/platform.h"

namespace fs = std::filesystem;

namespace {

// The coefficients stand in the order COEFF1 to COEFF8, because fill_run copies coeff[j] into
// table j + 1.
struct Lake {
  const char* id;
  float x, y;
  float coeff[8];
};

// Tests take the first n rows, so lake number i is row i - 1. The first three rows mix signs,
// zeros and sizes to exercise the number formats.
const Lake kLakes[] = {
    {"05AB001", -98.25f, 49.5f, {1.5f, -1.0f, 0.0f, 2.5e-4f, 1234.5f, 254.0f, 250.0f, 10.0f}},
    {"05AB002", -97.1234f, 50.125f, {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 300.5f, 299.0f, 4.25f}},
    {"05AB003", -95.0f, 51.0f, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.0f, -1.0f, 0.0f}},
    {"05AB004", -94.0f, 52.0f, {1, 1, 1, 1, 1, 4, 4, 4}},
    {"05AB005", -93.0f, 53.0f, {1, 1, 1, 1, 1, 5, 5, 5}},
    {"05AB006", -92.0f, 54.0f, {1, 1, 1, 1, 1, 6, 6, 6}},
};

// A value that tells lake, year index and slot apart.
float value_of(std::int32_t lake, std::int32_t k, std::int32_t slot) { return lake * 1000.0f + k * 400.0f + slot * 0.5f; }

class YearLoop : public ::testing::Test {
 protected:
  e2e::TempDir dir;
  // Taken when the fixture is constructed, before SetUp moves the working directory.
  fs::path saved = fs::current_path();
  ::Run run;

  void SetUp() override {
    // The run works two levels below the root, so that ..\..\resrl and ..\..\level lead back into
    // this temporary directory.
    fs::create_directories(dir.path / "resrl" / "WSC_data");
    fs::create_directories(dir.path / "level");
    fs::current_path(dir.path / "resrl" / "WSC_data");
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time dir goes.
  void TearDown() override { fs::current_path(saved); }

  void fill(std::int32_t n, std::int32_t first, std::int32_t last) { fill_run(run, n, first, last); }

  // n lakes of kLakes, years first..last, every slot of every year holding value_of().
  static void fill_run(::Run& run, std::int32_t n, std::int32_t first, std::int32_t last) {
    set_header_settings(run);
    run.CHOICE = 1;
    run.START_YEAR = first;
    run.END_YEAR = last;
    // Gives 0 for the reversed pair 2005 and 2004.
    run.year_count = last - first + 1;
    run.n = n;
    LakeTables& t = run.lakes;
    for (auto* tab : {&t.XSTA, &t.YSTA, &t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5, &t.COEFF6, &t.COEFF7,
                      &t.COEFF8})
      tab->resize(n);
    t.IDSTA.resize(n);
    t.NEW_LAKE.resize(n);
    t.COLUMNUNITS.resize(n);
    t.COLUMNTYPE.resize(n);
    for (std::int32_t i = 1; i <= n; ++i) {
      const Lake& l = kLakes[i - 1];
      t.IDSTA(i) = l.id;
      t.XSTA(i) = l.x;
      t.YSTA(i) = l.y;
      Table<float>* c[8] = {&t.COEFF1, &t.COEFF2, &t.COEFF3, &t.COEFF4, &t.COEFF5, &t.COEFF6, &t.COEFF7, &t.COEFF8};
      for (int j = 0; j < 8; ++j) (*c[j])(i) = l.coeff[j];
      // Starts as the identity selection, which select_lake_tables and select_year_values leave
      // untouched. A test that wants another list must call select after fill, or this overwrites
      // it.
      t.NEW_LAKE(i) = i;
      t.COLUMNUNITS(i) = "        m3/s";
      t.COLUMNTYPE(i) = "       float";
    }
    t.lake_count = n;
    // Reversed years count as none, so the loops below set no value.
    const std::int32_t years = last >= first ? last - first + 1 : 0;
    // The array must exist before the loops below can set values in it.
    create_value_array(run);
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t k = 1; k <= years; ++k)
        for (std::int32_t s = 1; s <= kSlots; ++s) run.OUTARRAY.set(k, s, i, value_of(i, k, s));
    // Without this the release file ends after its header and holds no daily rows.
    run.DATA_FOUND = true;
  }

  void select(std::initializer_list<std::int32_t> lakes) { select_in(run, lakes); }
  // The list {5, 2} gives NEW_LAKE(1) = 5, NEW_LAKE(2) = 2 and lake_count 2; later entries stay
  // but are no longer read. The list must not be longer than the n that sized NEW_LAKE. It is
  // static so that a test can use it on a Run of its own.
  static void select_in(::Run& run, std::initializer_list<std::int32_t> lakes) {
    std::int32_t i = 0;
    for (std::int32_t l : lakes) run.lakes.NEW_LAKE(++i) = l;
    run.lakes.lake_count = i;
  }

  std::vector<std::string> lines_of(const fs::path& p) { return e2e::split_lines(e2e::read_file(p)); }
  fs::path release(int year) { return dir.path / "resrl" / (std::to_string(year) + "0101_rel.tb0"); }
  fs::path points(int year) { return dir.path / "level" / (std::to_string(year) + "0101_ill.pt2"); }

  // Names in both output directories, temporary files included.
  std::vector<std::string> written() {
    // The subdirectory WSC_data is skipped because only regular files count. Sorting is needed
    // since a directory is listed in no fixed order.
    std::vector<std::string> names;
    for (const char* d : {"resrl", "level"})
      for (const auto& e : fs::directory_iterator(dir.path / d))
        if (e.is_regular_file()) names.push_back(std::string(d) + "/" + e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Runs with the default single thread and pins the exact text of both files, the log and the
// console. 2004 is a leap year and 2005 is not, so both row counts are covered.
TEST_F(YearLoop, TypicalRunWritesBothFilesEveryYear) {
  fill(3, 2004, 2005);
  write_years(run);
  EXPECT_EQ(written(), (std::vector<std::string>{"level/20040101_ill.pt2", "level/20050101_ill.pt2",
                                                 "resrl/20040101_rel.tb0", "resrl/20050101_rel.tb0"}));
  const auto tb0 = lines_of(release(2004));
  // The header takes 36 lines, followed by one row per day of the year.
  ASSERT_EQ(tb0.size(), 36u + 366u);
  EXPECT_EQ(lines_of(release(2005)).size(), 36u + 365u);
  // Only the label is compared, because the date after it changes from run to run.
  EXPECT_EQ(tb0[8].substr(0, 20), ":CreationDate       ");
  const std::vector<std::string> from19(tb0.begin() + 18, tb0.begin() + 36);
  // The coefficients keep four digits: 1234.5 lies exactly between two candidates and comes out as
  // 0.1234E+04, the even one.
  EXPECT_EQ(from19, (std::vector<std::string>{
                        ":StartDate          2004/01/01",
                        ":StartTime          00:00:00.0",
                        "#                                       ",
                        ":DeltaT               24                ",
                        "#                                       ",
                        ":ColumnMetaData                         ",
                        "   :ColumnUnits             m3/s        m3/s        m3/s",
                        "   :ColumnType             float       float       float",
                        "   :ColumnName           05AB001     05AB002     05AB003",
                        "   :ColumnLocationX     -98.2500    -97.1234    -95.0000",
                        "   :ColumnLocationY      49.5000     50.1250     51.0000",
                        "   :coeff1            0.1500E+01  0.2000E+01  0.1000E+00",
                        "   :coeff2           -0.1000E+01  0.3000E+01  0.2000E+00",
                        "   :coeff3            0.0000E+00  0.4000E+01  0.3000E+00",
                        "   :coeff4            0.2500E-03  0.5000E+01  0.4000E+00",
                        "   :coeff5            0.1234E+04  0.6000E+01  0.5000E+00",
                        ":EndColumnMetaData                      ",
                        ":endHeader                              ",
                    }));
  // Row d holds slot d of the year: 29 February is row 60, 31 December row 366.
  EXPECT_EQ(tb0[36], "                        1400.500    2400.500    3400.500");
  // Lake 1 in year index 1 at slot 60 holds 1000 + 400 + 30 = 1430.
  EXPECT_EQ(tb0[36 + 59], "                        1430.000    2430.000    3430.000");
  EXPECT_EQ(tb0.back(), "                        1583.000    2583.000    3583.000");
  // 2005 has year index 2 and ends at slot 365: 1000 + 800 + 182.5 = 1982.5. Slot 366 is filled
  // too and would show 1983.000 if a common year ran one row too far.
  EXPECT_EQ(lines_of(release(2005)).back(), "                        1982.500    2982.500    3982.500");

  const auto pt2 = lines_of(points(2005));
  // The point file has 29 header lines and then one line per lake.
  ASSERT_EQ(pt2.size(), 29u + 3u);
  EXPECT_EQ(pt2[1], ":FileType pt2  ASCII  EnSim 1.0         ");
  EXPECT_EQ(pt2[18], " :SampleTime        2005/01/01  00:00:00.0");
  EXPECT_EQ(pt2[28], ":endHeader                              ");
  // The last three numbers are COEFF6 to COEFF8 of the lake; the release header shows COEFF1 to
  // COEFF5.
  EXPECT_EQ(pt2[29], "  -98.2500   49.5000 \"05AB001\"      254.000     250.000      10.000");
  EXPECT_EQ(pt2[31], "  -95.0000   51.0000 \"05AB003\"        0.000      -1.000       0.000");

  const std::string announce = std::string(" ") + std::string(45, '~') + "\n";
  // The log gets the year announcement and the closing lines only; the blank lines and the opening
  // messages belong to the console.
  EXPECT_EQ(e2e::lf_text(run.log.buffer()),
            announce + " year_now= 2004\n"
                       " Closed unit  900  Filename=  ..\\..\\resrl\\20040101_rel.tb0  \n"
                       " Closed unit  999  Filename=  ..\\..\\level\\20040101_ill.pt2  \n" +
                announce + " year_now= 2005\n"
                           " Closed unit  900  Filename=  ..\\..\\resrl\\20050101_rel.tb0  \n"
                           " Closed unit  999  Filename=  ..\\..\\level\\20050101_ill.pt2  \n");
  std::string console;
  for (const char* year : {"2004", "2005"})
    console += "\n" + announce + " year_now= " + year + "\n\n" +
               " Opened unit= 900  filename=..\\..\\resrl\\" + year + "0101_rel.tb0  \n" +
               " Closed unit  900  Filename=  ..\\..\\resrl\\" + year + "0101_rel.tb0  \n\n" +
               " Opened unit= 999  filename=..\\..\\level\\" + year + "0101_ill.pt2  \n" +
               " Closed unit  999  Filename=  ..\\..\\level\\" + year + "0101_ill.pt2  \n";
  EXPECT_EQ(e2e::lf_text(run.console.buffer()), console);
}

// The lists cover a changed order, a repeated lake and a swap. In {2, 1, 6} column 1 takes lake 2
// before column 2 asks for lake 1, so a selection done in place without a copy would show lake 2
// twice.
TEST_F(YearLoop, SelectionInListOrderWithRepeatsEveryYear) {
  struct Case {
    std::initializer_list<std::int32_t> list;
    const char* names;
  };
  const Case cases[] = {
      {{5, 2}, "   :ColumnName           05AB005     05AB002"},
      {{3, 3}, "   :ColumnName           05AB003     05AB003"},
      {{2, 1, 6}, "   :ColumnName           05AB002     05AB001     05AB006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    ::Run fresh;
    std::swap(run.lakes, fresh.lakes);  // start over with the rules as read
    fill(6, 2000, 2001);
    select(c.list);
    write_years(run);
    for (int year : {2000, 2001}) {
      const auto tb0 = lines_of(release(year));
      // Index 26 is the line of column names, the ninth of the lines that begin with :StartDate at
      // index 18.
      EXPECT_EQ(tb0[26], c.names);
      const std::int32_t k = year - 2000 + 1;
      const std::int32_t days = year == 2000 ? 366 : 365;
      ASSERT_EQ(tb0.size(), 36u + days);
      // The first day, the day where leap and common years part, and the last day of the year.
      for (std::int32_t d : {1, 60, days}) {
        // A row is 20 blanks and then each value right-aligned in 12 places. Lake 5 on day 1 of
        // 2000 is 5000 + 400 + 0.5, printed as 5400.500 after 4 more blanks.
        std::string row(20, ' ');
        for (std::int32_t lake : c.list) {
          std::ostringstream f;
          f.setf(std::ios::fixed);
          f.precision(3);
          f << value_of(lake, k, d);
          row += std::string(12 - f.str().size(), ' ') + f.str();
        }
        EXPECT_EQ(tb0[36 + d - 1], row) << year << " day " << d;
      }
      const auto pt2 = lines_of(points(year));
      ASSERT_EQ(pt2.size(), 29u + c.list.size());
      std::size_t r = 29;
      // In a point line the lake's id starts at position 22, just after the opening quote.
      for (std::int32_t lake : c.list) EXPECT_EQ(pt2[r++].substr(22, 7), kLakes[lake - 1].id);
    }
    // fill set run.n to 6; the loop has to bring it down to the number of selected columns.
    EXPECT_EQ(run.n, static_cast<std::int32_t>(c.list.size()));
  }
}

// Either condition alone must suppress the daily rows: the first pass has data but natural flow,
// the second has neither natural flow nor data. The point file still lists both lakes, 29 + 2 = 31
// lines.
TEST_F(YearLoop, HeaderOnlyInNaturalFlowModeOrWithoutData) {
  for (int mode = 0; mode < 2; ++mode) {
    fill(2, 2004, 2004);
    run.natural_flow = mode == 0;
    run.DATA_FOUND = mode == 0;
    write_years(run);
    const auto tb0 = lines_of(release(2004));
    EXPECT_EQ(tb0.size(), 36u);
    EXPECT_EQ(tb0.back(), ":endHeader                              ");
    EXPECT_EQ(lines_of(points(2004)).size(), 31u);
  }
}

// write_years returns before the loop starts, so not even a year announcement reaches the console
// or the log.
TEST_F(YearLoop, EndYearBelowStartYearWritesNothing) {
  fill(2, 2005, 2004);
  write_years(run);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(run.console.buffer(), "");
  EXPECT_EQ(run.log.buffer(), "");
}

TEST_F(YearLoop, AnEarlierFileIsReplacedWhole) {
  // The old file is far longer than the new one, so writing over it in place would leave some of
  // its % signs at the end.
  e2e::write_file(release(2004), std::string(100000, '%') + "\n");
  fill(1, 2004, 2004);
  // Keeps the new file down to its 36 header lines.
  run.DATA_FOUND = false;
  write_years(run);
  EXPECT_EQ(e2e::read_file(release(2004)).find('%'), std::string::npos);
  EXPECT_EQ(lines_of(release(2004)).size(), 36u);
}

TEST_F(YearLoop, MissingReleaseDirectoryStopsBeforeAnyFileOfTheYear) {
  fill(1, 2004, 2005);
  // The directory is renamed rather than removed because the working directory lies inside it.
  // From moved/WSC_data the path ..\.. still reaches the root, where resrl no longer exists.
  fs::rename(dir.path / "resrl", dir.path / "moved");
  fs::current_path(dir.path / "moved" / "WSC_data");
  try {
    write_years(run);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.text, "in write_r2c @ 83");
  }
  // The message shows the name padded with blanks to 60 characters: 28 of name and 32 blanks.
  const std::string name = "..\\..\\resrl\\20040101_rel.tb0" + std::string(32, ' ');
  const std::string console = e2e::lf_text(run.console.buffer());
  EXPECT_NE(console.find(" year_now= 2004\n Error opening " + name +
                         " on unit= 900\n ios =  2\n Do you have the \\resrl directory?\n\nin write_r2c @ 83\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(run.log.buffer().find("Closed"), std::string::npos);
  // The release file comes first in each year, so the stop leaves the level directory untouched.
  EXPECT_TRUE(fs::is_empty(dir.path / "level"));
}

// The release file of 2004 is complete before the point file of that year is opened, so it must
// survive the stop, while 2005 is never reached.
TEST_F(YearLoop, MissingLevelDirectoryKeepsTheReleaseFileAndNoTemporaryFile) {
  fill(1, 2004, 2005);
  fs::remove(dir.path / "level");
  try {
    write_years(run);
    FAIL() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.text, "in write_r2c @ 83");
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path / "resrl"))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  // Comparing the whole list also catches a temporary file left beside the finished one.
  EXPECT_EQ(names, std::vector<std::string>{"20040101_rel.tb0"});
  EXPECT_EQ(lines_of(release(2004)).size(), 36u + 366u);
  const std::string name = "..\\..\\level\\20040101_ill.pt2" + std::string(32, ' ');
  const std::string console = e2e::lf_text(run.console.buffer());
  EXPECT_NE(console.find("Filename=  ..\\..\\resrl\\20040101_rel.tb0  \n Error opening " + name +
                         " on unit= 999\n ios =  2\n\nin write_r2c @ 83\n"),
            std::string::npos)
      << console;
}

TEST_F(YearLoop, YearBelowThousandNamesTheDirectoryAndStops) {
  fill(1, 999, 999);
  EXPECT_THROW(write_years(run), Stop);
  // For year 999 the message shows the directory alone, 12 characters padded to 60, with no file
  // name after it.
  const std::string name = "..\\..\\resrl\\" + std::string(48, ' ');
  EXPECT_NE(e2e::lf_text(run.console.buffer()).find(" Error opening " + name + " on unit= 900\n ios =  21\n"),
            std::string::npos)
      << run.console.buffer();
  EXPECT_TRUE(written().empty());
}

// With a second processor the next year's files are opened and begun while this year's go to
// the disk: every line, stop, failure and file is still that of the one-processor loop, a
// fault of a later year's file reported only when the loop comes to it.
TEST_F(YearLoop, FilesMadeAheadEndAsOnOneProcessor) {
  struct Case {
    const char* what;
    std::function<void(::Run&)> select;
    // Called once the directories exist and before the loop runs, so it can remove or block any of
    // them.
    std::function<void(const fs::path&)> spoil;  // the set-up's root
    bool failing_syncs;
  };
  const auto nothing = [](::Run&) {};
  const auto as_is = [](const fs::path&) {};
  // The directory is given something inside so that a rename cannot replace it.
  const auto directory_at = [](const char* name) {
    return [name](const fs::path& root) { fs::create_directories(root / name / "inside"); };
  };
  // Years 2004 to 2011 form the first block and 2012 opens the second. The blocked release file of
  // 2007 therefore lies within a block, and the blocked point file of 2012 falls on the change of
  // blocks.
  const Case cases[] = {
      {"every year written", nothing, as_is, false},
      {"lakes selected out of order", [](::Run& r) { select_in(r, {3, 1, 2}); }, as_is, false},
      {"the level directory missing", nothing, [](const fs::path& root) { fs::remove(root / "level"); }, false},
      {"a later release file's name a directory", nothing, directory_at("resrl/20070101_rel.tb0"), false},
      {"a later point file's name a directory", nothing, directory_at("level/20120101_ill.pt2"), false},
      {"no file reaching the disk", nothing, as_is, true},
  };
  struct Outcome {
    std::string ended, console, log;
    std::vector<std::string> files;  // name, then content without its creation date
  };
  // Each run gets its own directories and its own Run, so the second cannot find anything the
  // first left behind.
  const auto run_loop = [&](const Case& c, int threads) {
    e2e::TempDir root;
    fs::create_directories(root.path / "resrl" / "WSC_data");
    fs::create_directories(root.path / "level");
    fs::current_path(root.path / "resrl" / "WSC_data");
    c.spoil(root.path);
    ::Run r;
    fill_run(r, 3, 2004, 2013);  // blocks of years change within the range
    // Has to follow fill_run, which resets the selection to 1..n.
    c.select(r);
    Outcome o;
    if (c.failing_syncs) host::make_syncs_fail(EIO);
    // A normal end, a stop and a failure are all turned into text, so that the way a run ended can
    // be compared like its output.
    try {
      write_years(r, threads);
      o.ended = "done";
    } catch (const Stop& s) {
      o.ended = "stop " + s.text;
    } catch (const rec::Failure& e) {
      o.ended = std::string("failure ") + e.what();
    }
    // Reached after a normal end and after both caught exceptions, so the failing syncs do not
    // carry over into the next run.
    host::make_syncs_fail(0);
    o.console = r.console.buffer();
    o.log = r.log.buffer();
    for (const char* d : {"resrl", "level"}) {
      // One case removes the level directory, and iterating over a missing directory would throw.
      if (!fs::exists(root.path / d)) continue;
      for (const auto& e : fs::recursive_directory_iterator(root.path / d)) {
        if (!e.is_regular_file()) continue;
        // The name is kept relative to the root, because the two runs compared have different
        // temporary directories.
        std::string kept = e.path().lexically_relative(root.path).generic_string() + "\n";
        // The creation date is dropped since the two runs may write it at different moments.
        for (const std::string& line : e2e::split_lines(e2e::read_file(e.path())))
          if (line.find(":CreationDate") == std::string::npos) kept += line + "\n";
        o.files.push_back(kept);
      }
    }
    std::sort(o.files.begin(), o.files.end());
    // Leaves the temporary directory before root is destroyed at the return.
    fs::current_path(saved);
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One thread takes the plain path of write_years and serves as the reference; two threads
    // allow rows and files to be made ahead.
    const Outcome one = run_loop(c, 1), two = run_loop(c, 2);
    EXPECT_EQ(two.ended, one.ended);
    EXPECT_EQ(two.console, one.console);
    EXPECT_EQ(two.log, one.log);
    EXPECT_EQ(two.files, one.files);
  }
}

// Covers both ways a file can fail to be finished: destroyed without a commit, and a commit whose
// rename fails.
TEST_F(YearLoop, UnfinishedOrFailedFileLeavesNoTemporaryFile) {
  {
    // The inner scope ends the object's life without a commit, and its destructor has to remove
    // the temporary file.
    DurableFile f;
    ASSERT_EQ(f.open("..\\..\\resrl\\a.tb0"), 0);
    f.out().buffer() += "partial\n";
    EXPECT_EQ(written().size(), 1u);  // the temporary file
  }  // a stop or failure while the file is open
  EXPECT_TRUE(written().empty());

  // The final name has become a directory with something in it: the rename fails.
  DurableFile f;
  ASSERT_EQ(f.open("..\\..\\resrl\\b.tb0"), 0);
  // Created only after open has succeeded, so that the fault first shows at commit.
  fs::create_directories(dir.path / "resrl" / "b.tb0" / "inside");
  f.out().buffer() += "whole\n";
  try {
    f.commit();
    FAIL() << "no failure";
  } catch (const rec::Failure& e) {
    EXPECT_NE(std::string(e.what()).find("..\\..\\resrl\\b.tb0"), std::string::npos) << e.what();
  }
  // The object is still alive here, so the failed commit itself must have removed the temporary
  // file. The directory b.tb0 is not counted, as it is not a regular file.
  EXPECT_TRUE(written().empty());
  // The same object can be opened again after a failed commit, and a missing directory comes back
  // as an error code, not as an exception.
  EXPECT_EQ(f.open("..\\..\\nowhere\\c.tb0"), ENOENT);
}

}  // namespace

namespace {

// A rename on POSIX systems needs write permission for the directory, not for the file it
// replaces. A read-only file would thus be lost at commit unless open refuses it first.
TEST(DurableFileAccess, ReadOnlyFileOfEarlierRunIsRefusedNotReplaced) {
  if (e2e::ignores_read_only_files()) GTEST_SKIP() << "root may write any file";
  e2e::TempDir dir;
  const fs::path kept = dir.path / "20040101_rel.tb0";
  e2e::write_file(kept, "earlier run\n");
  // Replaces the permissions as a whole, which takes the write bit from the owner too.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  DurableFile f;
  EXPECT_EQ(f.open(kept.string()), EACCES);
  EXPECT_EQ(e2e::read_file(kept), "earlier run\n");
}

}  // namespace
