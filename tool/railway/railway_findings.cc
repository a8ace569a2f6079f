/*
 * Turns a computed timetable report and the loaded records into warnings placed at the first
 * column of the record concerned. railway_findings runs the timetable pass first, then walks every
 * whole record for curves and slowdowns, then appends the speed-board findings, so the output
 * keeps that order. In the timetable pass, per-section findings stop at the first blocked section.
 * When the report carries an obstacle, one finding goes to the obstacle's own file and line
 * instead, worded by words_of. section_gap_words and obstacle_words reuse the same wording, so
 * check and orario name a cause alike.
 */
#include "tool/railway/railway_findings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tool/decimal.h"

namespace scenario::tool {
namespace {

// Rounds to the nearest whole number with llround. NaN, either infinity and any magnitude of 1e15
// or more print as "?", so no overflowed 64-bit figure or "inf" can reach the text: 14949.6 gives
// "14950", -24.0 gives "-24".
std::string whole(double v) { return std::isfinite(v) && std::fabs(v) < 1e15 ? std::to_string(std::llround(v)) : "?"; }

// A warning at the first column of the record on `line` of `file`; every
// member given, so that no compiler takes one for unset.
load_warning at_line(warning_kind kind, definition_file file, int32_t line, std::string detail) {
  return load_warning{kind, source_site{file, line, 1, std::string()}, std::string(), std::move(detail)};
}

// The first station record on that line, or nullptr; timetable_findings then says nothing of the
// section.
const loaded_record* station_record(const std::vector<loaded_record>& records, int32_t line) {
  for (const loaded_record& r : records) {
    if (r.kind == record_object::station && r.line == line) return &r;
  }
  return nullptr;
}

// The braked mass and where it comes from: the cause an author mends.
std::string braked_mass_words(const timetable_report& t, const railway_options& options) {
  std::string words = "massa frenata " + whole(t.braked_mass_percent) + " %";
  // A positive line means the braked mass was read from a record of the train file: "massa frenata
  // 12 % (Brenvalo_Morvena_4815-.txt, riga 3)". Otherwise the words say a default was used.
  if (t.braked_mass_line > 0) {
    return words + " (" + options.train_file + ", riga " + std::to_string(t.braked_mass_line) + ")";
  }
  return words + " (il valore predefinito: la definizione del treno non ha il record della massa frenata)";
}

// The point the train cannot pass, told at the record that puts it there.
std::string words_of(const run_obstacle& o, const timetable_report& t, const railway_options& options) {
  const std::string where = "da " + whole(o.metre) + " m";
  std::string words;
  switch (o.what) {
    // A descent's figure is negative per mille, hence the negation: a gradient of -100 prints "del
    // 100 per mille".
    case run_obstacle::cause::brakes:
      words = "con " + braked_mass_words(t, options) + " il treno non si ferma in discesa del " + whole(-o.figure) +
              " per mille (" + where + ")";
      break;
    case run_obstacle::cause::climb:
      words = "il treno non riparte da fermo in salita del " + whole(o.figure) + " per mille (" + where +
              "): la sua trazione non basta";
      break;
    case run_obstacle::cause::zero_limit:
      words = "con un limite di " + whole(o.figure) + " km/h " + where + " il treno non puo' muoversi";
      break;
    case run_obstacle::cause::zero_slowdown:
      words = "un rallentamento a " + whole(o.figure) + " km/h " + where + " ferma il treno";
      break;
  }
  // Further places with the same cause: 1 gives "un'altra pendenza", 11 gives "11 altre pendenze".
  if (o.more > 0) {
    words += ", e cosi' su " + std::string(o.more == 1 ? "un'altra pendenza" : std::to_string(o.more) + " altre pendenze") +
             " piu' avanti";
  }
  return words + ": nessuna tratta oltre si puo' calcolare";
}

void timetable_findings(const timetable_report& t, const std::vector<loaded_record>& records,
                        const railway_options& options, std::vector<load_warning>& out) {
  const double margin = options.timetable.margin_warning;
  // Set at the first blocked section. Only that one can get a finding of its own, and only when
  // the report has no obstacle; the sections after it add nothing.
  bool blocked = false;
  for (const timetable_section& s : t.sections) {
    const timetable_station& a = t.stations[s.from];
    const loaded_record* r = station_record(records, t.stations[s.to].line);
    // Times that go backwards or are no time of day are the reader's errors
    // at their fields; a point the train cannot pass has the finding below.
    if (r == nullptr || !s.has_schedule()) continue;
    // Sections are tested in this order, so a blocked section is never also judged by its margin,
    // and a negative margin is an impossible timetable rather than a tight one.
    if (s.gap == section_gap::blocked) {
      if (!t.obstacle && !blocked) {
        out.push_back(warning_at_record(warning_kind::timetable_impossible, *r,
                                "da " + a.name + " il treno non arriva: nessuna tratta oltre si puo' calcolare"));
      }
      blocked = true;
    } else if (s.margin() < 0) {
      out.push_back(warning_at_record(warning_kind::timetable_impossible, *r,
                              "servono almeno " + duration_words(s.shown_minimum()) + " da " + a.name +
                                  ", ne sono previsti " + duration_words(s.scheduled)));
    } else if (s.margin_percent() < margin) {
      out.push_back(warning_at_record(warning_kind::timetable_tight, *r,
                              "da " + a.name + " servono almeno " + duration_words(s.shown_minimum()) +
                                  ", ne sono previsti " + duration_words(s.scheduled) + ": margine " +
                                  short_decimal(s.margin_percent(), 1) + " %, meno del " +
                                  short_decimal(margin, 1) + " %"));
    }
  }
  // Placed after the loop, at the record that causes the obstacle (in the line or the train file),
  // not at a station; this happens only when some section was blocked.
  if (blocked && t.obstacle) {
    out.push_back(at_line(warning_kind::timetable_impossible, t.obstacle->file, t.obstacle->line,
                          words_of(*t.obstacle, t, options)));
  }
}

}  // namespace

load_warning warning_at_record(warning_kind kind, const loaded_record& r, std::string detail) {
  return at_line(kind, r.file, r.line, std::move(detail));
}

std::string section_gap_words(const timetable_report& t, const timetable_section& s) {
  const timetable_station &a = t.stations[s.from], &b = t.stations[s.to];
  switch (s.gap) {
    case section_gap::none: return "";
    case section_gap::time_not_valid: {
      // Names the departure station when its own time is invalid, else the arrival: "l'orario di
      // MOLINO DEL PALLONE (9.69.00) non e' un'ora del giorno".
      const timetable_station& bad = a.time_valid ? b : a;
      return "l'orario di " + bad.name + " (" + bad.time_as_written + ") non e' un'ora del giorno";
    }
    case section_gap::backwards: return "l'orario di " + b.name + " non e' dopo quello di " + a.name;
    case section_gap::blocked:
      // Only the metre is given here; the cause is told by obstacle_words.
      return t.obstacle ? "il treno non passa oltre " + whole(t.obstacle->metre) + " m" : "il treno non arriva";
  }
  return "";
}

std::string obstacle_words(const timetable_report& t, const railway_options& options) {
  return t.obstacle ? words_of(*t.obstacle, t, options) : "";
}

double curve_speed(double radius, double cant, double cant_deficiency) {
  // Negative radius or cant sums are clamped to 0, so the root is never NaN. With 1000 m and 160 +
  // 100 mm: 1000 × 260 / 11.8 = 22034, whose root is 148.4 km/h.
  return std::sqrt(std::max(radius, 0.0) * std::max(cant + cant_deficiency, 0.0) / 11.8);
}

std::vector<load_warning> railway_findings(const std::vector<loaded_record>& records, const timetable_report& t,
                                           const railway_options& options) {
  std::vector<load_warning> out;
  timetable_findings(t, records, options, out);
  for (const loaded_record& r : records) {
    if (!r.whole) continue;
    // numbers[0] is the curve's start and numbers[1] its length. Both are clamped to the route, so
    // a curve reaching past the end is sampled only up to line.length.
    if (r.kind == record_object::curve && r.numbers.size() >= 2 && r.numbers[1] > 0) {
      const auto radius = curve_radius(r);
      if (!radius) continue;
      const double allowed = rank_curve_speed(options.rank, *radius);
      // The highest limit on the curve, as far as the route goes.
      double limit = 0;
      const int64_t from = std::clamp<int64_t>(r.numbers[0], 0, t.line.length);
      const int64_t to = std::min<int64_t>(from + std::clamp<int64_t>(r.numbers[1], 0, t.line.length), t.line.length);
      // The limit is sampled every 50 m. A curve at 3850 m of 250 m is read at 3850 to 4000 m; a
      // limit of 90 there against 84 allowed gives the warning.
      for (int64_t m = from; m < to; m += 50) limit = std::max(limit, t.line.line_limit_at(static_cast<double>(m)));
      if (limit > allowed) {
        out.push_back(warning_at_record(warning_kind::curve_too_fast, r,
                                "il raggio di " + whole(*radius) + " m ammette " + whole(allowed) + " km/h in rango " +
                                    rank_letter(options.rank) + " (" + rank_coefficient_words(options.rank) +
                                    " per la radice del raggio), il limite e' " + whole(limit) + " km/h"));
      }
    } else if (r.kind == record_object::slowdown && r.numbers.size() >= 2 && r.numbers[0] >= kFirstWarnedSlowdown) {
      const double x = static_cast<double>(r.numbers[0]), to = static_cast<double>(r.numbers[1]);
      const double from = t.line.line_limit_at(x - 1);
      // The limit 1 m before the slowdown is the speed braked from. If it is not above the
      // slowdown's speed (or is NaN), there is nothing to brake for.
      if (!(from > to)) continue;
      const double board = x - kWarningBoardDistance;
      // The gradient where the train brakes, on average between the board
      // and the slowdown.
      double gradient = 0;
      // 1200 / 50 = 24 samples, each weighted 1/24, make the mean.
      for (double m = board; m < x; m += 50) gradient += t.line.gradient_at(m) / (kWarningBoardDistance / 50.0);
      const double a = braking_deceleration(t.braked_mass_percent, gradient);
      // A slowdown of 0 km/h or less: the train brakes to a stop.
      const double stop = std::max(to, 0.0);
      const std::string what = "il cartello sta " + whole(kWarningBoardDistance) + " m prima del rallentamento";
      // Covers a zero, negative or NaN deceleration: the brakes cannot hold the descent at all.
      if (!(a > 0)) {
        out.push_back(warning_at_record(warning_kind::warning_board_too_near, r,
                                what + ", ma con " + braked_mass_words(t, options) +
                                    " il treno non frena in discesa del " + whole(-gradient) + " per mille"));
        continue;
      }
      const double v1 = from / 3.6, v2 = stop / 3.6;
      // Braking distance under constant deceleration. From 130 to 30 km/h, v1² − v2² = 1304.0 −
      // 69.4 = 1234.6, so a deceleration of 0.5 m/s2 would need 1234.6 m, more than 1200. The
      // figure is printed rounded up.
      const double needed = (v1 * v1 - v2 * v2) / (2 * a);
      if (needed > kWarningBoardDistance) {
        out.push_back(warning_at_record(warning_kind::warning_board_too_near, r,
                                what + ", per frenare da " + whole(from) + " a " + whole(stop) + " km/h con " +
                                    braked_mass_words(t, options) + " ne servono " + whole(std::ceil(needed))));
      }
    }
  }
  // Speed-board findings come after all the others.
  for (load_warning& w : board_speed_findings(records, t.line.length)) out.push_back(std::move(w));
  return out;
}

}  // namespace scenario::tool
