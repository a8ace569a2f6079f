// Where the track turns more sharply than the plan can, what the plan aims
// at instead of the track itself: it begins turning before the bend, cuts
// across it and comes back onto the track after it, the turning it lacks
// in the bend made up either side, and the whole moved out so that the
// plan lies as far outside the track beside the bend as inside it at the
// bend's middle, rather than carrying a heading error down the line.
#ifndef TOOL_IMPORT_PLAN_TARGET_H_
#define TOOL_IMPORT_PLAN_TARGET_H_

#include <cstdint>
#include <vector>

#include "tool/import/track_reference.h"

namespace scenario::tool::import {

// Indexed like the reference, a value a metre.
struct plan_target {
  std::vector<double> offset;     // m to the right of the track
  std::vector<double> heading;    // radians to the right of the track's heading
  std::vector<double> curvature;  // the plan's turning per metre, positive to the right
  // The stretches [first, last] metre where the plan is led off the track.
  struct span {
    int32_t first = 0;
    int32_t last = 0;
  };
  std::vector<span> spans;  // ascending
};

// Off the track only about where it turns more than `sharper_than` a
// metre, and there the plan is led turning at most `most_curvature` (a
// little less, for the walk to have some turning left to steer with):
// elsewhere the offset and the heading are 0 and the curvature the track's.
// Near the route's start the plan may set off turned from the track:
// `heading[0]` says how far, and the plan's frame is to be turned so.
plan_target aim_plan(const track_reference& track, double sharper_than, double most_curvature);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_PLAN_TARGET_H_
