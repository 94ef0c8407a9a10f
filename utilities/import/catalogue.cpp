#include "import/catalogue.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "import/import_report.h"

namespace {

// Letters beyond ASCII as the words of a search take them: without accents, in lower case.
struct Fold {
  char32_t from, to;
  const char* as;  // nullptr: no letter, a separator
};
constexpr Fold kFolds[] = {
    {0xC0, 0xC5, "a"},   {0xC6, 0xC6, "ae"},  {0xC7, 0xC7, "c"},  {0xC8, 0xCB, "e"},  {0xCC, 0xCF, "i"},
    {0xD0, 0xD0, "d"},   {0xD1, 0xD1, "n"},   {0xD2, 0xD6, "o"},  {0xD7, 0xD7, nullptr}, {0xD8, 0xD8, "o"},
    {0xD9, 0xDC, "u"},   {0xDD, 0xDD, "y"},   {0xDE, 0xDE, "th"}, {0xDF, 0xDF, "ss"}, {0xFF, 0xFF, "y"},
    {0x100, 0x105, "a"}, {0x106, 0x10D, "c"}, {0x10E, 0x111, "d"}, {0x112, 0x11B, "e"}, {0x11C, 0x123, "g"},
    {0x124, 0x127, "h"}, {0x128, 0x131, "i"}, {0x132, 0x133, "ij"}, {0x134, 0x135, "j"}, {0x136, 0x138, "k"},
    {0x139, 0x142, "l"}, {0x143, 0x14B, "n"}, {0x14C, 0x151, "o"}, {0x152, 0x153, "oe"}, {0x154, 0x159, "r"},
    {0x15A, 0x161, "s"}, {0x162, 0x167, "t"}, {0x168, 0x173, "u"}, {0x174, 0x175, "w"}, {0x176, 0x178, "y"},
    {0x179, 0x17E, "z"}, {0x17F, 0x17F, "s"},
};

// The next character of UTF-8 text and its length in bytes; a byte that starts no valid
// sequence is taken alone, as the character of its value above 0x10FFFF (a letter of no fold).
char32_t next_char(std::string_view s, std::size_t at, std::size_t& len) {
  const auto b = static_cast<unsigned char>(s[at]);
  len = 1;
  if (b < 0x80) return b;
  const std::size_t n = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0x110000 + b;
  char32_t c = n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  for (std::size_t k = 1; k < n; ++k) {
    const auto cont = static_cast<unsigned char>(s[at + k]);
    if ((cont & 0xC0) != 0x80) return 0x110000 + b;
    c = c << 6 | (cont & 0x3F);
  }
  len = n;
  return c;
}

}  // namespace

std::vector<std::string> name_words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto end_word = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t at = 0, len = 0; at < text.size(); at += len) {
    char32_t c = next_char(text, at, len);
    if (c < 0x80) {
      const char a = static_cast<char>(c);
      if (a >= 'A' && a <= 'Z')
        word += static_cast<char>(a - 'A' + 'a');
      else if ((a >= 'a' && a <= 'z') || (a >= '0' && a <= '9'))
        word += a;
      else
        end_word();
      continue;
    }
    // Latin-1's symbols and the general punctuation (typographic quotes and dashes, the
    // no-break space) separate words as their ASCII counterparts do.
    if (c < 0xC0 || (c >= 0x2000 && c < 0x2070)) {
      end_word();
      continue;
    }
    // A combining accent after a letter (e and U+0300 as macOS and some keyboards write è) goes,
    // as the accent of a precomposed letter does.
    if (c >= 0x300 && c <= 0x36F && !word.empty()) continue;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;
    const Fold* fold = std::find_if(std::begin(kFolds), std::end(kFolds),
                                    [c](const Fold& f) { return c >= f.from && c <= f.to; });
    if (fold == std::end(kFolds))
      word.append(text.substr(at, len));
    else if (fold->as == nullptr)
      end_word();
    else
      word += fold->as;
  }
  end_word();
  return words;
}

void sort_by_key(std::vector<CatalogueStation>& stations) {
  const auto by_key = [](const CatalogueStation& a, const CatalogueStation& b) { return a.key < b.key; };
  if (std::is_sorted(stations.begin(), stations.end(), by_key)) return;
  // Their order found first, then each station moved once.
  std::vector<std::size_t> order(stations.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return by_key(stations[a], stations[b]); });
  std::vector<CatalogueStation> sorted;
  sorted.reserve(stations.size());
  for (std::size_t k : order) sorted.push_back(std::move(stations[k]));
  stations = std::move(sorted);
}

const CatalogueStation* find_station(const std::vector<CatalogueStation>& stations, std::string_view key) {
  auto at = std::lower_bound(stations.begin(), stations.end(), key,
                             [](const CatalogueStation& s, std::string_view k) { return s.key < k; });
  return at != stations.end() && at->key == key ? &*at : nullptr;
}

CatalogueStation* find_station(std::vector<CatalogueStation>& stations, std::string_view key) {
  return const_cast<CatalogueStation*>(find_station(std::as_const(stations), key));
}

std::vector<Found> search_stations(const std::vector<CatalogueStation>& stations, const StationQuery& query) {
  std::vector<Found> found;
  for (const CatalogueStation& s : stations) {
    if (!query.ids.empty() && std::find(query.ids.begin(), query.ids.end(), s.key) == query.ids.end()) continue;
    if (!query.province.empty() && station_key(s.province) != query.province) continue;
    double km = 0.0;
    if (query.near) {
      if (!s.located) continue;
      km = distance_km(query.longitude, query.latitude, s.longitude, s.latitude);
      if (!(km <= query.km)) continue;
    }
    if (!query.words.empty()) {
      const std::vector<std::string> words = name_words(s.name);
      const auto in_name = [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
      if (!std::all_of(query.words.begin(), query.words.end(), in_name)) continue;
    }
    found.push_back({&s, km});
  }
  // The stations come sorted by key; a search near a point lists the nearest first.
  if (query.near)
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.km < b.km; });
  return found;
}
