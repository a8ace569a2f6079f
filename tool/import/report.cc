/*
 * Turns an import_summary into the two accounts of an import: report_json builds one JSON object
 * from the summary and the track, path, plan, profile and written definitions it points to, and
 * print_summary writes the same facts as Italian lines to a stream. Both dereference route, path,
 * plan, profile and written without checking them, so all five must be set before either is
 * called. The helpers above them feed both outputs, so the curve counts and the skipped list agree
 * between the report and the summary.
 */
#include "tool/import/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "model/ansi_text.h"
#include "tool/decimal.h"
#include "tool/import/plan_report.h"

namespace scenario::tool::import {
namespace {


nlohmann::json deviation_json(const deviation& d) {
  // max_at is in metres: it is rounded to a whole metre and then divided, so it comes out in
  // kilometres with three decimals, e.g. 12345.6 m gives 12346 and then 12.346.
  return {{"max_m", tenth(d.max)}, {"rms_m", tenth(d.rms)}, {"max_at_km", std::round(d.max_at) / 1000}};
}

nlohmann::json stretches_json(const std::vector<track_stretch>& stretches) {
  nlohmann::json out = nlohmann::json::array();
  for (const track_stretch& s : stretches) {
    // Stretch ends are written in whole metres, not the tenths used for most other lengths.
    out.push_back({{"start_m", std::lround(s.start)}, {"end_m", std::lround(s.end)}, {"name", s.name}});
  }
  return out;
}

std::array<int, 6> curves_by_class(const plan_fit& plan) {
  std::array<int, 6> count{};
  // The clamp keeps the index within 0..5, so a sharpness of 0 counts as class 1 and one of 9 as
  // class 6.
  for (const fitted_curve& c : plan.curves) ++count[static_cast<size_t>(std::clamp(c.sharpness, 1, 6) - 1)];
  return count;
}

std::vector<std::string> all_skipped(const import_summary& s) {
  // The summary's own entries come first, then the track's, then the writer's; duplicates are
  // kept.
  std::vector<std::string> out = s.skipped;
  out.insert(out.end(), s.route->skipped.begin(), s.route->skipped.end());
  out.insert(out.end(), s.written->skipped.begin(), s.written->skipped.end());
  return out;
}

// Kilometres with three decimals, e.g. 12345 m becomes 12.345 written by decimal_comma.
std::string km(double m) { return "km " + decimal_comma(m / 1000, 3); }

std::string fixed(double v) { return decimal_comma(v, 1); }

}  // namespace

double tenth(double v) {
  const double r = std::round(v * 10) / 10;
  // The comparison is true for -0.0 as well, so returning the literal 0.0 drops the sign: -0.04
  // rounds to -0.0 and comes out as 0.0.
  return r == 0 ? 0.0 : r;
}

std::string report_name(const std::string& route) { return route + "_import.json"; }

std::string report_json(const import_summary& s) {
  nlohmann::json r;
  r["source"] = s.source;
  r["from"] = s.from;
  r["to"] = s.to;
  // The key is left out when no via was asked, not written empty.
  if (!s.via.empty()) r["via"] = s.via;
  nlohmann::json places = nlohmann::json::array();
  for (const told_place& p : s.places) {
    places.push_back({{"asked", p.asked}, {"name", p.name}, {"stop", p.named}, {"from_track_m", tenth(p.across)}});
  }
  r["places"] = places;
  r["terminus_m"] = tenth(s.route->terminus);
  r["straight_past_end_m"] = tenth(s.straight_past_end);
  r["track_length_m"] = tenth(s.route->length());
  // Unlike the track's lengths, the written route length is passed on as the writer gives it,
  // without rounding.
  r["route_length_m"] = s.written->route_length;
  const auto by_class = curves_by_class(*s.plan);
  r["curves"] = {{"count", s.plan->curves.size()}, {"by_class", by_class}};
  r["plan_deviation"] = deviation_json(s.plan->across);
  add_plan_report(r, *s.plan);
  r["gradients"] = {{"count", s.profile->gradients.size()},
                    {"source", s.elevation_source},
                    {"flat", s.flat},
                    {"start_altitude_m", tenth(s.profile->start_altitude)},
                    {"deviation", deviation_json(s.profile->vertical)}};
  r["tunnels"] = stretches_json(s.route->tunnels);
  r["bridges"] = stretches_json(s.route->bridges);
  nlohmann::json stations = nlohmann::json::array();
  for (const written_station& st : s.written->stations) {
    stations.push_back({{"name", ansi_to_utf8(st.name)}, {"position_m", st.position}, {"kind", st.kind},
                        {"length_m", st.length}});
  }
  r["stations"] = stations;
  const written_definitions& w = *s.written;
  // The source is told in Italian, like the summary on standard error.
  r["kilometres"] = {{"source", w.kilometres_from_posts ? "cippi della mappa" : "nessun cippo: da 0"},
                     {"rising", w.kilometres_rise},
                     {"start_m", w.kilometre_start},
                     {"value_m", w.kilometre_value}};
  r["signals"] = {{"found", w.signals_found},
                  {"written", w.signals_written},
                  {"skipped", w.signals_found - w.signals_written}};
  r["transliterated"] = s.written->transliterated;
  r["switches"] = s.path->switches;
  r["way_changes"] = s.path->way_changes;
  r["skipped"] = all_skipped(s);
  // Seconds rounded to the millisecond.
  r["seconds"] = std::round(s.seconds * 1000) / 1000;
  // The track in the plan's frame for drawing it under the compiled plan:
  // a point at least kTrackPointSpacing from the one before, and the last,
  // so that its size follows the route's length, not the map's nodes.
  nlohmann::json points = nlohmann::json::array();
  const std::vector<track_xy>& track = s.plan->track_in_plan;
  // The first and last points are always kept; an inner point is dropped when it lies nearer than
  // the spacing to the last kept point, not the one before it. E.g. points at 0, 2, 4, 6 and 8 m
  // with spacing 5 keep 0, 6 and 8, so the final gap may be shorter.
  for (size_t i = 0, kept = 0; i < track.size(); ++i) {
    if (i > 0 && i + 1 < track.size() &&
        std::hypot(track[i].x - track[kept].x, track[i].y - track[kept].y) < kTrackPointSpacing) {
      continue;
    }
    points.push_back({tenth(track[i].x), tenth(track[i].y)});
    kept = i;
  }
  r["track_in_plan"] = points;
  // dump(1) indents each level by one space; the text ends with a newline.
  return r.dump(1) + "\n";
}

void print_summary(const import_summary& s, std::ostream& err) {
  const auto by_class = curves_by_class(*s.plan);
  err << "importata: " << s.from << " - " << s.to << ", binario " << fixed(s.route->length() / 1000)
      << " km, percorso " << s.written->route_length << " m\n";
  for (const told_place& p : s.places) {
    // The stop's name is added only when a stop matched and its name differs from what was asked;
    // a place without a stop is marked as having none near.
    err << "luogo \"" << p.asked << "\"" << (p.named && p.name != p.asked ? " (" + p.name + ")" : std::string())
        << (p.named ? "" : " (nessuna fermata vicina)") << ": a " << fixed(p.across) << " m dal binario"
        << (p.across > s.stop_distance ? " (oltre --stop-distance: e' il binario giusto?)" : "") << "\n";
  }
  // This line is printed only when the route ran on straight past the track's end.
  if (s.straight_past_end > 0) {
    err << "il binario finisce dopo il capolinea: il percorso prosegue diritto per " << fixed(s.straight_past_end)
        << " m\n";
  }
  err << "curve: " << s.plan->curves.size() << " (per classe 1-6:";
  // The six counts in class order, 1 first, as by_class holds them.
  for (int n : by_class) err << " " << n;
  err << ")\n";
  err << "scostamento della pianta dal binario: max " << fixed(s.plan->across.max) << " m al "
      << km(s.plan->across.max_at) << ", scarto quadratico medio " << fixed(s.plan->across.rms) << " m\n";
  print_plan_report(*s.plan, err);
  err << "pendenze: " << s.profile->gradients.size() << " (" << s.elevation_source << "), scostamento max "
      << fixed(s.profile->vertical.max) << " m al " << km(s.profile->vertical.max_at) << ", medio "
      << fixed(s.profile->vertical.rms) << " m\n";
  err << "gallerie: " << s.route->tunnels.size() << ", ponti: " << s.route->bridges.size()
      << ", stazioni: " << s.written->stations.size() << ", scambi attraversati: " << s.path->switches << "\n";
  const written_definitions& w = *s.written;
  err << "chilometri: " << (w.kilometres_from_posts ? "dai cippi della mappa, " : "nessun cippo sulla mappa, da 0 ")
      << (w.kilometres_rise ? "crescenti" : "decrescenti") << " (" << km(w.kilometre_value) << " a "
      << w.kilometre_start << " m)\n";
  err << "segnali: " << w.signals_found << " sul percorso, " << w.signals_written << " scritti, "
      << w.signals_found - w.signals_written << " tralasciati\n";
  for (const std::string& name : s.written->transliterated) {
    err << "nome traslitterato in Windows-1252: " << name << "\n";
  }
  // The same combined list the report writes under "skipped".
  for (const std::string& why : all_skipped(s)) err << "tralasciato: " << why << "\n";
}

}  // namespace scenario::tool::import
