// The walk that chooses, metre by metre, how the route plan turns so that it
// follows the track: the plan is integrated, so every choice is made from
// where the plan really is and where it really heads, and an error of
// heading is turned away before it adds up along the line.
#ifndef TOOL_IMPORT_PLAN_STEER_H_
#define TOOL_IMPORT_PLAN_STEER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "tool/import/plan_target.h"
#include "tool/import/track_reference.h"

namespace scenario::tool::import {

// How readily the walk changes class: a class is held at least
// `least_hold` metres, and left only for one nearer the wanted curvature
// by `hysteresis` of the gap between the two. Longer holds make fewer,
// longer records and a plan that weaves more about the track.
struct steer_style {
  int32_t least_hold = 12;
  double hysteresis = 0.2;
};

// The curvature class of each plan step, index m for the step that computes
// point m (entries 0 and 1 unused): 0 straight, 1 to 6 to the right, -1 to
// -6 to the left. Size route_length + 1. The walk follows `target`'s
// offset, heading and curvature about the track, in the style of
// `style[m]` at step m (route_length + 1 of them).
std::vector<int8_t> steer_plan(const track_reference& track, const plan_target& target, int32_t route_length,
                               std::span<const steer_style> style);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_PLAN_STEER_H_
