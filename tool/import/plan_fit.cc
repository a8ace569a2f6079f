// The curve records for a track: the track moved into the plan's frame, the
// walk that steers the plan along it, its steps joined into records, and the
// plan those records compile to measured against the track.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/loader.h"
#include "model/plan_generator.h"
#include "model/record_fields.h"
#include "tool/import/fit.h"
#include "tool/import/plan_deviation.h"
#include "tool/import/plan_steer.h"
#include "tool/import/plan_target.h"
#include "tool/import/track_reference.h"

namespace scenario::tool::import {
namespace {

// A stretch is led around and told as too sharp when the track turns this
// much more than the sharpest class (over at least this length, to be
// told): less is noise in the track's curvature, which the walk follows
// better turning the sharpest class than led around it.
constexpr double kSharpMargin = 1.1;
constexpr int32_t kSharpMinLength = 10;
// Stretches where the plan lies too far off, closer than this, are told as one.
constexpr int32_t kToldApart = 100;  // m

// The track with its start at (0, 0) and its first heading along +y,
// turned by `turn` more (radians clockwise: the plan then sets off turned
// that much to the right of the track).
std::vector<track_xy> in_plan_frame(std::span<const track_xy> track, double turn) {
  const double h = start_heading(track) + turn;
  const double c = std::cos(h), s = std::sin(h);
  std::vector<track_xy> out;
  out.reserve(track.size());
  for (const track_xy& p : track) {
    const double x = p.x - track.front().x, y = p.y - track.front().y;
    out.push_back({x * c - y * s, x * s + y * c});
  }
  return out;
}

// Runs of steps of one class become records; step m turns point m, and a
// record from `start` turns the points after it.
std::vector<fitted_curve> records_of(const std::vector<int8_t>& classes) {
  std::vector<fitted_curve> out;
  size_t m = 2;
  while (m < classes.size()) {
    const int q = classes[m];
    size_t end = m;
    while (end < classes.size() && classes[end] == q) ++end;
    if (q != 0) {
      out.push_back({static_cast<int32_t>(m - 1), static_cast<int32_t>(end - m), std::abs(q), q < 0});
    }
    m = end;
  }
  return out;
}

// The plan the compile computes from the records: a line definition of the
// route's length holding them, read by the loader itself.
plan_points compiled_plan(const std::vector<fitted_curve>& curves, int32_t route_length) {
  std::string line = "[generale]\r\nlunghezza percorso, " + std::to_string(route_length) + "\r\n[curve]\r\n";
  for (const fitted_curve& c : curves) {
    line += std::string(c.left ? "curvas" : "curvad") + std::to_string(c.sharpness) + ", " + std::to_string(c.start) +
            ", " + std::to_string(c.length) + "\r\n";
  }
  line += "[fine]\r\n";
  scenario_model model;
  model.identity = {"R", "1"};
  model.line_mode = 1;
  const fault_state fault =
      memorizza_dati(model, definition_texts{line, std::string("[generale]\r\nsabbia, 300\r\n[fine]\r\n")});
  // The records are made here within the route: a refusal is a fault of
  // this code, not of the author's data.
  if (fault.error_code != 0) {
    throw std::logic_error("curve adattate rifiutate dal caricamento (errore " + std::to_string(fault.error_code) + ")");
  }
  return std::move(model.plan);
}

// Around a bend sharper than the sharpest class the plan is led turning
// at most this share of it: a plan beside the track on the inside of the
// bend turns more than the track, and the walk needs some turning left to
// steer with.
constexpr double kMostLed = 0.95;

// The holds the walk may keep, shortest first: a walk with longer holds
// writes fewer, longer records and weaves more about the track.
constexpr steer_style kHolds[] = {{12, 0.2}, {20, 0.3}, {30, 0.4}, {48, 0.5}};
// The merged plan is kept when it departs from the track no further than
// the unmerged one, its RMS grown by at most kMergedRmsGrowth, or lies
// within kMergedWithin of it all along (RMS kMergedRmsWithin): on a track
// mapped a metre or two either way, a plan that close follows it as well.
constexpr double kMergedRmsGrowth = 1.25;
constexpr double kMergedWithin = 2.5;     // m
constexpr double kMergedRmsWithin = 1.0;  // m
// Largest departures this close are the same: the walk's holds move the
// plan's largest departure by a few centimetres either way wherever it
// starts from, far less than the metre or two the map's track is off.
constexpr double kMergeTie = 0.05;  // m
// Where the merged plan departs within kMergeMargin of the unmerged one's
// largest, kMergeGuard either side the walk's holds are shortened a step;
// so up to kMergeRounds times.
constexpr double kMergeMargin = 0.6;  // m
constexpr int32_t kMergeGuard = 150;  // m
constexpr int kMergeRounds = 5;

// One walk, its records and the plan they compile to, measured.
struct walked {
  std::vector<fitted_curve> curves;
  std::vector<plan_xy> points;
  deviation across;
  std::vector<point_deviation> each;
};

// The departure of the plan points matched no further than `mapped` along
// the track: past it the track is made up, a straight run on where the
// map's track ends, and the plan is not held to it.
deviation over_mapped(const std::vector<point_deviation>& each, double mapped) {
  deviation d;
  double sum = 0;
  size_t counted = 0;
  for (size_t m = 0; m < each.size(); ++m) {
    if (each[m].along > mapped) continue;
    sum += each[m].distance * each[m].distance;
    ++counted;
    if (each[m].distance > d.max) {
      d.max = each[m].distance;
      d.max_at = static_cast<double>(m);
    }
  }
  if (counted > 0) d.rms = std::sqrt(sum / static_cast<double>(counted));
  return d;
}

walked walk(const track_reference& ref, const plan_target& target, int32_t route_length,
            std::span<const steer_style> style, std::span<const track_xy> track, double mapped) {
  walked w;
  w.curves = records_of(steer_plan(ref, target, route_length, style));
  // Past the map's end the plan runs on straight as the made-up track does,
  // rather than weaving onto a line the map does not hold.
  const double last = std::floor(mapped);
  while (!w.curves.empty() && w.curves.back().start >= last) w.curves.pop_back();
  if (!w.curves.empty() && w.curves.back().start + w.curves.back().length > last) {
    w.curves.back().length = static_cast<int32_t>(last) - w.curves.back().start;
  }
  w.points = sample_plan(compiled_plan(w.curves, route_length), route_length, 1);
  measure_across(w.points, track, ref.heading[static_cast<size_t>(ref.track_end)], &w.each);
  w.across = over_mapped(w.each, mapped);
  return w;
}

// The plan's largest departure from the track at each metre of the track
// (and of the straight beyond its end), from the plan points matched there
// up to `mapped` along it.
std::vector<double> departure_by_metre(const std::vector<point_deviation>& each, size_t metres, double mapped) {
  std::vector<double> out(metres, 0.0);
  for (const point_deviation& p : each) {
    if (p.along > mapped) continue;
    const auto at = static_cast<size_t>(std::clamp<double>(std::round(p.along), 0, static_cast<double>(metres - 1)));
    out[at] = std::max(out[at], p.distance);
  }
  return out;
}

double smallest_radius(const track_reference& ref, int32_t from, int32_t to) {
  double most = 0;
  for (int32_t i = std::max(0, from); i <= std::min(to, ref.track_end); ++i) {
    most = std::max(most, std::abs(ref.curvature[static_cast<size_t>(i)]));
  }
  return most < 1e-5 ? 0 : 1 / most;
}

// The stretches sharper than the sharpest class, with the departure along
// the whole stretch the plan is led around them, then those where the plan
// lies further than kHeldDeviation from the track outside them.
std::vector<unfollowed_stretch> unfollowed_of(const track_reference& ref, const plan_target& target,
                                              const std::vector<point_deviation>& each, double mapped) {
  std::vector<unfollowed_stretch> out;
  const double limit = kCurveCurvature[5] * kSharpMargin;
  const std::vector<double> departure = departure_by_metre(each, ref.x.size(), mapped);
  std::vector<bool> covered(ref.x.size(), false);
  size_t span = 0;  // the first of the target's spans that may hold the next stretch
  int32_t i = 0;
  while (i <= ref.track_end) {
    if (std::abs(ref.curvature[static_cast<size_t>(i)]) <= limit) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end <= ref.track_end && std::abs(ref.curvature[static_cast<size_t>(end)]) > limit) ++end;
    if (end - i >= kSharpMinLength) {
      plan_target::span around{i, end - 1};
      while (span < target.spans.size() && target.spans[span].last < i) ++span;
      if (span < target.spans.size() && target.spans[span].first <= i && target.spans[span].last >= end - 1) {
        around = target.spans[span];
      }
      double most = 0;
      for (int32_t k = around.first; k <= around.last; ++k) {
        covered[static_cast<size_t>(k)] = true;
        most = std::max(most, departure[static_cast<size_t>(k)]);
      }
      out.push_back({i, end - i, smallest_radius(ref, i, end - 1), most, true});
    }
    i = end;
  }
  // Elsewhere, the runs of metres where the plan lies too far off.
  const auto off = [&](size_t k) { return departure[k] > kHeldDeviation && !covered[k]; };
  for (size_t k = 0; k < departure.size();) {
    if (!off(k)) {
      ++k;
      continue;
    }
    size_t end = k;
    double most = 0;
    while (end < departure.size() && off(end)) most = std::max(most, departure[end++]);
    auto from = static_cast<int32_t>(k);
    const auto to = static_cast<int32_t>(end - 1);
    // Runs a few metres apart are one stretch, told once.
    if (!out.empty() && !out.back().too_sharp && out.back().start + out.back().length + kToldApart > from) {
      from = out.back().start;
      most = std::max(most, out.back().deviation);
      out.pop_back();
    }
    out.push_back({from, to - from + 1, smallest_radius(ref, from, to), most, false});
    k = end;
  }
  std::sort(out.begin(), out.end(),
            [](const unfollowed_stretch& a, const unfollowed_stretch& b) { return a.start < b.start; });
  return out;
}

bool has_length(std::span<const track_xy> track) {
  return std::any_of(track.begin(), track.end(),
                     [&](const track_xy& p) { return p.x != track.front().x || p.y != track.front().y; });
}

double polyline_length(std::span<const track_xy> track) {
  double out = 0;
  for (size_t k = 1; k < track.size(); ++k) out += std::hypot(track[k].x - track[k - 1].x, track[k].y - track[k - 1].y);
  return out;
}

}  // namespace

plan_fit fit_plan(std::span<const track_xy> track, int32_t route_length, double made_up) {
  plan_fit fit;
  if (track.empty()) return fit;
  fit.track_in_plan = in_plan_frame(track, 0);
  if (!has_length(track) || route_length < 2) return fit;
  // The plan's metre is a little longer than the track's along a curve, and
  // the route's length may be rounded: the track goes on straight beyond its
  // end for the plan to be steered and measured there.
  const int32_t extension = route_length / 10 + 500;
  track_reference ref = make_track_reference(fit.track_in_plan, extension);
  plan_target target = aim_plan(ref, kCurveCurvature[5] * kSharpMargin, kCurveCurvature[5] * kMostLed);
  if (target.heading[0] != 0) {
    // A bend at the start: the plan sets off already turned into it.
    fit.track_in_plan = in_plan_frame(track, target.heading[0]);
    ref = make_track_reference(fit.track_in_plan, extension);
    target = aim_plan(ref, kCurveCurvature[5] * kSharpMargin, kCurveCurvature[5] * kMostLed);
  }
  // The plan is measured against the track the map holds, and against the
  // straight on past it only as far as the route's length was rounded.
  const double mapped = made_up > 0 ? polyline_length(track) - made_up : INFINITY;
  const size_t steps = static_cast<size_t>(route_length) + 1;
  std::vector<steer_style> style(steps, kHolds[0]);
  walked best = walk(ref, target, route_length, style, fit.track_in_plan, mapped);
  fit.unmerged_curves = best.curves.size();
  fit.unmerged_across = best.across;
  // Neighbouring records merged: the walk holds its classes as long as it
  // may, then shorter about where the plan departs nearly as far as the
  // unmerged one's largest; the fewest records that depart no further kept.
  std::vector<size_t> hold(steps, std::size(kHolds) - 1);
  for (int round = 0; round < kMergeRounds; ++round) {
    for (size_t m = 0; m < steps; ++m) style[m] = kHolds[hold[m]];
    walked merged = walk(ref, target, route_length, style, fit.track_in_plan, mapped);
    if (merged.across.max <= std::max(fit.unmerged_across.max, kMergedWithin) + kMergeTie &&
        merged.across.rms <= std::max(fit.unmerged_across.rms * kMergedRmsGrowth, kMergedRmsWithin)) {
      if (merged.curves.size() < best.curves.size()) best = std::move(merged);
      break;
    }
    std::vector<size_t> shorter = hold;
    for (size_t m = 0; m < merged.each.size(); ++m) {
      if (merged.each[m].along > mapped) continue;
      if (merged.each[m].distance <= std::max(fit.unmerged_across.max, kMergedWithin) - kMergeMargin) continue;
      const size_t from = m > kMergeGuard ? m - kMergeGuard : 0;
      for (size_t k = from; k < std::min(steps, m + kMergeGuard + 1); ++k) shorter[k] = hold[k] > 0 ? hold[k] - 1 : 0;
    }
    hold = std::move(shorter);
  }
  fit.curves = std::move(best.curves);
  fit.across = best.across;
  fit.unfollowed = unfollowed_of(ref, target, best.each, mapped);
  const std::vector<plan_xy>& points = best.points;
  for (size_t m = 1; m < points.size(); ++m) {
    fit.plan_length += std::hypot(points[m].x - points[m - 1].x, points[m].y - points[m - 1].y);
  }
  return fit;
}

}  // namespace scenario::tool::import
