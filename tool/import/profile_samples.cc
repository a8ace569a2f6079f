/*
 * Builds an altitude profile along a route, either by sampling an elevation model at fixed spacing
 * or from the altitudes tagged on the route's points. Both count values outside the plausible
 * range in implausible, and mark each sample as on ground only when it lies inside no tunnel or
 * bridge.
 */
#include "tool/import/profile_samples.h"

#include <cstdio>

#include "tool/decimal.h"

namespace scenario::tool::import {
namespace {

// Strict bounds: a point exactly at a tunnel's or bridge's end counts as on ground.
bool on_ground(const track& route, double at) {
  for (const auto* stretches : {&route.tunnels, &route.bridges}) {
    for (const track_stretch& s : *stretches) {
      if (at > s.start && at < s.end) return false;
    }
  }
  return true;
}

}  // namespace

bool plausible_altitude(double altitude) { return altitude >= kLowestAltitude && altitude <= kHighestAltitude; }

sampled_profile sample_model(const track& route, const elevation_model& model, const std::string& source) {
  sampled_profile out;
  const double length = route.length();
  for (double at = 0;; at += kSampleSpacing) {
    // The last step is pulled back to the end: with 100 m spacing a 250 m route is sampled at 0,
    // 100, 200 and 250.
    if (at > length) at = length;
    const bool ground = on_ground(route, at);
    const geo_point p = route.place_at(at);
    const auto altitude = model.altitude(p.lon, p.lat);
    // A gap in the model fails the whole profile only on ground; inside a tunnel or on a bridge
    // the sample is kept at 0 with its flag false.
    if (!altitude && ground) {
      char where[96];
      // The place as a command line gives it, "lat,lon" with points.
      std::snprintf(where, sizeof where, " (lat %.5f, lon %.5f)", p.lat, p.lon);
      return {{}, "il modello di elevazione " + source + " non copre il percorso al km " + decimal_comma(at / 1000, 3) + where};
    }
    const bool plausible = altitude && plausible_altitude(*altitude);
    if (altitude && !plausible) ++out.implausible;
    out.samples.push_back({at, plausible ? *altitude : 0, ground && plausible});
    if (at >= length) break;
  }
  return out;
}

sampled_profile sample_tags(const track& route) {
  sampled_profile out;
  for (size_t i = 0; i < route.points.size(); ++i) {
    if (!route.elevation[i]) continue;
    if (!plausible_altitude(*route.elevation[i])) {
      ++out.implausible;
      continue;
    }
    // Chainage must rise strictly, so a point at or behind the last kept sample is dropped.
    if (!out.samples.empty() && route.chainage[i] <= out.samples.back().at) continue;
    out.samples.push_back({route.chainage[i], *route.elevation[i], on_ground(route, route.chainage[i])});
  }
  return out;
}

}  // namespace scenario::tool::import
