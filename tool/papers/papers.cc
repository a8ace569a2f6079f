/*
 * Builds the driver's three papers (notes, slowdown order, train card) from a compiled scenario
 * model and its loaded records. `driver_papers` first picks the kilometre direction and gets the
 * timetable report. It then reads the station records with `stations_of` and fills their times
 * with `set_times`, and passes the same station list and report to `scenario_notes`,
 * `slowdown_order` and `train_card`. Each of those builds its rows and hands them to the
 * paper_layout byte writers. A time left as NaN prints as a blank to fill by hand.
 */
#include "tool/papers/papers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "documents/paper_layout.h"
#include "model/file_names.h"

namespace scenario::tool {
namespace {

// The fields of a station record: position, kind, length, S1 to S10,
// hours, minutes, seconds; the name is its text.
constexpr size_t kLength = 2, kSeconds = 15;
// A slowdown starting no more than this many metres after the previous one's end is marked
// contiguous with it.
constexpr int64_t kCell = 50;  // metres of a route cell

// NaN in arrival or departure means no time; `set_times` fills them and `time_words` prints NaN as
// a blank.
struct station {
  std::string name;  // Windows-1252, as the definition writes it
  int64_t position = 0;
  int64_t length = 0;
  double arrival = std::numeric_limits<double>::quiet_NaN();    // s after midnight
  double departure = std::numeric_limits<double>::quiet_NaN();  // s after midnight
};

// The stations in the order the timetable report holds them: it reads the
// same records with the same test, so index i is its station i.
std::vector<station> stations_of(const std::vector<loaded_record>& records) {
  std::vector<station> out;
  for (const loaded_record& rec : records) {
    // A record needs at least kSeconds + 1 (16) numbers, since the fields up to the seconds are
    // indexed.
    if (!rec.whole || rec.kind != record_object::station || rec.numbers.size() <= kSeconds) continue;
    // The length is clamped to 0 to 1 000 000 000 m, so a negative one becomes 0 and covers only
    // the station's exact position.
    out.push_back({rec.text, rec.numbers[0], std::clamp<int64_t>(rec.numbers[kLength], 0, 1'000'000'000)});
  }
  return out;
}

// The times of every station, read as papers.h says.
void set_times(std::vector<station>& stations, const timetable_report& r, double dwell) {
  // If the counts differ, index i would not name the report's station i, so every time stays NaN.
  if (stations.empty() || stations.size() != r.stations.size()) return;
  const size_t last = stations.size() - 1;
  stations[0].departure = r.departure;
  size_t from = 0;
  for (size_t to = 1; to <= last; ++to) {
    const int32_t time = r.stations[to].time;
    // An intermediate station with time 0 is passed; the inner loop gives it a time once the next
    // timed stop is reached. The last station is always handled, even without a time.
    if (time == 0 && to < last) continue;
    const double leaves = stations[from].departure;
    const double run_from = r.run.time_at(r.stations[from].position);
    const double running = r.run.time_at(r.stations[to].position) - run_from;
    // Running is the fastest run's seconds between the two positions; earliest is when the train
    // can be at the stop after leaving the previous one.
    const double earliest = leaves + running;
    double arrives = earliest;
    // The last station takes its own time as arrival when it has one, else keeps earliest; its
    // departure stays NaN.
    if (to == last && time != 0) {
      arrives = time;
    } else if (to < last) {
      // With time 600 and dwell 30: earliest 550 gives 570, earliest 590 gives 590, and earliest
      // 650 is capped at 600, so arrival never follows departure.
      arrives = std::min(std::max(time - dwell, earliest), static_cast<double>(time));
      stations[to].departure = time;
    }
    stations[to].arrival = arrives;
    // The stations passed between: the run's times stretched to the stop's.
    for (size_t k = from + 1; k < to; ++k) {
      const double part = r.run.time_at(r.stations[k].position) - run_from;
      // Passed stations get only a departure; their arrival stays NaN. Example: leaves 100,
      // running 200, arrives 500, part 50 gives 100 + 50/200 × 400 = 200. With running not
      // positive, the raw run offset is added instead.
      stations[k].departure = running > 0 ? leaves + part / running * (arrives - leaves) : leaves + part;
    }
    // The next segment starts from this stop's departure.
    from = to;
  }
}

std::string time_words(double seconds) {
  // Anything not finite, NaN or infinity, prints the first four characters of the fill text.
  return std::isfinite(seconds) ? clock_words(seconds) : std::string(kFillByHand.substr(0, 4));
}

// Rounds half away from zero, so 79.5 prints 80.
std::string whole(double v) { return std::to_string(std::llround(v)); }

// "40,000" for 40 000 m.
std::string italian_km(int64_t metres) {
  std::string s = kilometre_words(metres);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// Head fields no definition holds get the fill text; the braked mass shows only when the report's
// percentage is positive.
std::string train_card(const scenario_model& model, const std::vector<station>& stations, const timetable_report& r,
                       bool rising) {
  const std::string fill(kFillByHand);
  card_head head;
  head.train = model.identity.train_number;
  head.from = stations.empty() ? fill : stations.front().name;
  head.to = stations.empty() ? fill : stations.back().name;
  head.rank = fill;
  head.braked_mass = r.braked_mass_percent > 0 ? whole(r.braked_mass_percent) + "%" : fill;
  head.classification = fill;
  head.blocked_mass = fill;
  std::vector<card_row> rows;
  for (size_t i = 0; i < stations.size(); ++i) {
    const station& s = stations[i];
    card_row row;
    if (i == 0) {
      // Only the first row carries a speed: the line limit where the train starts.
      const double limit = r.line.line_limit_at(static_cast<double>(s.position));
      row.speed = limit > 0 ? whole(limit) : fill.substr(0, 4);
    }
    row.kilometre = kilometre_words(kilometre_at(model, s.position, rising));
    row.name = s.name;
    if (i > 0) row.arrival = time_words(s.arrival);
    // The first station always gets a departure, even when it is also the last.
    if (i + 1 < stations.size() || i == 0) row.departure = time_words(s.departure);
    // A station passed shows one time.
    if (i > 0 && i + 1 < stations.size() && std::isnan(s.arrival)) row.arrival.clear();
    rows.push_back(std::move(row));
  }
  return train_card_bytes(head, rows);
}

// The stations are taken by value because sorting them by position here must not reorder the
// card's rows.
std::string slowdown_order(const scenario_model& model, std::vector<station> stations, const timetable_report& r,
                           bool rising) {
  std::stable_sort(stations.begin(), stations.end(),
                   [](const station& a, const station& b) { return a.position < b.position; });
  std::vector<run_line::restriction> slowdowns = r.line.restrictions;
  std::stable_sort(slowdowns.begin(), slowdowns.end(),
                   [](const run_line::restriction& a, const run_line::restriction& b) { return a.from < b.from; });
  std::vector<order_row> rows;
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < slowdowns.size(); ++i) {
    const run_line::restriction& s = slowdowns[i];
    order_row row;
    const station* in = nullptr;
    const station* before = nullptr;
    const station* after = nullptr;
    for (const station& st : stations) {
      // `in` keeps the first station whose length, centred on its position, covers the start: a
      // station at 2000 of length 400 covers 1800 to 2200. `before` ends as the last station at or
      // before the start, and `after` as the first strictly past it.
      if (2 * std::abs(s.from - st.position) <= st.length) in = in ? in : &st;
      if (st.position <= s.from) before = &st;
      if (st.position > s.from && !after) after = &st;
    }
    if (in) {
      row.from = in->name;
    } else if (before && after) {
      row.from = before->name;
      row.to = after->name;
    } else if (before || after) {
      // Only one neighbour: the slowdown lies past the last station or before the first.
      row.from = before ? "oltre " + before->name : "prima di " + after->name;
    } else {
      row.from = std::string(kFillByHand);
    }
    // The post the train passes last before the start.
    const int64_t km = kilometre_at(model, s.from, rising);
    // Rising posts take the floor of km/1000 and falling ones the ceiling, negatives included: km
    // 69 350 gives 69 rising and 70 falling, and km −1 500 gives −2 rising and −1 falling.
    const int64_t post = rising ? (km >= 0 ? km / 1000 : -((-km + 999) / 1000))
                                : (km >= 0 ? (km + 999) / 1000 : -(-km / 1000));
    row.post = std::to_string(post);
    row.speed = whole(s.kmh);
    row.length = std::to_string(static_cast<int64_t>(s.to) - s.from);
    // Widened to int64 before adding kCell. With the previous slowdown ending at 21 700 and this
    // one starting at 21 750, both rows get D and the pair holds their 1-based numbers (i, i+1).
    if (i > 0 && int64_t{s.from} <= int64_t{slowdowns[i - 1].to} + kCell) {
      row.contiguous = rows.back().contiguous = true;
      pairs.emplace_back(static_cast<int>(i), static_cast<int>(i + 1));
    }
    rows.push_back(std::move(row));
  }
  const std::string line = stations.empty() ? std::string(kFillByHand)
                                            : stations.front().name + " - " + stations.back().name;
  return slowdown_order_bytes(line, model.identity.train_number, rows, pairs);
}

std::string scenario_notes(const scenario_model& model, const std::vector<station>& stations,
                           const timetable_report& r, const papers_options& options) {
  const std::string route = stations.empty() ? model.identity.route_name
                                             : stations.front().name + " - " + stations.back().name;
  std::vector<std::string> body;
  if (options.notes) {
    std::string_view text = *options.notes;
    while (!text.empty()) {
      // Lines split on LF with a trailing CR dropped, so CR LF and LF files give the same lines. A
      // final newline adds no empty line, since the loop stops when the text runs out.
      const size_t end = text.find('\n');
      std::string line(text.substr(0, end));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      body.push_back(std::move(line));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
  } else {
    // Without author notes the body is a three-point summary: route, times and slowdown count.
    std::string names;
    for (const station& s : stations) names += (names.empty() ? "" : ", ") + s.name;
    body.push_back("- Linea " + route + ", lunga " + italian_km(r.line.length) + " km; " +
                   std::to_string(stations.size()) + (stations.size() == 1 ? " stazione" : " stazioni") +
                   (stations.empty() ? "." : ": " + names + "."));
    if (!stations.empty()) {
      body.push_back("- Partenza da " + stations.front().name + " alle " + time_words(stations.front().departure) +
                     ", arrivo a " + stations.back().name + " alle " + time_words(stations.back().arrival) + ".");
    }
    const size_t n = r.line.restrictions.size();
    body.push_back(n == 0 ? "- Nessun rallentamento."
                          : "- Rallentamenti: " + std::to_string(n) + ", elencati nel Modulo M. 3.");
  }
  return scenario_notes_bytes("Treno " + model.identity.train_number + " sul percorso " + route, body);
}

}  // namespace

std::string kilometre_words(int64_t kilometre_m) {
  // The magnitude is taken unsigned, so the most negative int64 negates without overflow; −1500
  // prints "-1.500" and 73 450 prints "73.450".
  const uint64_t magnitude = kilometre_m < 0 ? 0 - static_cast<uint64_t>(kilometre_m) : kilometre_m;
  std::string thousandths = std::to_string(magnitude % 1000);
  // Pads the thousandths to three digits: 5 becomes "005".
  thousandths.insert(0, 3 - thousandths.size(), '0');
  return (kilometre_m < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + thousandths;
}

int64_t kilometre_at(const scenario_model& model, int64_t metre, bool rising) {
  const item_entry* holds = nullptr;
  const item_entry* earliest = nullptr;
  // The progression that holds is the set entry with the greatest start at or before `metre`;
  // before them all, the earliest one. Equal starts keep the first found.
  for (int i = kProgressionTre; i <= kProgressionUno; ++i) {
    const item_entry& e = model.item_table[i];
    // Both fields zero is taken as unset.
    if (e.start == 0 && e.end == 0) continue;  // not set, or cleared by the ordering
    if (e.start <= metre && (!holds || e.start > holds->start)) holds = &e;
    if (!earliest || e.start < earliest->start) earliest = &e;
  }
  if (!holds) holds = earliest;
  // With no set entry, the kilometre is the route metre itself.
  if (!holds) return metre;
  const int64_t along = metre - holds->start;
  // With start 5000, end 20 100 and metre 8000: 23 100 rising, 17 100 falling.
  return holds->end + (rising ? along : -along);
}

namespace {

// Without a progression the posts count the route's metres from 0: they
// rise, on the card and in the slowdown order alike.
bool kilometres_rise(const scenario_model& model, bool rising) {
  for (int i = kProgressionTre; i <= kProgressionUno; ++i) {
    const item_entry& e = model.item_table[i];
    // Any set entry lets the caller choose. With none, `kilometre_at` returns the metre itself,
    // which grows along the route.
    if (e.start != 0 || e.end != 0) return rising;
  }
  return true;
}

}  // namespace

std::vector<paper> driver_papers(const scenario_model& model, const std::vector<loaded_record>& records,
                                 const papers_options& options) {
  const bool rising = kilometres_rise(model, options.kilometres_rise);
  // The report must exist before `set_times`; all three papers read the same report and stations.
  const timetable_report r = timetable_of(model, records, options.timetable);
  std::vector<station> stations = stations_of(records);
  set_times(stations, r, options.timetable.dwell);
  const scenario_identity& id = model.identity;
  return {
      {document_name(id.route_name, id.train_number, "note.txt"), scenario_notes(model, stations, r, options)},
      {document_name(id.route_name, id.train_number, "rallentamenti.txt"),
       slowdown_order(model, stations, r, rising)},
      {document_name(id.route_name, id.train_number, "scheda_treno.txt"),
       train_card(model, stations, r, rising)},
  };
}

}  // namespace scenario::tool
