#include "tool/import/places.h"

#include <cmath>
#include <set>
#include <string>

#include "tool/import/names.h"
#include "tool/import/stops.h"

namespace scenario::tool::import {

namespace {

// Metres between two places near each other (a plane tangent at `a`).
double metres_between(geo_point a, geo_point b) {
  constexpr double kMetresPerDegree = 111195;
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const double dx = (b.lon - a.lon) * kMetresPerDegree * std::cos(a.lat * kRadiansPerDegree);
  const double dy = (b.lat - a.lat) * kMetresPerDegree;
  return std::hypot(dx, dy);
}

}  // namespace

found_place find_place(const osm_extract& data, const std::string& word, const std::string& source,
                       double reach) {
  if (const auto point = parse_point(word)) {
    // A point at a stop is that stop, named as the map names it.
    const stop_node* nearest = nullptr;
    double best = reach;
    for (const stop_node& s : data.stops) {
      const double d = metres_between(*point, s.at);
      if (d <= best && (!nearest || d < best || (s.kind != stop_kind::stop_position &&
                                                 nearest->kind == stop_kind::stop_position))) {
        nearest = &s;
        best = d;
      }
    }
    if (nearest) return {named_place{word, nearest->name, nearest->at, true, true}, ""};
    return {named_place{word, word, *point, true, false}, ""};
  }
  const auto found = match_stops(data.stops, word);
  if (found.empty()) {
    std::string error = "nessuna stazione o fermata \"" + word + "\" in " + source;
    const auto near = nearest_names(data.stops, word, 5);
    if (near.empty()) {
      error += " (la mappa non ne nomina nessuna: dare il luogo come \"lat,lon\")";
    } else {
      error += "; le piu' simili:";
      for (size_t i = 0; i < near.size(); ++i) error += (i == 0 ? " " : ", ") + near[i];
    }
    return {std::nullopt, error};
  }
  std::set<std::string> names;
  for (const stop_node* s : found) names.insert(fold_name(s->name));
  if (names.size() > 1) {
    std::string error = "\"" + word + "\" in " + source + " puo' essere piu' di una fermata:";
    std::set<std::string> listed;
    for (const stop_node* s : found) {
      if (listed.insert(s->name).second) error += (listed.size() == 1 ? " " : ", ") + s->name;
    }
    return {std::nullopt, error + "; dare il nome intero"};
  }
  // A station's own node before its stop positions: it names the place.
  const stop_node* chosen = found.front();
  for (const stop_node* s : found) {
    if (s->kind != stop_kind::stop_position && chosen->kind == stop_kind::stop_position) chosen = s;
  }
  return {named_place{word, chosen->name, chosen->at, false, true}, ""};
}

place_on_track project_place(const rail_graph& graph, const local_projection& projection, const named_place& place,
                             double reach) {
  std::vector<track_point> on = points_within(graph, projection.to_metres(place.at), place.named ? reach : 0.0);
  if (on.empty() || on.front().across > kFarthestFromTrack) {
    return {{}, "\"" + place.word + "\" e' a piu' di " + std::to_string(static_cast<int>(kFarthestFromTrack)) +
                    " m da ogni binario"};
  }
  return {std::move(on), ""};
}

}  // namespace scenario::tool::import
