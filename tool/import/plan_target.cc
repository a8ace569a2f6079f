#include "tool/import/plan_target.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scenario::tool::import {
namespace {

// How far either side of a bend the turning it lacks may be made up.
constexpr int64_t kReach = 3000;
// At the route's start the plan may set off turned from the track (the
// plan's frame is the fit's to choose) by up to this much.
constexpr double kStartRoom = 0.5;  // radians
// The turning a metre the plan spends on moving out beside a bend, less
// than the sharpest class so that the walk still has some to steer with.
constexpr double kShiftCurvature = 0.0012;

// The metres one side of a bend, nearest first, with how much more each
// may turn towards the bend: `take(amount)` gives the first moment
// (metre times turning) of that amount taken nearest first.
class side {
 public:
  side(const std::vector<double>& curvature, double sign, double most, int64_t from, int64_t step, int64_t last) {
    for (int64_t k = from; step < 0 ? k >= last : k <= last; k += step) {
      const double room = k == 0 && step < 0 ? kStartRoom : most - sign * curvature[static_cast<size_t>(k)];
      if (room <= 0) continue;
      at_.push_back(k);
      room_.push_back(room);
      total_ += room;
      room_sum_.push_back(total_);
      moment_sum_.push_back((moment_sum_.empty() ? 0 : moment_sum_.back()) + room * static_cast<double>(k));
    }
  }
  double capacity() const { return total_; }
  double moment(double amount) const {
    if (amount <= 0 || at_.empty()) return 0;
    const auto it = std::lower_bound(room_sum_.begin(), room_sum_.end(), amount);
    if (it == room_sum_.end()) return moment_sum_.back();
    const auto i = static_cast<size_t>(it - room_sum_.begin());
    const double before = i == 0 ? 0 : room_sum_[i - 1];
    const double moment_before = i == 0 ? 0 : moment_sum_[i - 1];
    return moment_before + (amount - before) * static_cast<double>(at_[i]);
  }
  // Adds `amount` of turning towards the bend to `curvature`, nearest
  // first; returns the farthest metre touched, or `none` when nothing is.
  int64_t spend(double amount, double sign, std::vector<double>& curvature, int64_t none) const {
    int64_t farthest = none;
    for (size_t i = 0; i < at_.size() && amount > 0; ++i) {
      const double used = std::min(amount, room_[i]);
      curvature[static_cast<size_t>(at_[i])] += sign * used;
      amount -= used;
      farthest = at_[i];
    }
    return farthest;
  }

 private:
  std::vector<int64_t> at_;
  std::vector<double> room_, room_sum_, moment_sum_;
  double total_ = 0;
};

// How much of `lacking` is made up before the bend so that the turning
// moved keeps its first moment (`moment`): then the plan comes back onto
// the track after the bend, not beside it. Where one side has too little
// room the other takes the rest.
double share_before(const side& before, const side& after, double lacking, double moment) {
  double lo = std::max(0.0, lacking - after.capacity());
  double hi = std::min(lacking, before.capacity());
  if (lo >= hi) return hi;
  const auto excess = [&](double b) { return before.moment(b) + after.moment(lacking - b) - moment; };
  if (excess(lo) <= 0) return lo;
  if (excess(hi) >= 0) return hi;
  for (int n = 0; n < 50; ++n) {
    const double mid = (lo + hi) / 2;
    (excess(mid) > 0 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Smooth from 0 at 0 to 1 at 1.
double raised(double u) { return (1 - std::cos(std::numbers::pi * std::clamp(u, 0.0, 1.0))) / 2; }

}  // namespace

plan_target aim_plan(const track_reference& track, double sharper_than, double most_curvature) {
  const auto n = static_cast<int64_t>(track.curvature.size());
  plan_target target;
  target.offset.assign(static_cast<size_t>(n), 0.0);
  std::vector<double> turn = track.curvature;
  std::vector<plan_target::span> spans;
  int64_t done = 0;  // the first metre after the last bend led around
  for (int64_t i = 0; i < n;) {
    if (std::abs(turn[static_cast<size_t>(i)]) <= sharper_than) {
      ++i;
      continue;
    }
    const double sign = turn[static_cast<size_t>(i)] > 0 ? 1 : -1;
    while (i > done && sign * turn[static_cast<size_t>(i - 1)] > most_curvature) --i;
    double lacking = 0, moment = 0;
    int64_t end = i;
    for (; end < n && sign * turn[static_cast<size_t>(end)] > most_curvature; ++end) {
      const double excess = sign * turn[static_cast<size_t>(end)] - most_curvature;
      lacking += excess;
      moment += excess * static_cast<double>(end);
      turn[static_cast<size_t>(end)] = sign * most_curvature;
    }
    const side before(turn, sign, most_curvature, i - 1, -1, std::max<int64_t>(0, i - kReach));
    const side after(turn, sign, most_curvature, end, 1, std::min(n - 1, end - 1 + kReach));
    const double first = share_before(before, after, lacking, moment);
    const int64_t from = before.spend(first, sign, turn, i);
    const int64_t to = after.spend(lacking - first, sign, turn, end - 1);
    if (!spans.empty() && spans.back().last + 1 >= from) {
      spans.back().last = static_cast<int32_t>(std::max<int64_t>(spans.back().last, to));
    } else {
      spans.push_back({static_cast<int32_t>(from), static_cast<int32_t>(to)});
    }
    i = end;
    done = end;
  }

  // The offset the moved turning leads to, stretch by stretch: the plan's
  // heading less the track's, summed, and that summed again.
  for (const plan_target::span& s : spans) {
    double heading = 0, offset = 0, low = 0, high = 0;
    for (int64_t k = s.first; k <= s.last; ++k) {
      target.offset[static_cast<size_t>(k)] = offset;
      heading += turn[static_cast<size_t>(k)] - track.curvature[static_cast<size_t>(k)];
      offset += heading;
      low = std::min(low, offset);
      high = std::max(high, offset);
    }
    // Moved out by half the cut, eased in before and out after over the
    // length the plan needs to move that far turning kShiftCurvature.
    const double shift = (high + low) / 2;
    const double ease = std::max(20.0, std::numbers::pi * std::sqrt(std::abs(shift) / (2 * kShiftCurvature)));
    const auto ease_m = static_cast<int64_t>(std::ceil(ease));
    for (int64_t k = std::max<int64_t>(0, s.first - ease_m); k <= std::min(n - 1, s.last + ease_m); ++k) {
      const double u = k < s.first ? 1 - static_cast<double>(s.first - k) / ease
                                   : (k > s.last ? 1 - static_cast<double>(k - s.last) / ease : 1.0);
      target.offset[static_cast<size_t>(k)] -= shift * raised(u);
    }
    const plan_target::span led{static_cast<int32_t>(std::max<int64_t>(0, s.first - ease_m)),
                                static_cast<int32_t>(std::min(n - 1, s.last + ease_m))};
    if (!target.spans.empty() && target.spans.back().last >= led.first) {
      target.spans.back().last = std::max(target.spans.back().last, led.last);
    } else {
      target.spans.push_back(led);
    }
  }

  // Heading and turning from the offset, so that all three agree.
  target.heading.assign(static_cast<size_t>(n), 0.0);
  target.curvature = track.curvature;
  for (int64_t k = 1; k + 1 < n; ++k) {
    const auto i = static_cast<size_t>(k);
    target.heading[i] = (target.offset[i + 1] - target.offset[i - 1]) / 2;
    target.curvature[i] += target.offset[i + 1] - 2 * target.offset[i] + target.offset[i - 1];
  }
  if (n > 1) target.heading[0] = target.offset[1] - target.offset[0];
  return target;
}

}  // namespace scenario::tool::import
