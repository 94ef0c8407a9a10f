/*
 * Groups the rows of the rules table into stations and finds a station again from the identifier a
 * source gives. Adding and finding both pack the identifier into one number and search a sorted
 * index, which leads to a position in the station vector. The other functions keep and query what
 * each source holds of a station.
 */
#include "import/import_stations.h"

#include <algorithm>

std::string_view without_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string station_key(std::string_view id) {
  std::string key;
  for (char c : without_blanks(id)) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return key;
}

namespace {

// An identifier of up to 7 characters in one number, its letters in upper case: the key a
// station is found by. 0 for one that is empty or longer.
std::uint64_t packed_key(std::string_view id) {
  id = without_blanks(id);
  if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = without_blanks(id.substr(1, id.size() - 2));
  if (id.empty() || id.size() > 7) return 0;
  std::uint64_t key = 0;
  for (char c : id) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    key = key << 8 | static_cast<unsigned char>(c);
  }
  // Moves the first character to the top byte, so keys sort as their text does: "AB" gives 0x4142
  // shifted left by 48 bits.
  return key << 8 * (8 - id.size());
}

}  // namespace

void StationSet::add(const TableRow& row) {
  const std::uint64_t key = packed_key(row.id.view());
  // Position 0 is the lowest, so the search lands on the key's entry when there is one.
  auto at = std::lower_bound(index_.begin(), index_.end(), std::pair<std::uint64_t, std::size_t>(key, 0));
  if (key != 0 && at != index_.end() && at->first == key) {
    stations_[at->second].rows.push_back(row);
    return;
  }
  // Must come before the emplace_back: the size now is the new station's position. A row with key
  // 0 is not indexed, so it always makes a station of its own that find cannot return.
  if (key != 0) index_.insert(at, {key, stations_.size()});
  Station& s = stations_.emplace_back();
  s.key = station_key(row.id.view());
  s.id = row.id;
  s.rows.push_back(row);
  s.daily.name = std::string(row.id.view()) + "_Daily_Flow_ts.csv";
  s.flow.name = "Flow_" + std::string(row.id.view()) + ".csv";
}

// The pointer goes into the vector, so adding a new station may invalidate it.
Station* StationSet::find(std::string_view id) {
  const std::uint64_t key = packed_key(id);
  if (key == 0) return nullptr;
  auto at = std::lower_bound(index_.begin(), index_.end(), std::pair<std::uint64_t, std::size_t>(key, 0));
  return at != index_.end() && at->first == key ? &stations_[at->second] : nullptr;
}

SourceShare& share_of(Station& station, int source) {
  // Shares stay sorted by source, which this search relies on. An insertion may invalidate
  // references returned earlier.
  auto at = std::lower_bound(station.sources.begin(), station.sources.end(), source,
                             [](const SourceShare& s, int k) { return s.source < k; });
  if (at == station.sources.end() || at->source != source) {
    at = station.sources.insert(at, SourceShare());
    at->source = source;
  }
  return *at;
}

bool has_flows(const Station& station) {
  for (const SourceShare& s : station.sources)
    if (s.flows.days > 0) return true;
  return false;
}

bool has_levels(const Station& station) {
  for (const SourceShare& s : station.sources)
    if (s.levels) return true;
  return false;
}

int unplain_character(std::string_view id) {
  for (char c : id) {
    const auto u = static_cast<unsigned char>(c);
    // A zero byte returns 0, so callers must compare with -1.
    if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?<>|\"").find(c) != std::string_view::npos) return u;
  }
  return -1;
}
