#include "import/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// The words names are matched by: letters and digits, lower case, accents and ligatures
// folded; apostrophes, hyphens, typographic quotes and dashes separate.
TEST(Catalogue, NameWords) {
  const std::vector<std::pair<std::string, Words>> cases = {
      {"RIVI\u00c8RE L'ASSOMPTION \u00c0 JOLIETTE", {"riviere", "l", "assomption", "a", "joliette"}},
      {"Rivi\u00e8re du Li\u00e8vre \u00e0 Notre-Dame-du-Laus", {"riviere", "du", "lievre", "a", "notre", "dame", "du", "laus"}},
      {"RUISSEAU DU SACR\u00c9-C\u0152UR", {"ruisseau", "du", "sacre", "coeur"}},
      {"LAC \u00ceLE-\u00c0-LA-CROSSE", {"lac", "ile", "a", "la", "crosse"}},
      {"L\u2019\u00c9TANG\u00a0\u00ab SEC \u00bb \u2013 15 km", {"l", "etang", "sec", "15", "km"}},
      {"STRA\u00dfE \u00c6 \u00d8 \u0141\u00f3d\u017a", {"strasse", "ae", "o", "lodz"}},
      // Accents typed as combining marks after their letter (as macOS writes names) go too.
      {"RIVIE\u0300RE L'ASSOMPTION A\u0300 JOLIETTE", {"riviere", "l", "assomption", "a", "joliette"}},
      {"rivie\u0300re Li\u00e8vre Sacre\u0301-C\u0153ur Ni\u0303\u0301o", {"riviere", "lievre", "sacre", "coeur", "nio"}},
      // Letters beyond those folded, and bytes that are no UTF-8, stay as they are, in a word.
      {"\u14c4\u14c7\u1557 LAKE", {"\u14c4\u14c7\u1557", "lake"}},
      {"A\xff\x80\x80" "B \xc3", {"a\xff\x80\x80" "b", "\xc3"}},
      {" ,;-' ", {}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(name_words(text), words) << text;
}

TEST(Catalogue, KeysAndSearch) {
  EXPECT_EQ(station_key(" 05oj010\t"), "05OJ010");
  const auto station = [](const char* id, const char* name, const char* province, bool located, float latitude,
                           float longitude) {
    CatalogueStation s;
    s.id = s.key = id;
    s.name = name;
    s.province = province;
    s.located = located;
    s.latitude = latitude;
    s.longitude = longitude;
    return s;
  };
  std::vector<CatalogueStation> stations = {
      station("08MF005", "FRASER RIVER AT HOPE", "BC", true, 49.386f, -121.4542f),
      station("05AA008", "CROWSNEST RIVER AT FRANK", "AB", true, 49.5973f, -114.4106f),
      station("05AA009", "RIVER NOWHERE", "AB", false, 0, 0)};
  sort_by_key(stations);
  ASSERT_NE(find_station(stations, "05AA008"), nullptr);
  EXPECT_EQ(find_station(stations, "05AA008")->name, "CROWSNEST RIVER AT FRANK");
  EXPECT_EQ(find_station(stations, "05AA00"), nullptr);

  const auto ids = [&](const StationQuery& q) {
    std::string text;
    for (const Found& f : search_stations(stations, q)) text += f.station->id + " ";
    return text;
  };
  StationQuery q;
  EXPECT_EQ(ids(q), "05AA008 05AA009 08MF005 ");
  q.words = name_words("river");
  q.province = "AB";
  EXPECT_EQ(ids(q), "05AA008 05AA009 ");
  q.ids = {"08MF005", "05AA009"};
  EXPECT_EQ(ids(q), "05AA009 ");
  // Near Hope, 600 km: Hope first, then Frank; the station without a location is never near.
  q = StationQuery();
  q.near = true;
  q.latitude = 49.38;
  q.longitude = -121.45;
  q.km = 600;
  EXPECT_EQ(ids(q), "08MF005 05AA008 ");
  q.km = 400;
  EXPECT_EQ(ids(q), "08MF005 ");
}

}  // namespace
