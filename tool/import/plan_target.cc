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
// A bend this near the start leaves too little room before it for the plan
// to move out beside it: it sets off turned instead.
constexpr int64_t kNearStart = 300;  // m
// The turning a metre the plan spends on moving out beside a bend, less
// than the sharpest class so that the walk still has some to steer with.
constexpr double kShiftCurvature = 0.0012;

// The metres one side of a bend, nearest first, with how much more each
// may turn towards the bend: `moment(amount)` gives the first moment
// (metre times turning) of that amount taken nearest first.
class side {
 public:
  side(const std::vector<double>& curvature, double sign, double most, int64_t from, int64_t step, int64_t last) {
    for (int64_t k = from; step < 0 ? k >= last : k <= last; k += step) {
      const double room = k == 0 && step < 0 ? kStartRoom : most - sign * curvature[static_cast<size_t>(k)];
      if (room <= 0) continue;
      sets_off_ = k == 0 && step < 0;
      at_.push_back(k);
      room_.push_back(room);
      total_ += room;
      room_sum_.push_back(total_);
      moment_sum_.push_back((moment_sum_.empty() ? 0 : moment_sum_.back()) + room * static_cast<double>(k));
    }
  }
  double capacity() const { return total_; }
  // Whether taking `amount` reaches the route's start, where the plan may
  // set off turned.
  bool sets_off(double amount) const {
    return sets_off_ && (room_sum_.size() < 2 || amount > room_sum_[room_sum_.size() - 2]);
  }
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
  bool sets_off_ = false;
};

// The largest offset from the track, from the route's start on, of a plan
// led around a bend near it with `first` of the lacking turning made up
// before the bend (the start's turn among it) and the rest after it; the
// bend ends at `bend_last`, the turning after it within `reach`.
double largest_from_start(const std::vector<double>& turn, const std::vector<double>& track, const side& before,
                          const side& after, double first, double lacking, double sign, int64_t bend_last,
                          int64_t reach) {
  std::vector<double> led(turn.begin(), turn.begin() + reach + 1);
  before.spend(first, sign, led, 0);
  const int64_t to = after.spend(lacking - first, sign, led, bend_last);
  double heading = 0, offset = 0, most = 0;
  for (int64_t k = 0; k <= to; ++k) {
    heading += led[static_cast<size_t>(k)] - track[static_cast<size_t>(k)];
    offset += heading;
    most = std::max(most, std::abs(offset));
  }
  return most;
}

// For a bend near the start, the share made up before it (the start's
// turn among it) that keeps the plan closest to the track, the offset
// left after it eased away later.
double share_from_start(const std::vector<double>& turn, const std::vector<double>& track, const side& before,
                        const side& after, double lacking, double sign, int64_t bend_last, int64_t reach) {
  double lo = std::max(0.0, lacking - after.capacity());
  double hi = std::min(lacking, before.capacity());
  for (int n = 0; n < 40 && hi - lo > 1e-6; ++n) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (largest_from_start(turn, track, before, after, a, lacking, sign, bend_last, reach) <
        largest_from_start(turn, track, before, after, b, lacking, sign, bend_last, reach)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return (lo + hi) / 2;
}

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
  struct led_span {
    int64_t first = 0, last = 0;
    bool from_start = false;  // the plan sets off turned into it
  };
  std::vector<led_span> spans;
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
    double first = share_before(before, after, lacking, moment);
    const bool from_start = before.sets_off(first) || i < kNearStart;
    if (from_start) {
      first = share_from_start(turn, track.curvature, before, after, lacking, sign, end - 1,
                               std::min(n - 1, end - 1 + kReach));
    }
    const int64_t from = before.spend(first, sign, turn, i);
    const int64_t to = after.spend(lacking - first, sign, turn, end - 1);
    if (!spans.empty() && spans.back().last + 1 >= from) {
      spans.back().last = std::max(spans.back().last, to);
      spans.back().from_start = spans.back().from_start || from_start;
    } else {
      spans.push_back({from, to, from_start});
    }
    i = end;
    done = end;
  }

  // The offset the moved turning leads to, stretch by stretch: the plan's
  // heading less the track's, summed, and that summed again; where the
  // easing of one stretch reaches into the next, the two add.
  for (const led_span& s : spans) {
    double heading = 0, offset = 0, low = 0, high = 0;
    for (int64_t k = s.first; k <= s.last; ++k) {
      target.offset[static_cast<size_t>(k)] += offset;
      heading += turn[static_cast<size_t>(k)] - track.curvature[static_cast<size_t>(k)];
      offset += heading;
      low = std::min(low, offset);
      high = std::max(high, offset);
    }
    // The offset left after the bend where the turning made up either
    // side could not be balanced (near the start: the plan sets off on the
    // track), eased away after it.
    const auto easing = [](double by) {
      return std::max(20.0, std::numbers::pi * std::sqrt(std::abs(by) / (2 * kShiftCurvature)));
    };
    const double left_ease = easing(offset);
    for (int64_t k = s.last + 1; k <= std::min(n - 1, s.last + static_cast<int64_t>(left_ease)); ++k) {
      target.offset[static_cast<size_t>(k)] += offset * (1 - raised(static_cast<double>(k - s.last) / left_ease));
    }
    // Moved out by half the cut, eased in before and out after over the
    // length the plan needs to move that far turning kShiftCurvature.
    const double shift = s.from_start ? 0.0 : (high + low) / 2;
    const double ease = easing(shift);
    const auto ease_m = static_cast<int64_t>(std::ceil(std::max(ease, left_ease)));
    const int64_t eased_to = shift != 0 ? std::min(n - 1, s.last + ease_m) : s.first - 1;
    for (int64_t k = std::max<int64_t>(0, s.first - ease_m); k <= eased_to; ++k) {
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
