/*
 * Checks how values become record characters, by comparing whole output strings with literals.
 * Layout and list cases go through the two helpers, which collect the output in a fresh string and
 * turn each line end into '\n', so the expectations hold whatever kLineEnd is. Single numeric
 * fields call the put_ functions directly and carry no line end. Most tests loop over a table of
 * cases with non-fatal expectations, so a failing row does not hide the rows after it.
 */
#include "records/format.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/text.h"
#include "support/e2e.h"

namespace {

using rec::Item;
using rec::Layout;

// The records made, each line end written as '\n'.
std::string format(const char* layout, std::vector<Item> items) {
  std::string out;
  // The Layout is a temporary that lives until the call returns. A malformed layout throws here,
  // before anything is appended.
  rec::write_formatted(out, Layout(layout), std::span<const Item>(items));
  return e2e::lf_text(out);
}

std::string list(std::vector<Item> items) {
  std::string out;
  rec::write_list(out, std::span<const Item>(items));
  return e2e::lf_text(out);
}

// A longer text is cut to the size, so the eleventh character of 00:00:00.00 is lost, and a
// shorter one is padded with blanks. part counts columns from 1. NUL characters do not count as
// blanks in a comparison; their length is given as 7 because a view made from the bare literal
// would stop at the first one.
TEST(FixedText, AssignmentCutsOrPadsAndComparisonIgnoresTrailingBlanks) {
  rec::Text<10> t("00:00:00.00");
  EXPECT_EQ(t.view(), "00:00:00.0");
  rec::Text<10> coord("LATLONG");
  EXPECT_EQ(coord.view(), "LATLONG   ");
  EXPECT_TRUE(coord == "LATLONG");
  EXPECT_EQ(coord.part(1, 7), "LATLONG");
  EXPECT_TRUE(rec::text_equal("LATLONG   ", "LATLONG"));
  EXPECT_FALSE(rec::text_equal("LATLONG", "LATLONGX"));
  EXPECT_FALSE(rec::text_equal(std::string_view("\0\0\0\0\0\0\0", 7), "       "));
  rec::Text<7> id;
  EXPECT_TRUE(id.is_blank());
}

// One row: the layout also serves as the failure message.
struct FormatCase {
  const char* layout;
  // Items of text only view their characters, so whatever owns these must outlive the row.
  std::vector<Item> items;
  std::string expected;  // records, each ending with a line end
};

TEST(FormattedOutput, Layouts) {
  const std::string kw19 = ":SampleTime        ";  // a 19-character keyword
  // Named strings declared before the table, so that they outlive the views its rows hold. A
  // temporary std::string in a row would be gone before the loop runs.
  const std::string x42(42, 'x'), k19(19, 'k'), s30(30, 's');
  // An X only moves the position: blanks appear once something is written after it, so (A3, 5X)
  // gives just abc. When items are left over, the last group restarts with its repeat count: (A3,
  // 2(I2)) with x and 1 to 5 puts 1 2 after the text, then 3 4 and 5 on records of their own.
  const std::vector<FormatCase> cases = {
      // text fields: cut, right-aligned
      {"(A40)", {x42}, std::string(40, 'x') + "\n"},
      {"(A12)", {"05AB001"}, "     05AB001\n"},
      {"(A20)", {k19}, " " + std::string(19, 'k') + "\n"},
      {"(A40)", {s30}, std::string(10, ' ') + std::string(30, 's') + "\n"},
      // items run out: the record ends at the data descriptor reached without an item
      {"(A20, A10, 2X, A10)", {"k", "LATLONG   "}, std::string(19, ' ') + "kLATLONG   \n"},
      {"(A20, A10, 2X, A10, 1X, A10)",
       {kw19, "2005/01/01", "00:00:00.0"},
       " :SampleTime        2005/01/01  00:00:00.0\n"},
      {"('Flow_', A7, '.csv')", {"05AB001"}, "Flow_05AB001.csv\n"},
      {"('Flow_', A7, '.csv')", {"AB12"}, "Flow_   AB12.csv\n"},
      {"(20X, 9999(F12.3))", {}, "\n"},
      {"(20X, 9999(F12.3))", {1.5f, -1.0f}, std::string(20, ' ') + "       1.500      -1.000\n"},
      {"(A3, 5X)", {"abc"}, "abc\n"},
      {"(A3, 2X, 'lit', I2)", {"abc"}, "abc  lit\n"},
      // items left over: a new record from the last group, or from the start
      {"(A2, I3)", {"ab", 1, "cd", 2}, "ab  1\ncd  2\n"},
      {"(A3, 2(I2))", {"x", 1, 2, 3, 4, 5}, "  x 1 2\n 3 4\n 5\n"},
      {"(I4, A6)", {2005, "/01/01"}, "2005/01/01\n"},
      {"(I4, A6)", {999, "/01/01"}, " 999/01/01\n"},
      {"(A12, I4, A12)", {"..\\..\\resrl\\", 2005, "0101_rel.tb0"}, "..\\..\\resrl\\20050101_rel.tb0\n"},
      {"(A20, A4, '-', A2, '-', A2, 2X, A2, ':', A2)",
       {":CreationDate", "2016", "03", "07", "09", "05"},
       "       :CreationDate2016-03-07  09:05\n"},
      {"(2F10.4, ' \"', A7, '\" ', 4F12.3)",
       {-97.1234f, 49.5f, "AB12345", 254.0f, 250.0f, 10.0f},
       "  -97.1234   49.5000 \"AB12345\"      254.000     250.000      10.000\n"},
      {"(2F10.4, ' \"', A7, '\" ', 4F12.3)",
       {1.0f, 2.0f, "LAKE1  ", 0.0f, -1.0f, 0.0f},
       "    1.0000    2.0000 \"LAKE1  \"        0.000      -1.000       0.000\n"},
      {"(A20, 999E12.4)", {"   :coeff1          ", 1.5f, -1.0f},
       "   :coeff1            0.1500E+01 -0.1000E+01\n"},
      {"('Error:  ', A7, 3I5)", {"       ", 0, 0, 0}, "Error:             0    0    0\n"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(format(c.layout, c.items), c.expected) << c.layout;
}

TEST(FormattedOutput, PointRowOfSixItemsIs67Characters) {
  // Two fields of 10, the blank and quote, 7 characters, the quote and blank, and three fields of
  // 12 make 20 + 2 + 7 + 2 + 36 = 67. The fourth F12.3 finds no item and adds nothing.
  std::string row = format("(2F10.4, ' \"', A7, '\" ', 4F12.3)", {-97.1234f, 49.5f, "AB12345", 254.0f, 250.0f, 10.0f});
  EXPECT_EQ(row.size(), 68u);  // with its line end
}

struct FieldCase {
  char kind;  // I, F or E
  // A double so that one column serves all three kinds; the loop converts it to the type the
  // writer takes.
  double value;
  // d is not used for kind I.
  int w, d;
  const char* expected;
};

// A value too wide for its field fills it with asterisks, the sign counting towards the width:
// -999 fits I4 and -1000 does not. In E12.4, 0.99996 rounds up to 1.0000, so the mantissa becomes
// 0.1000 and the exponent rises to +01.
TEST(FormattedOutput, NumericFields) {
  const std::vector<FieldCase> cases = {
      {'I', 2005, 4, 0, "2005"},
      {'I', 999, 4, 0, " 999"},
      {'I', 0, 4, 0, "   0"},
      {'I', 10000, 4, 0, "****"},
      {'I', 12345, 4, 0, "****"},
      {'I', -1000, 4, 0, "****"},
      {'I', -999, 4, 0, "-999"},
      {'F', -1, 12, 3, "      -1.000"},
      {'F', -97.1234, 10, 4, "  -97.1234"},
      {'F', 49.5, 10, 4, "   49.5000"},
      {'F', 123456.7, 10, 4, "**********"},
      {'F', -10000, 10, 4, "**********"},
      {'F', 100000, 10, 4, "**********"},
      {'F', -12345.0, 10, 4, "**********"},
      {'F', -98.25, 12, 4, "    -98.2500"},
      {'F', -0.0004, 12, 3, "      -0.000"},
      {'F', 0.0004, 12, 3, "       0.000"},
      {'F', 0.5, 6, 3, " 0.500"},
      {'F', 12.5, 12, 3, "      12.500"},
      // rounded from the exact value of the float: 0.1f is 0.100000001490116...
      {'F', 0.1, 12, 9, " 0.100000001"},
      // 2.0005f is 2.000499963...: it rounds down, not up as the decimal text would
      {'F', 2.0005, 12, 3, "       2.000"},
      {'F', 9999999.0, 12, 3, " 9999999.000"},
      {'F', 1.0e9, 12, 3, "************"},
      {'E', 1.5, 12, 4, "  0.1500E+01"},
      {'E', -1, 12, 4, " -0.1000E+01"},
      {'E', 0.99996, 12, 4, "  0.1000E+01"},
      {'E', 0, 12, 4, "  0.0000E+00"},
      {'E', 254.0, 12, 4, "  0.2540E+03"},
      {'E', 0.00123, 12, 4, "  0.1230E-02"},
      {'E', 3.0e38, 12, 4, "  0.3000E+39"},
      {'E', 1.5, 15, 3, "      0.150E+01"},
      {'E', -2.5e-7, 15, 3, "     -0.250E-06"},
  };
  for (const FieldCase& c : cases) {
    std::string out;
    // The cast to float below matters for the expected digits: 2.0005 becomes the nearest float,
    // slightly smaller, before it is rounded to three decimals.
    if (c.kind == 'I')
      rec::put_int(out, static_cast<std::int64_t>(c.value), c.w);
    else if (c.kind == 'F')
      rec::put_fixed(out, static_cast<float>(c.value), c.w, c.d);
    else
      rec::put_exponent(out, static_cast<float>(c.value), c.w, c.d);
    EXPECT_EQ(out, c.expected) << c.kind << " " << c.value;
  }
}

TEST(FormattedOutput, WriteIntoLineBlanksTheRest) {
  rec::Text<512> line;
  // Filled with x first, so that any column the write fails to blank shows up.
  line.fill('x');
  rec::write_formatted(line, Layout("(A7, A18)"), {"AB12   ", "_Daily_Flow_ts.csv"});
  EXPECT_EQ(line.trimmed(), "AB12   _Daily_Flow_ts.csv");
  // 7 + 18 columns are written, so the rest starts at offset 25.
  EXPECT_EQ(line.view().substr(25), std::string(512 - 25, ' '));
}

// Adjacent texts get no blank between them, while a number is set off on both sides in addition to
// blanks the texts bring: 101 followed by a text starting with a blank shows two. No items give an
// empty line, but one empty text still gives the leading blank.
TEST(ListOutput, Lines) {
  const std::vector<std::pair<std::vector<Item>, std::string>> cases = {
      {{}, "\n"},
      {{""}, " \n"},
      {{"Lake rules:"}, " Lake rules:\n"},
      {{"lake_rules.csv    ", "file found"}, " lake_rules.csv    file found\n"},
      {{"ios=", 2}, " ios= 2\n"},
      {{"ios = ", 13}, " ios =  13\n"},
      {{3}, " 3\n"},
      {{"lake_count", 12}, " lake_count 12\n"},
      {{"Opened unit=", 101, " filename=", "AB"}, " Opened unit= 101  filename=AB\n"},
      {{1, static_cast<std::int16_t>(2004), 60, 1, 12.5f}, " 1 2004 60 1 12.5\n"},
      {{-1.0f, 0.0f, 4.64f, 0.001f, 1234567.0f}, " -1.0 0.0 4.64 0.001 1234567.0\n"},
      {{1e-4f, 1.5e9f, 16777216.0f, -2.5e-12f}, " 1.0E-04 1.5E+09 1.6777216E+07 -2.5E-12\n"},
      {{0.1f, 1.0f / 3.0f, 100.0f}, " 0.1 0.33333334 100.0\n"},
      {{"x", 2.0f, "y"}, " x 2.0 y\n"},
  };
  for (const auto& [items, expected] : cases) EXPECT_EQ(list(items), expected);
}

// Integers are their digits whatever their length: every length the short path writes, its
// edges and what lies past them.
TEST(ListOutput, IntegersOfEveryLength) {
  for (std::int32_t v : {0, 7, 9, 10, 42, 99, 100, 366, 999, 1000, 2004, 9999, 10000, 65535, -1, -9999,
                         INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(list({v}), " " + std::to_string(v) + "\n");
    // Two numbers side by side share one blank, not one from each.
    EXPECT_EQ(list({"k", v, v}), " k " + std::to_string(v) + " " + std::to_string(v) + "\n");
  }
}

// The log's line of a stored value, made without items, is the line write_list makes of them:
// integers of every length and sign, and the real from its text or without one.
TEST(ListOutput, NumbersLineAsTheItemsMakeIt) {
  struct Case {
    std::vector<std::int32_t> ints;
    float r;
    // Empty when there is no source text. 0.1000001 has seven significant digits, one more than
    // may be copied, so the digits must come from r, giving 0.1.
    std::string_view read_as;
  } cases[] = {
      {{1, 2004, 60, 1}, 12.5f, "12.500"}, {{40, 2010, 366, 999}, -1.0f, ""},  {{7}, 4.048f, "4.048"},
      {{INT32_MIN, -1, 0, INT32_MAX}, 1e-4f, "0.0001"}, {{12345, 99999}, 0.1f, "0.1000001"}, {{}, 3.0f, "3"},
  };
  for (const Case& c : cases) {
    std::vector<Item> items(c.ints.begin(), c.ints.end());
    // The two-argument constructor keeps the source text with the real, which has to come last as
    // in write_list_numbers.
    items.emplace_back(c.r, c.read_as);
    // Text already present shows that both functions append and leave what was there.
    std::string out = "before", expected = "before";
    rec::write_list_numbers(out, std::span<const std::int32_t>(c.ints), c.r, c.read_as);
    rec::write_list(expected, std::span<const Item>(items));
    EXPECT_EQ(out, expected) << c.r;
  }
}

TEST(ListOutput, RealsReadBackToTheSameFloat) {
  // Shown with at most 7 significant digits, every value read from a text of up to 7
  // digits comes back unchanged.
  for (float v : {4.64f, 0.05f, 12.5f, 123.4567f, 9999999.0f, 0.0012345f, 3.4e38f, -2.5e-12f}) {
    std::string out;
    rec::put_list_real(out, v);
    // Compared exactly, not within a tolerance, since the digits must identify one float. For
    // 3.4e38, digits rounded past the largest float would make stof throw.
    EXPECT_EQ(std::stof(out), v) << out;
  }
}

TEST(Layout, EveryLayoutOfTheProgramParses) {
  for (const char* layout :
       {"(A40)", "(A20, A40)", "(A20, A4, '-', A2, '-', A2, 2X, A2, ':', A2)", "(A20, A10, 2X, A10)",
        "(A20, A10, 2X, A10, 1X, A10)", "(A20, 999A12)", "(A20, 999F12.4)", "(A20, 999E12.4)",
        "(20X, 9999(F12.3))", "(2F10.4, ' \"', A7, '\" ', 4F12.3)", "(A12, I4, A12)", "(A18, I4, A12)",
        "(I4, A6)", "(A7, A18)", "(A25)", "('Flow_', A7, '.csv')", "(A16)", "(512A1)", "('Error:  ', A7, 3I5)",
        "(2F12.3, A12, E15.3, 99F12.3)", "('it''s')"})
    EXPECT_NO_THROW(Layout{layout}) << layout;
  // A doubled quote inside a literal stands for one quote and does not close it.
  EXPECT_EQ(format("('it''s', I2)", {5}), "it's 5\n");
}

TEST(Layout, MalformedLayoutsAreRejected) {
  // In turn: no opening parenthesis, no closing one, an unknown descriptor, F without its
  // decimals, and a literal left open, which takes in the closing parenthesis.
  for (const char* bad : {"A20", "(A20", "(Q5)", "(F12)", "('open)"})
    EXPECT_THROW(Layout{bad}, std::invalid_argument) << bad;
}

}  // namespace
