#include "records/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "support/e2e.h"

namespace {

// Records from a string through a temporary file, as the program reads files.
struct TextFile {
  e2e::TempDir dir;
  rec::FileRecords src;  // closed before the directory goes
  explicit TextFile(const std::string& content) {
    e2e::write_file(dir.path / "f", content);
    int fd = -1;
    EXPECT_EQ(host::open_read((dir.path / "f").string(), fd), 0);
    src.attach(fd, "test file", true);
  }
  std::vector<std::string> all() {
    std::vector<std::string> out;
    std::string_view r;
    while (src.next(r) == 1) out.emplace_back(r);
    return out;
  }
};

TEST(FileRecords, LineEnds) {
  EXPECT_EQ(TextFile("a\r\nb\n\nc").all(), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(TextFile("a\rb\r\n").all(), (std::vector<std::string>{"a\rb"}));
  EXPECT_EQ(TextFile("").all(), std::vector<std::string>{});
  EXPECT_EQ(TextFile("\n").all(), std::vector<std::string>{""});
  // Bytes are data, 0x1A (the end of a text file to some readers) too.
  EXPECT_EQ(TextFile("a\x1a" "b\r\n\x1a\n\x1a").all(), (std::vector<std::string>{"a\x1a" "b", "\x1a", "\x1a"}));
  std::string longline(700000, 'z');
  EXPECT_EQ(TextFile("x\n" + longline + "\ny").all(), (std::vector<std::string>{"x", longline, "y"}));
}

TEST(ListInput, TextAnswers) {
  rec::Text<1> answer;
  TextFile f("\n   \nyes please\nno\n");
  EXPECT_EQ(rec::read_list(f.src, {answer}), 0);
  EXPECT_EQ(answer.view(), "y");
  EXPECT_EQ(f.src.records_read(), 3);  // blank records were passed over
  EXPECT_EQ(rec::read_list(f.src, {answer}), 0);
  EXPECT_EQ(answer.view(), "n");
  EXPECT_LT(rec::read_list(f.src, {answer}), 0);
}

TEST(ListInput, NullAndSlashLeaveTargetsUnchanged) {
  std::int32_t y = 7;
  rec::Text<1> a("q");
  EXPECT_EQ(rec::read_list(",5", {y}), 0);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(rec::read_list("/", {a}), 0);
  EXPECT_EQ(a.view(), "q");

  std::int32_t year = 0, m = -5, d = -5;
  float v = -1.0f;
  EXPECT_EQ(rec::read_list("2005/01/15,12.5", {year, m, d, v}), 0);
  EXPECT_EQ(year, 2005);
  EXPECT_EQ(m, -5);
  EXPECT_EQ(d, -5);
  EXPECT_EQ(v, -1.0f);

  float a1 = 1, a2 = 2, a3 = 3, a4 = 4;
  EXPECT_EQ(rec::read_list("9,,8 , ,7", {a1, a2, a3, a4}), 0);
  EXPECT_EQ(a1, 9.0f);
  EXPECT_EQ(a2, 2.0f);  // two commas in a row
  EXPECT_EQ(a3, 8.0f);
  EXPECT_EQ(a4, 4.0f);  // a comma, blanks, a comma: null again
}

// The items of a line are those a read takes: a null item is a target the read leaves as it
// was, and a read with more targets than items runs out of the line.
TEST(ListInput, ItemsOfALineAreThoseAReadTakes) {
  struct Case {
    std::string line;
    std::vector<std::string> items;  // "" for a null item
  };
  const std::vector<Case> cases = {
      {"9,,8 , ,7", {"9", "", "8", "", "7"}},
      {",,,", {"", "", ""}},
      {"  ,a", {"", "a"}},
      {"a b,c,", {"a", "b", "c"}},
      {"a,,", {"a", ""}},
      {"'x, y',\"q\"\"r\",3", {"'x, y'", "\"q\"\"r\"", "3"}},
      {"1,2/3,4", {"1", "2"}},
      {"   ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    rec::ListItem items[8];
    const std::size_t n = rec::list_items(c.line, items);
    ASSERT_EQ(n, c.items.size());
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(items[k].null, c.items[k].empty()) << k;
      if (!items[k].null) {
        EXPECT_EQ(items[k].text, c.items[k]) << k;
      }
    }
    if (c.line.find('/') != std::string::npos) continue;
    std::vector<rec::Text<20>> t(n + 1, rec::Text<20>("#"));
    std::vector<rec::Target> targets(t.begin(), t.end());
    EXPECT_LT(rec::read_list(c.line, targets), 0);  // one target more than items
    for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(t[k] == "#", items[k].null) << k;
  }
  rec::ListItem two[2];
  EXPECT_EQ(rec::list_items("05AB001,2,2004/01/01", two), 2u);
  EXPECT_EQ(two[1].text, "2");
}

TEST(ListInput, StationRecordFromLine) {
  rec::Text<512> line("05AB001,1,1998,07,15,12.5,B,extra");
  rec::Text<7> id;
  rec::Text<20> text;
  std::int16_t year = 0, month = 0, day = 0;
  float flow = -1.0f;
  EXPECT_EQ(rec::read_list(line.view(), {id, text, year, month, day, flow}), 0);
  EXPECT_EQ(id.view(), "05AB001");
  EXPECT_EQ(text.trimmed(), "1");
  EXPECT_EQ(year, 1998);
  EXPECT_EQ(month, 7);
  EXPECT_EQ(day, 15);
  EXPECT_EQ(flow, 12.5f);

  // An empty value keeps -1; a record that ends after a comma runs into the end of LINE.
  flow = -1.0f;
  EXPECT_EQ(rec::read_list(rec::Text<512>("05AB001,1,1998,07,15,,B").view(), {id, text, year, month, day, flow}), 0);
  EXPECT_EQ(flow, -1.0f);
  EXPECT_LT(rec::read_list(rec::Text<512>("05AB001,1,1998,07,15,").view(), {id, text, year, month, day, flow}), 0);
  EXPECT_LT(rec::read_list(rec::Text<512>("05AB001,1,1998,07").view(), {id, text, year, month, day, flow}), 0);
}

TEST(ListInput, ReadGoesOnToNextRecordAndSkipsTheRest) {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  TextFile f("1 2\n\n3 99 99\n4\n");
  EXPECT_EQ(rec::read_list(f.src, {a, b, c}), 0);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(rec::read_list(f.src, {d}), 0);
  EXPECT_EQ(d, 4);
  EXPECT_LT(rec::skip_record(f.src), 0);

  TextFile g("1,2,\n3\n");
  EXPECT_EQ(rec::read_list(g.src, {a, b, c}), 0);
  EXPECT_EQ(c, 3);  // no empty last value after the trailing comma
}

TEST(ListInput, QuotedText) {
  rec::Text<20> t;
  float after = 0;
  EXPECT_EQ(rec::read_list("'it''s, a/b' 5", {t, after}), 0);
  EXPECT_EQ(t.trimmed(), "it's, a/b");
  EXPECT_EQ(after, 5.0f);
  EXPECT_EQ(rec::read_list("\"05AB123\",1", {t}), 0);
  EXPECT_EQ(t.trimmed(), "05AB123");
  EXPECT_EQ(rec::read_list("\"open to the end, of it", {t}), 0);
  EXPECT_EQ(t.trimmed(), "open to the end, of");
  EXPECT_EQ(rec::read_list("A*B,x", {t}), 0);
  EXPECT_EQ(t.trimmed(), "A*B");
  rec::Text<60> path;
  EXPECT_EQ(rec::read_list(rec::Text<512>("..\\..\\resrl\\20050101_rel.tb0").view(), {path}), 0);
  EXPECT_EQ(path.trimmed(), "..\\..\\resrl\\20050101_rel.tb0");
  EXPECT_EQ(rec::read_list(rec::Text<512>("..\\..\\resrl\\ 9990101_rel.tb0").view(), {path}), 0);
  EXPECT_EQ(path.trimmed(), "..\\..\\resrl\\");
}

// A closing quote ends the value only when a separator or the end of the record follows it;
// anything else makes the value unreadable, and the report shows it up to the next separator.
TEST(ListInput, ClosingQuoteMustEndTheValue) {
  struct Case {
    const char* record;
    const char* value;  // what the text target receives, or nullptr when the read fails
    const char* shown;  // the failed value as the error shows it
  } cases[] = {
      {"'05AB' 001", "05AB", ""},         {"'05AB',001", "05AB", ""},
      {"'05AB'/001", "05AB", ""},         {"'05AB'", "05AB", ""},
      {"'it''s' 5", "it's", ""},          {"'open to the end", "open to the end", ""},
      {"'05AB'001,1.5", nullptr, "'05AB'001"}, {"\"1\"2004 x", nullptr, "\"1\"2004"},
      {"'it''s'x", nullptr, "'it''s'x"},  {"'a'\"b,c\"", nullptr, "'a'\"b"},
      {"''x", nullptr, "''x"},
  };
  for (const Case& c : cases) {
    rec::Text<20> t("kept");
    float after = -1.0f;
    rec::ReadError err;
    int status = rec::read_list(c.record, {t, after}, &err);
    if (c.value != nullptr) {
      EXPECT_LE(status, 0) << c.record;  // the end of a one-record source may follow
      EXPECT_EQ(t.trimmed(), c.value) << c.record;
    } else {
      EXPECT_EQ(status, rec::kBadValue) << c.record;
      EXPECT_EQ(t.trimmed(), "kept") << c.record;
      EXPECT_EQ(err.value, c.shown);
      EXPECT_STREQ(err.expected, "a quoted text followed by a comma, a blank, a slash or the end of the line");
    }
  }
  // A number never takes a quoted value; the report shows all of it.
  std::int32_t n = 0;
  rec::ReadError err;
  EXPECT_EQ(rec::read_list("'5'6 7", {n}, &err), rec::kBadValue);
  EXPECT_EQ(err.value, "'5'6");
}

struct NumberCase {
  const char* text;
  int status;  // 0, or kBadValue / kOutOfRange
  double value;
};

TEST(ListInput, Integers) {
  const std::vector<NumberCase> cases = {
      {"2005", 0, 2005},       {"+12", 0, 12},          {"-7", 0, -7},           {"007", 0, 7},
      {"2147483647", 0, 2147483647.0}, {"-2147483648", 0, -2147483648.0},
      {"2147483648", rec::kOutOfRange, 0}, {"99999999999999999999999", rec::kOutOfRange, 0},
      {"12.5", rec::kBadValue, 0}, {"abc", rec::kBadValue, 0},  {"2*4", rec::kBadValue, 0},
      {"1e3", rec::kBadValue, 0},  {"'5'", rec::kBadValue, 0},  {"-", rec::kBadValue, 0},
  };
  for (const NumberCase& c : cases) {
    std::int32_t v = -99;
    rec::ReadError err;
    int status = rec::read_list(c.text, {v}, &err);
    EXPECT_EQ(status, c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(v, static_cast<std::int32_t>(c.value)) << c.text;
    } else {
      EXPECT_EQ(v, -99);
      EXPECT_EQ(err.value, c.text);
      EXPECT_EQ(err.record, 1);
    }
  }
  std::int16_t s = 0;
  EXPECT_EQ(rec::read_list("32767", {s}), 0);
  EXPECT_EQ(s, 32767);
  EXPECT_EQ(rec::read_list("-32768", {s}), 0);
  EXPECT_EQ(rec::read_list("40000", {s}), rec::kOutOfRange);
  EXPECT_EQ(s, -32768);
}

TEST(ListInput, Reals) {
  const std::vector<NumberCase> cases = {
      {".5", 0, 0.5},      {"7.", 0, 7},          {"+3", 0, 3},         {"2.5E1", 0, 25},
      {"1.5d0", 0, 1.5},   {"-1.5D+2", 0, -150},  {"4.64", 0, 4.64},    {"1e-50", 0, 0},
      {"3.4e38", 0, 3.4e38},
      {"1e39", rec::kOutOfRange, 0}, {"-1e39", rec::kOutOfRange, 0}, {"1e999999", rec::kOutOfRange, 0},
      {"inf", rec::kBadValue, 0},    {"nan", rec::kBadValue, 0},     {"1.5+3", rec::kBadValue, 0},
      {".", rec::kBadValue, 0},      {"1.5e", rec::kBadValue, 0},    {"2*4", rec::kBadValue, 0},
      {"0x10", rec::kBadValue, 0},   {"1,5", 0, 1},
  };
  for (const NumberCase& c : cases) {
    float v = -99.0f;
    int status = rec::read_list(c.text, {v});
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_EQ(v, c.status == 0 ? static_cast<float>(c.value) : -99.0f) << c.text;
  }
}

TEST(ListInput, EndOfFileAndErrorsAreReported) {
  std::int32_t v = 0;
  rec::ReadError err;
  TextFile f("\n\n");
  EXPECT_LT(rec::read_list(f.src, {v}, &err), 0);
  EXPECT_TRUE(err.value.empty());

  TextFile g("1\n\n x9 \n");
  EXPECT_EQ(rec::read_list(g.src, {v}), 0);
  EXPECT_GT(rec::read_list(g.src, {v}, &err), 0);
  EXPECT_EQ(err.value, "x9");
  EXPECT_EQ(err.record, 3);
  EXPECT_STREQ(err.expected, "an integer");
}

TEST(FormattedInput, TextFields) {
  rec::Text<60> name;
  name.fill('#');
  rec::read_text_fields("05AB001_Daily_Flow_ts.csv" + std::string(20, ' '), rec::Layout("(A25)"), {name});
  EXPECT_EQ(name.view(), "05AB001_Daily_Flow_ts.csv" + std::string(35, ' '));
  rec::read_text_fields("Flow_AB", rec::Layout("(A16)"), {name});  // a short record reads as blanks
  EXPECT_EQ(name.trimmed(), "Flow_AB");

  rec::Text<3> small;
  rec::read_text_fields("abcdef", rec::Layout("(A5)"), {small});  // the rightmost 3 of the 5
  EXPECT_EQ(small.view(), "cde");

  std::array<char, 512> chr;
  chr.fill('#');
  rec::read_chars("abc", chr);
  EXPECT_EQ(std::string_view(chr.data(), 4), "abc ");
  EXPECT_EQ(chr[511], ' ');
  rec::read_chars(std::string(600, 'q'), chr);
  EXPECT_EQ(chr[511], 'q');
}

}  // namespace
