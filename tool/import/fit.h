// What `scenario import` fits to a track taken from a map: the curve
// records whose compiled plan follows it, and the gradient records whose
// profile follows the ground sampled along it.
#ifndef TOOL_IMPORT_FIT_H_
#define TOOL_IMPORT_FIT_H_

#include <cstdint>
#include <span>
#include <vector>

namespace scenario::tool::import {

// A point of the track in a local metric frame (metres; any orientation and
// origin), the points in running order, irregularly spaced.
struct track_xy {
  double x = 0;
  double y = 0;
};

// A curve record as the line definition holds it.
struct fitted_curve {
  int32_t start = 0;   // m from the start of the route
  int32_t length = 0;  // m
  int sharpness = 1;   // the key's digit, 1 (gentlest) to 6 (sharpest)
  bool left = false;   // "curvas" rather than "curvad"
};

// How far the compiled plan departs from the track, measured across it.
struct deviation {
  double max = 0;     // m
  double rms = 0;     // m
  double max_at = 0;  // m from the start of the route, where `max` lies
};

// The plan is held this close to the track wherever the track turns no
// more sharply than the sharpest curve record.
inline constexpr double kHeldDeviation = 5;  // m

// A stretch of the track the plan does not follow: one that turns more
// sharply than the sharpest curve record, where the plan begins turning
// before it, cuts across the bend and comes back onto the track after it,
// or one where the plan lies more than kHeldDeviation from the track.
struct unfollowed_stretch {
  int32_t start = 0;    // m from the start of the route
  int32_t length = 0;   // m
  double radius = 0;    // m, the track's smallest along the stretch (0 when it runs straight)
  double deviation = 0; // m, the plan's largest departure from the track along it and around it
  bool too_sharp = true;  // sharper than the sharpest class, rather than not held
};

struct plan_fit {
  std::vector<fitted_curve> curves;  // ascending, not overlapping
  std::vector<unfollowed_stretch> unfollowed;  // ascending
  deviation across;                  // the plan the compile computes against the track
  // The walk's records before neighbouring ones were merged into longer
  // holds, and how far their plan departs from the track: the merged plan
  // departs no further (to a few centimetres) or within 2,5 m.
  size_t unmerged_curves = 0;
  deviation unmerged_across;
  // Metres along the compiled plan from its start to the route's length:
  // more than the route where curves have lengthened the plan's steps, so
  // a place at metre m of the route is drawn a little further along.
  double plan_length = 0;
  // The track's points moved into the plan's frame (the route starts at
  // (0, 0) heading along +y), for drawing the track under the plan.
  std::vector<track_xy> track_in_plan;
};

// Chooses the curve records for a route of `route_length` metres that
// follows `track` (its length along the polyline is the route's length).
// The last `made_up` metres of `track` are not on the map but a straight
// run on where the map's track ends: the plan is steered along them, but
// its departure from them is neither measured, nor told, nor weighed when
// records are merged.
plan_fit fit_plan(std::span<const track_xy> track, int32_t route_length, double made_up = 0);

// The ground's altitude at a place of the route. `ground` is false where the
// track does not lie on the ground (a tunnel, a bridge): the altitude there
// is not used and the profile is interpolated between the ends.
struct altitude_sample {
  double at = 0;        // m from the start of the route
  double altitude = 0;  // m
  bool ground = true;
};

// A gradient record as the line definition holds it.
struct fitted_gradient {
  int32_t start = 0;   // m
  int32_t per_mille = 0;  // positive uphill
};

struct profile_fit {
  std::vector<fitted_gradient> gradients;  // ascending; the first at 0
  double start_altitude = 0;               // m, for the definition's comment
  deviation vertical;                      // the fitted profile against the samples, in m
};

// Fits whole-per-mille gradient records, each at least `min_length` metres
// long (the last may be shorter), to the samples (ascending `at`).
profile_fit fit_profile(std::span<const altitude_sample> samples, int32_t route_length, int32_t min_length);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_FIT_H_
