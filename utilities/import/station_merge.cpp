#include "import/station_merge.h"

#include <algorithm>

#include "import/files_there.h"
#include "records/format.h"

namespace {

// A source's next day, waiting to be taken.
struct Head {
  int source = -1;
  DayStream* days = nullptr;
  Day day;
};

void add_share(std::vector<FileShare>& from, int source, Date date) {
  if (from.empty() || from.back().source != source) {
    // Sources come in order day by day, not one after the other: find its share.
    auto at = std::find_if(from.begin(), from.end(), [&](const FileShare& s) { return s.source == source; });
    if (at == from.end()) {
      at = std::lower_bound(from.begin(), from.end(), source,
                            [](const FileShare& s, int k) { return s.source < k; });
      at = from.insert(at, FileShare{source, {}});
    }
    at->days.add(date);
    return;
  }
  from.back().days.add(date);
}

void note_given_by(SourceShare& share, int giver) {
  if (std::find(share.given_by.begin(), share.given_by.end(), giver) == share.given_by.end())
    share.given_by.push_back(giver);
}

// The day a file takes.
void take(StationFile& file, int source, const Day& day) {
  file.got.add(day.date);
  file.span.add(day.date);
  ++file.by_symbol[symbol_of(day.symbol)];
  add_share(file.from, source, day.date);
}

// Why replacing the file there would lose days, or empty when it loses none. A day the station's
// other file holds after the import is not lost: the run takes a day from either file.
std::string loss(StationFile& file, StationFile& other, const Station& station) {
  learn_file_there(file, station);
  if (!file.unreadable.empty())
    return "--replace cannot tell which days of " + file.name + " the new file would lose (" + file.unreadable +
           "): the station's files are left as they were; move the file away first";
  DaySpan lost = file.held.missing_from(file.got);
  if (lost.days == 0) return {};
  const DaySet* other_days = nullptr;
  if (other.written) {
    other_days = &other.got;
  } else if (other.there) {
    learn_file_there(other, station);
    if (other.unreadable.empty()) other_days = &other.held;
  }
  if (other_days != nullptr) lost = file.held.missing_from(file.got.united_with(*other_days));
  if (lost.days == 0) return {};
  std::string why = "--replace would lose ";
  rec::put_int_plain(why, lost.days);
  why += lost.days == 1 ? " day" : " days";
  why += " with a value of " + file.name + ", ";
  put_date(why, lost.first, '-');
  why += " to ";
  put_date(why, lost.last, '-');
  why += ", which the station's new files would not hold: the station's files are left as they were; give the "
         "source that holds those days too, or move the file away first";
  return why;
}

// Whether the station has flows somewhere: in a source, or in one of its files there.
bool flow_station(Station& station) {
  if (has_flows(station)) return true;
  for (StationFile* file : {&station.daily, &station.flow})
    if (file->there) {
      learn_file_there(*file, station);
      if (file->held.size() > 0) return true;
    }
  return false;
}

}  // namespace

void merge_station(Station& station, std::span<const SourceDays> sources, const MergeSettings& settings,
                   StationWriter& daily, StationWriter& flow) {
  // Every source's share made now: reading a day notes it in its share.
  for (const SourceDays& s : sources) share_of(station, s.source);
  std::vector<Head> heads;
  for (const SourceDays& s : sources) {
    Head h{s.source, s.days, {}};
    if (s.days->next(h.day)) heads.push_back(h);
  }
  StationFile& D = station.daily;
  StationFile& F = station.flow;
  const bool fill = settings.fill;
  if (!heads.empty()) {
    // Sources before the first with flows hold none: the first is the first that holds any day.
    if (!fill) station.first = heads.front().source;
    const int first = station.first;
    const bool write_daily = !fill && !D.keep;
    if (!fill && D.keep) learn_file_there(D, station);  // the days it stands for
    if (write_daily) daily.begin(station, D);
    if (!F.keep) flow.begin(station, F);
    while (!heads.empty()) {
      Date date = heads.front().day.date;
      for (const Head& h : heads) date = std::min(date, h.day.date);
      // The sources that hold the day, in order; the first of them is the earliest.
      Head* earliest = nullptr;
      for (Head& h : heads)
        if (h.day.date == date) {
          earliest = &h;
          break;
        }
      int giver = earliest->source;
      // A day of the first source is the daily file's (written, or the kept file's part).
      const bool daily_day = !fill && earliest->source == first;
      if (daily_day) {
        take(D, first, earliest->day);
        ++share_of(station, first).used;
        if (write_daily) daily.day(earliest->day);
      }
      if (!fill && D.keep && D.held.contains(date)) {
        giver = -1;  // the kept daily file stands for the day
      } else if (!daily_day || D.keep) {
        // A day for the Flow_ file: one the daily file lacks.
        take(F, earliest->source, earliest->day);
        if (earliest->source != first) ++share_of(station, earliest->source).used;
        if (F.keep) {
          learn_file_there(F, station);  // read once, at its first day
          if (!F.held.contains(date)) station.kept_out.add(date);
        } else {
          flow.day(earliest->day);
        }
      }
      // The others that hold the day give it not; then every one that held it moves on.
      for (Head& h : heads)
        if (h.day.date == date && &h != earliest) note_given_by(share_of(station, h.source), giver);
      for (auto h = heads.begin(); h != heads.end();) {
        if (h->day.date == date && !h->days->next(h->day))
          h = heads.erase(h);
        else
          ++h;
      }
    }
    if (write_daily) daily.end();
    if (!F.keep) flow.end();
    // A file replaced loses no day with a value; else nothing of the station changes.
    std::string why;
    if (D.written && D.there) why = loss(D, F, station);
    if (why.empty() && F.written && F.there) why = loss(F, D, station);
    if (!why.empty()) {
      station.refused = why;
      for (StationFile* file : {&D, &F}) {
        file->file = FinishedFile();
        file->written = false;
      }
    }
  }
  // A download of the station's water levels, where it has flows: the wrong download.
  int known = -1;  // whether the station has flows: -1 not looked at yet
  for (SourceShare& share : station.sources) {
    if (!share.levels || share.flows.days > 0 || settings.archive[static_cast<std::size_t>(share.source)]) continue;
    if (known < 0) known = flow_station(station) ? 1 : 0;
    share.level_download = known == 1;
  }
}
