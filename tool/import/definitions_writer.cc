/*
 * Turns an imported route into the text of a line definition and a train definition, each line
 * ended by CRLF. The route brings fitted curves and gradients, tunnels, kilometre posts, speed
 * limits, stops and signals. write_definitions places the stations first, because write_line sizes
 * the tunnel name boards from out.stations.size(), as both share one table of texts. The line then
 * fills a shared set of 50 m cells with speed and name boards, and the train's signals avoid those
 * cells and the stations' stop cells. Positions are rounded to 50 m, whatever is left out is told
 * in out.skipped, and names whose letters changed are noted in out.transliterated.
 */
#include "tool/import/definitions_writer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "model/ansi_text.h"
#include "tool/import/names.h"

namespace scenario::tool::import {
namespace {

// Right-aligns the number in width characters; a longer number is kept whole, not cut, e.g.
// pad(50, 8) gives six spaces then "50".
std::string pad(long long value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Rounds to the nearest 50 m, with halves away from zero: 1024 gives 1000 and 1025 gives 1050.
int32_t round50(double m) { return static_cast<int32_t>(std::lround(m / 50.0)) * 50; }

// A speed as the definitions hold it: the nearest multiple of 5 km/h.
int speed_step(int kmh) { return std::clamp((kmh + 2) / 5 * 5, 5, 1275); }

// The settings of the built-in stations of the same kind; a stop's third
// is 1 (kStopEndExtension).
const char* station_settings(int kind) {
  if (kind == kFirstStationKind) return "  0, 0, 0,  1,1,0,  4,1,1,    1";
  if (kind == kLastStationKind) return "  0, 0, 0,  1,1,0,  2,1,1,    0";
  return "  0, 0, 1,  0,0,0,  4,1,1,   60";
}

// Where a station's stretch begins and ends as the loader places it.
int32_t stretch_start(const written_station& s) { return s.position - s.length / 2; }
// Both ends use integer halves, and only a stop's end is extended. A stop at 1000 with length 200
// spans 900 to 1100 plus kStopEndExtension.
int32_t stretch_end(const written_station& s) {
  return s.position + s.length / 2 + (s.kind == kStopKind ? kStopEndExtension : 0);
}

// Collects definition lines, adding CRLF after every one, including the last.
class lines {
 public:
  void add(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

// A name as a definition holds it, noting the ones whose letters changed.
std::string definition_name(const std::string& utf8, written_definitions& out) {
  // An empty converted name becomes "SENZA NOME". A changed name is recorded in its original UTF-8
  // form.
  ansi_name n = to_ansi_name(utf8);
  if (n.transliterated) out.transliterated.push_back(utf8);
  return n.text.empty() ? std::string("SENZA NOME") : n.text;
}

// The cell a point object at `position` (a multiple of 50) stands in.
int32_t object_cell(int32_t position) { return position / 50 + 1; }

// Cells are position / 50 + 1, so positions 0 to 49 share cell 1 and 50 starts cell 2.
void write_line(const import_content& c, written_definitions& out, std::set<int32_t>& taken) {
  const track& t = *c.route;
  lines l;
  l.add("[generale]");
  l.add("- linea importata da " + definition_name(c.source, out) + " (dati OpenStreetMap ODbL)");
  l.add("lunghezza percorso,    " + std::to_string(out.route_length));
  // The kilometres from the posts along the route, rising or falling as
  // the first and last say; without posts from 0, rising.
  if (!t.posts.empty()) {
    const kilometre_post& first = t.posts.front();
    out.kilometres_from_posts = true;
    // Rising when there is a single post or when the last post is not below the first.
    out.kilometres_rise = t.posts.size() < 2 || t.posts.back().value >= first.value;
    const double sign = out.kilometres_rise ? 1 : -1;
    // From the start of the route when its kilometre is not below 0, else from the first post.
    if (first.value - sign * first.at >= 0) {
      out.kilometre_value = round50(first.value - sign * first.at);
    } else {
      out.kilometre_start = round50(first.at);
      out.kilometre_value = round50(first.value + sign * (out.kilometre_start - first.at));
    }
    l.add(std::string("- chilometri dai cippi della mappa: ") + (out.kilometres_rise ? "crescenti" : "decrescenti") +
          " lungo il percorso" + (t.posts.size() < 2 ? " (un solo cippo: da verificare)" : "") +
          ": scenario documenti ... --kilometres " + (out.kilometres_rise ? "crescente" : "decrescente"));
  } else {
    l.add("- nessun cippo chilometrico sulla mappa: chilometri da 0 crescenti lungo il percorso");
    l.add("- (scenario documenti ... --kilometres crescente): dare qui il chilometro iniziale");
  }
  l.add("progressiva chilometrica uno,    " + std::to_string(out.kilometre_start) + ",    " +
        std::to_string(out.kilometre_value) + ",    0");
  l.add("progressiva chilometrica due,    0,    0,    0");
  l.add("progressiva chilometrica tre,    0,    0,    0");
  l.add("sfondo uno,    33600");
  l.add("sfondo due,    27600");
  l.add("sfondo tre,    1");
  l.add("ripetizione segnali 4 codici,    0    ,0");

  l.add("[curve]");
  for (const fitted_curve& curve : c.plan->curves) {
    // Curves of no length or starting outside the route are dropped. Sharpness is clamped to 1..6,
    // and the suffix is "s" for left and "d" for right.
    if (curve.length <= 0 || curve.start < 0 || curve.start >= out.route_length) continue;
    l.add(std::string("curva") + (curve.left ? "s" : "d") + std::to_string(std::clamp(curve.sharpness, 1, 6)) +
          ",  " + std::to_string(curve.start) + " , " + std::to_string(curve.length) + " ");
  }

  l.add("[pendenze]");
  l.add("- altitudine iniziale " + definition_name(c.first_name, out) + " " +
        std::to_string(std::lround(c.profile->start_altitude)) + " m. slm (" + c.profile_source + ")");
  for (const fitted_gradient& g : c.profile->gradients) {
    if (g.start < 0 || g.start >= out.route_length) continue;
    l.add("pendenza,  " + std::to_string(g.start) + ",  " + std::to_string(g.per_mille) + " ");
  }

  l.add("[montagne]");
  l.add("- tipo 11 per ogni galleria: cambiarlo dove serve");
  struct board {
    int32_t position;
    std::string text;
  };
  std::vector<board> boards;
  int32_t last_end = -1;
  for (const track_stretch& tunnel : t.tunnels) {
    // The end lies at least 50 m past the start and within the route, and the start is pushed to
    // the previous tunnel's end so tunnels never overlap. A previous end of 2000 and a tunnel
    // rounded to 1950..2300 give 2000..2300, while one that no longer has any length is dropped.
    int32_t start = std::max<int32_t>(0, round50(tunnel.start));
    const int32_t end = std::min(out.route_length, std::max(round50(tunnel.end), start + 50));
    start = std::max(start, last_end);
    if (end <= start) continue;
    l.add("montagna,   " + std::to_string(start) + ",  " + std::to_string(end) + ",  " + std::to_string(kTunnelType));
    ++out.tunnels;
    last_end = end;
    // A name board goes 50 m before the portal and is only collected here; it is written under
    // [indicazioni], or told if it falls before kFirstBoard.
    if (!tunnel.name.empty() && start - 50 < kFirstBoard) {
      out.skipped.push_back("cartello della galleria " + tunnel.name + ": starebbe a " + std::to_string(start - 50) +
                            " m, prima di " + std::to_string(kFirstBoard) + " m (i primi metri restano liberi)");
    } else if (!tunnel.name.empty()) {
      boards.push_back({start - 50, "(" + definition_name(tunnel.name, out) + ")(" +
                                        std::to_string(std::lround(tunnel.end - tunnel.start)) + " m. )"});
    }
  }

  l.add("[cartelli]");
  // One board where the speed changes, the same speed for every rank.
  int32_t last_board = -50;
  for (const speed_change& s : t.speeds) {
    const int32_t at = std::max(kFirstBoard, round50(s.at));
    if (at <= last_board || at >= out.route_length) continue;
    const std::string v = std::to_string(speed_step(s.kmh));
    l.add("indicatori_vmax,  " + std::to_string(at) + ",  " + v + ",  " + v + ",  " + v + ",  0,  ,  ,  ,  0");
    last_board = at;
    taken.insert(object_cell(at));
  }

  l.add("[indicazioni]");
  // Boards and stations share the simulator's table of texts.
  const size_t most_boards = std::min(kMostBoards, kMostTexts - std::min(kMostTexts, out.stations.size()));
  for (size_t i = 0; i < boards.size(); ++i) {
    // Once the limit is reached, one message counts all the remaining boards and the loop stops.
    if (i == most_boards) {
      out.skipped.push_back(std::to_string(boards.size() - most_boards) +
                            " cartelli con il nome di una galleria: con " + std::to_string(out.stations.size()) +
                            " stazioni la tabella dei testi ne tiene al piu' " + std::to_string(most_boards));
      break;
    }
    // A speed board in the same 50 m cell keeps it.
    if (!taken.insert(object_cell(boards[i].position)).second) {
      out.skipped.push_back("cartello " + ansi_to_utf8(boards[i].text) + " a " + std::to_string(boards[i].position) +
                            " m: la sua cella (50 m) ha gia' un cartello di velocita'");
      continue;
    }
    l.add("cartello_indicatore,  " + std::to_string(boards[i].position) + ",   " + boards[i].text);
  }
  l.add("[fine]");
  out.line = l.text();
}

void place_stations(const import_content& c, written_definitions& out) {
  const track& t = *c.route;
  // The terminus stands at its own place, the nearest cell.
  const int32_t last_position = round50(t.terminus);
  out.stations.push_back({definition_name(c.first_name, out), 0, kFirstStationKind, kFirstStationLength});
  const written_station last{definition_name(c.last_name, out), last_position, kLastStationKind, kLastStationLength};
  const std::string first_folded = fold_name(c.first_name), last_folded = fold_name(c.last_name);
  std::vector<std::string> over_the_table;  // stops after the table of texts is full
  size_t too_close = 0;
  for (const track_stop& s : t.stops) {
    const std::string folded = fold_name(s.name);
    if (folded == first_folded || folded == last_folded) continue;
    // The last station needs its own entry.
    if (out.stations.size() + 1 >= kMostTexts) {
      over_the_table.push_back(s.name);
      continue;
    }
    const written_station stop{"", round50(s.at), kStopKind, kStopLength};
    const written_station& before = out.stations.back();
    // Each stop is tested against the last one kept and against the terminus, and both gaps must
    // be at least kStationGap. The message names the previous station when that gap fails,
    // otherwise the terminus.
    const bool after_before = stretch_start(stop) - stretch_end(before) >= kStationGap;
    const bool before_last = stretch_start(last) - stretch_end(stop) >= kStationGap;
    if (!after_before || !before_last) {
      // Only the first kMostToldStops are told one by one; the rest are counted after the loop.
      if (++too_close <= kMostToldStops) {
        out.skipped.push_back("fermata " + s.name + " a " + std::to_string(stop.position) + " m: troppo vicina a " +
                              (after_before ? ansi_to_utf8(last.name) : ansi_to_utf8(before.name)) + " (servono " +
                              std::to_string(kStationGap) + " m tra due stazioni)");
      }
      continue;
    }
    out.stations.push_back({definition_name(s.name, out), stop.position, stop.kind, stop.length});
  }
  if (too_close > kMostToldStops) {
    out.skipped.push_back("altre " + std::to_string(too_close - kMostToldStops) +
                          " fermate troppo vicine alla stazione prima o dopo (servono " +
                          std::to_string(kStationGap) + " m tra due stazioni)");
  }
  // The terminus is appended after all kept stops, so it is always the last entry.
  out.stations.push_back(last);
  if (!over_the_table.empty()) {
    // Names the station kept just before the terminus.
    out.skipped.push_back(std::to_string(over_the_table.size()) + " fermate dopo " +
                          ansi_to_utf8(out.stations[out.stations.size() - 2].name) + " (da " +
                          over_the_table.front() + " a " + over_the_table.back() +
                          "): la tabella dei testi tiene al piu' " + std::to_string(kMostTexts) + " stazioni");
  }
}

std::string station_line(const written_station& s) {
  return "stazione," + pad(s.position, 8) + "," + pad(s.kind, 3) + "," + pad(s.length, 5) + "," +
         station_settings(s.kind) +
         ",   0, 0, 0, " + s.name;
}

// The signals of the map that face the train, where their cell is free:
// not before kFirstSignal, not on a board's cell or a station's stop cell,
// one to a cell. The others are told.
std::vector<int32_t> signal_positions(const track& t, written_definitions& out, std::set<int32_t> taken) {
  // taken arrives by value, so adding the stop cells leaves the caller's set unchanged. A stretch
  // ending at 1100 gives cell 21, the cell of positions 1000 to 1049.
  for (const written_station& s : out.stations) taken.insert(stretch_end(s) / 50 - 1);
  std::vector<int32_t> written;
  size_t other_way = 0, unknown = 0, crowded = 0;
  // Every signal counts in signals_found. Signals facing the other way or of unknown facing are
  // only counted, and of the signals that fit, the first to claim a cell keeps it.
  for (const track_signal& s : t.signals) {
    ++out.signals_found;
    const int32_t at = round50(s.at);
    const std::string where = "segnale " + std::to_string(s.id) + " a " + std::to_string(at) + " m: ";
    if (s.facing == signal_facing::other_way) {
      ++other_way;
    } else if (s.facing == signal_facing::unknown) {
      ++unknown;
    } else if (at < kFirstSignal) {
      out.skipped.push_back(where + "prima di " + std::to_string(kFirstSignal) + " m (i primi metri restano liberi)");
    } else if (!taken.insert(object_cell(at)).second) {
      if (++crowded <= kMostToldStops) out.skipped.push_back(where + "la sua cella (50 m) e' gia' occupata");
    } else {
      written.push_back(at);
    }
  }
  if (other_way > 0) {
    out.skipped.push_back(std::to_string(other_way) + (other_way == 1 ? " segnale rivolto" : " segnali rivolti") +
                          " all'altro senso di marcia");
  }
  if (unknown > 0) {
    out.skipped.push_back(std::to_string(unknown) + (unknown == 1 ? " segnale" : " segnali") +
                          " senza railway:signal:direction forward o backward: non si sa a chi " +
                          (unknown == 1 ? "si rivolge" : "si rivolgono"));
  }
  if (crowded > kMostToldStops) {
    out.skipped.push_back("altri " + std::to_string(crowded - kMostToldStops) + " segnali su una cella gia' occupata");
  }
  out.signals_written = written.size();
  return written;
}

void write_train(const import_content& c, written_definitions& out, const std::set<int32_t>& taken) {
  const track& t = *c.route;
  lines l;
  l.add("[generale]");
  l.add("- treno da completare: come il treno di esempio");
  l.add("numero vetture,    3");
  l.add("percentuale massa frenata,    120");
  l.add("sabbia,    300");
  l.add("orologio,    8               0            0 ");
  l.add("[aderenze]");
  l.add("aderenza,       0,    90");
  l.add("[vel_limite]");
  if (t.speeds.empty()) {
    l.add("- nessuna maxspeed sulla mappa: 80 km/h da completare");
    l.add("velocita,       0,    " + std::to_string(kDefaultSpeed));
  } else {
    l.add("- da maxspeed della mappa");
    int32_t last_at = -1;
    for (const speed_change& s : t.speeds) {
      // Only a change at exactly 0 stays at 0; any other change goes to at least 50, e.g. 20 m
      // rounds to 0 and becomes 50. As with boards, positions that do not advance are dropped.
      const int32_t at = s.at == 0 ? 0 : std::max(50, round50(s.at));
      if (at <= last_at || at >= out.route_length) continue;
      l.add("velocita," + pad(at, 8) + "," + pad(speed_step(s.kmh), 6));
      last_at = at;
    }
  }
  l.add("[stazioni]");
  l.add("- da completare: tipo e lunghezza (qui 12/400 m la prima 22/200 m le fermate 4/600 m l'ultima)");
  l.add("- e orari (ora minuti secondi a 0: nessun orario)");
  for (const written_station& s : out.stations) l.add(station_line(s));
  l.add("[rallentamenti]");
  l.add("[segnali]");
  const std::vector<int32_t> signals = signal_positions(t, out, taken);
  if (signals.empty()) {
    l.add("- nessun segnale della mappa rivolto al treno: da aggiungere");
  } else {
    l.add("- dai segnali della mappa (railway=signal) rivolti al treno tutti del primo tipo: da completare");
  }
  for (const int32_t at : signals) l.add("segnale," + pad(at, 8) + "," + kSignalSettings);
  l.add("[codici]");
  l.add("[fine]");
  out.train = l.text();
}

}  // namespace

// The stations must be placed before the line, and the line before the train, because each step
// reads what the one before it filled in.
written_definitions write_definitions(const import_content& c) {
  written_definitions out;
  out.route_length = static_cast<int32_t>(std::lround(c.route->length()));
  place_stations(c, out);
  std::set<int32_t> taken;
  write_line(c, out, taken);
  write_train(c, out, taken);
  return out;
}

}  // namespace scenario::tool::import
