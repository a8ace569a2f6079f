#include "tool/railway/run.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scenario::tool {
namespace {

constexpr double kCell = 50;  // metres

}  // namespace

double run_line::line_limit_at(double metre) const {
  if (cell_limit.empty()) return 0;
  auto i = static_cast<size_t>(std::clamp(std::floor(metre / kCell), 0.0, static_cast<double>(cell_limit.size() - 1)));
  // The last cells of a route hold no limit: the one before holds.
  while (i > 0 && cell_limit[i] <= 0) --i;
  return cell_limit[i];
}

double run_line::limit_at(double metre) const {
  double kmh = line_limit_at(metre);
  for (const restriction& r : restrictions) {
    if (metre >= r.from && metre < r.to) kmh = kmh > 0 ? std::min(kmh, r.kmh) : r.kmh;
  }
  return kmh;
}

double run_line::gradient_at(double metre) const {
  if (cell_gradient.empty()) return 0;
  const auto i = static_cast<size_t>(std::clamp(std::floor(metre / kCell), 0.0, static_cast<double>(cell_gradient.size() - 1)));
  return cell_gradient[i];
}

namespace {

size_t kept_point(const run_profile& run, double metre) {
  if (metre >= run.to) return run.time.size() - 1;
  const double i = std::round((metre - run.from) / run.spacing);
  return static_cast<size_t>(std::clamp(i, 0.0, static_cast<double>(run.time.size() - 1)));
}

}  // namespace

double run_profile::time_at(double metre) const {
  if (time.empty()) return 0;
  // Past the last point the train does not get: a run ends at a point it
  // cannot pass, or at its last stop.
  if (metre > to) return std::numeric_limits<double>::infinity();
  return time[kept_point(*this, metre)];
}
double run_profile::speed_at(double metre) const { return speed.empty() ? 0 : speed[kept_point(*this, metre)]; }

namespace {

// A stretch of the run with one limit and one gradient: between two
// places where the limit or the gradient changes, a slowdown begins or
// ends, or the train stops.
struct stretch {
  double from = 0, to = 0;   // metres
  double cap = 0;            // m/s; infinity where nothing is known
  double gradient = 0;       // per mille
  double braking = 0;        // m/s2
  bool stop_at_end = false;  // the train stands at `to`
  double end_speed = 0;      // m/s: the most it may run at `to`, braking into what follows
  // Where braking into `end_speed` begins: from there on the run is below the limit.
  double braking_from() const {
    if (cap <= end_speed) return to;
    if (!(braking > 0)) return from;
    return std::max(from, to - (cap * cap - end_speed * end_speed) / (2 * braking));
  }
  // The square of the braking curve at `metre`.
  double braking_square(double metre) const { return end_speed * end_speed + 2 * braking * (to - metre); }
};

// The limit of each cell in m/s as `run_line::line_limit_at` reads it (a
// cell of 0 holds the one before), in one pass.
std::vector<double> cell_caps(const run_line& line, size_t cells) {
  std::vector<double> caps(cells, std::numeric_limits<double>::infinity());
  if (line.cell_limit.empty()) return caps;
  double kmh = line.cell_limit.front();
  for (size_t c = 0; c < cells; ++c) {
    const double own = line.cell_limit[std::min(c, line.cell_limit.size() - 1)];
    if (own > 0) kmh = own;
    caps[c] = kmh > 0 ? kmh / 3.6 : std::numeric_limits<double>::infinity();
  }
  return caps;
}

std::vector<stretch> stretches_of(const run_line& line, const train_model& train, double from, double to,
                                  std::vector<double> stops) {
  const size_t cells = std::max<size_t>(line.cell_gradient.size(), 1);
  auto cell_of = [&](double metre) {
    return static_cast<size_t>(std::clamp(std::floor(metre / kCell), 0.0, static_cast<double>(cells - 1)));
  };
  auto gradient_of = [&](size_t c) { return c < line.cell_gradient.size() ? line.cell_gradient[c] : 0.0; };
  const std::vector<double> caps = cell_caps(line, cells);
  std::vector<double> cuts = {from, to};
  for (size_t c = cell_of(from) + 1, last = cell_of(to); c <= last; ++c) {
    const double metre = static_cast<double>(c) * kCell;
    if (metre > from && metre < to && (caps[c] != caps[c - 1] || gradient_of(c) != gradient_of(c - 1))) {
      cuts.push_back(metre);
    }
  }
  for (const run_line::restriction& r : line.restrictions) {
    for (const double metre : {static_cast<double>(r.from), static_cast<double>(r.to)}) {
      if (metre > from && metre < to) cuts.push_back(metre);
    }
  }
  std::erase_if(stops, [&](double s) { return !(s > from && s < to); });
  std::sort(stops.begin(), stops.end());
  cuts.insert(cuts.end(), stops.begin(), stops.end());
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  std::vector<stretch> run(cuts.size() - 1);
  auto stop = stops.begin();
  for (size_t j = 0; j < run.size(); ++j) {
    stretch& s = run[j];
    s.from = cuts[j];
    s.to = cuts[j + 1];
    const size_t c = cell_of(s.from);
    s.cap = caps[c];
    s.gradient = gradient_of(c);
    s.braking = braking_deceleration(train.braked_mass_percent, s.gradient);
    while (stop != stops.end() && *stop < s.to) ++stop;
    s.stop_at_end = j + 1 == run.size() || (stop != stops.end() && *stop == s.to);
  }
  // A slowdown lowers the limit of the stretches that begin within it (its
  // ends are places where stretches begin).
  for (const run_line::restriction& r : line.restrictions) {
    auto j = static_cast<size_t>(std::lower_bound(cuts.begin(), cuts.end(), static_cast<double>(r.from)) - cuts.begin());
    for (; j < run.size() && run[j].from < r.to; ++j) run[j].cap = std::min(run[j].cap, r.kmh / 3.6);
  }
  // Backwards: each stretch ends no faster than the next one lets the train
  // in, braking over its length.
  for (size_t j = run.size(); j-- > 0;) {
    stretch& s = run[j];
    if (s.stop_at_end) {
      s.end_speed = 0;
    } else {
      const stretch& next = run[j + 1];
      s.end_speed = std::min(next.cap, std::sqrt(next.braking_square(next.from)));
    }
  }
  return run;
}

// The kept points, filled in order as the run passes them.
class kept_points {
 public:
  kept_points(run_profile& run, size_t count) : run_(run), count_(count) {
    run_.speed.reserve(count);
    run_.time.reserve(count);
    run_.speed.push_back(0);
    run_.time.push_back(0);
  }
  bool done() const { return run_.time.size() >= count_; }
  // The metre of the next point to fill; past the last, infinity.
  double next() const {
    if (done()) return std::numeric_limits<double>::infinity();
    return run_.time.size() + 1 == count_ ? run_.to : run_.metre(run_.time.size());
  }
  void add(double speed, double time) {
    run_.speed.push_back(static_cast<float>(speed));
    run_.time.push_back(time);
  }

 private:
  run_profile& run_;
  size_t count_;
};

}  // namespace

run_profile fastest_run(const run_line& line, const train_model& train, double from, double to,
                        const std::vector<double>& stops, double step) {
  run_profile run;
  run.from = from;
  run.to = std::max(to, from);
  if (!(to > from) || !(step > 0)) {
    run.speed.assign(1, 0);
    run.time.assign(1, 0);
    return run;
  }
  const auto n = static_cast<size_t>(std::ceil((to - from) / step - 1e-9)) + 1;
  // Points kept: one every 10 m or so, a whole number of steps apart.
  const auto keep_every = static_cast<size_t>(std::max(1.0, std::round(10 / step)));
  run.spacing = static_cast<double>(keep_every) * step;
  kept_points kept(run, (n - 1 + keep_every - 1) / keep_every + 1);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();

  // Braking and running at the limit are in closed form: on a stretch the
  // braking is constant, so the square of the speed falls evenly with the
  // distance and the time is the distance over the mean speed. Only the
  // acceleration, which depends on the speed, is integrated: the square of
  // the speed in steps of at most 100 `step`s (Runge-Kutta, fourth order),
  // each ending where the limit or the braking curve is met or where the
  // stretch ends.
  const double longest_step = 100 * step;
  double x = from, v = 0, t = 0;
  bool standing = false;  // the train cannot go on: the time from here is infinite
  for (const stretch& s : stretches_of(line, train, from, run.to, stops)) {
    if (standing) break;
    const traction_on_gradient traction(train, s.gradient);
    auto slope = [&](double u) { return 2 * traction.at_square(std::max(u, 0.0)); };
    const bool holds_limit = std::isfinite(s.cap) && traction.at_square(s.cap * s.cap) >= 0;
    const double braking_from = s.braking_from();
    bool slope_known = false;
    double slope0 = 0;
    while (x < s.to && !standing) {
      const bool braking = x >= braking_from;
      const double end = braking ? s.to : braking_from;
      // The most the train may run at x.
      const double ceiling2 = braking ? s.braking_square(x) : s.cap * s.cap;
      if (!braking && holds_limit && v >= s.cap * (1 - 1e-12)) {
        // At the limit until braking begins.
        const double inverse = 1 / s.cap;
        for (double k = kept.next(); k <= end; k = kept.next()) kept.add(s.cap, t + (k - x) * inverse);
        t += (end - x) * inverse;
        x = end;
        v = s.cap;
        continue;
      }
      if (braking && v * v >= ceiling2 * (1 - 1e-12)) {
        // On the braking curve to the stretch's end.
        for (double k = kept.next(); k <= s.to; k = kept.next()) {
          const double w = std::sqrt(s.braking_square(k));
          kept.add(w, v + w > 0 ? t + 2 * (k - x) / (v + w) : kInfinity);
        }
        t = v + s.end_speed > 0 ? t + 2 * (s.to - x) / (v + s.end_speed) : kInfinity;
        standing = !std::isfinite(t);
        x = s.to;
        v = s.end_speed;
        continue;
      }
      // Accelerating (or losing speed on a climb) below the ceiling.
      const double u0 = v * v;
      if (!slope_known) slope0 = slope(u0);
      const double h = std::min(end, x + longest_step) - x;
      const double k2 = slope(u0 + 0.5 * h * slope0);
      const double k3 = slope(u0 + 0.5 * h * k2);
      const double u1 = u0 + h / 6 * (slope0 + 2 * k2 + 2 * k3 + slope(u0 + h * k3));
      const double ceiling1 = braking ? s.braking_square(x + h) : s.cap * s.cap;
      double reached = x + h, w = 0;
      if (u1 < ceiling1) {
        w = u1 > 0 ? std::sqrt(u1) : 0;
      } else {
        // The ceiling is met within the step: where the two squares, taken
        // as changing evenly with the distance, are equal.
        const double d = std::clamp((ceiling2 - u0) / ((u1 - u0) / h + (ceiling2 - ceiling1) / h), 0.0, h);
        reached = x + d;
        w = std::sqrt(braking ? s.braking_square(reached) : ceiling2);
      }
      // The kept points within the step, on the cubic through both ends
      // with the slopes there.
      const double slope1 = slope(u1);
      double xp = x, vp = v, tp = t;
      auto pass = [&](double metre, double speed) {
        tp = vp + speed > 0 ? tp + 2 * (metre - xp) / (vp + speed) : kInfinity;
        xp = metre;
        vp = speed;
      };
      for (double k = kept.next(); k <= reached; k = kept.next()) {
        const double th = (k - x) / h, rest = 1 - th;
        const double u = rest * rest * ((1 + 2 * th) * u0 + th * h * slope0) + th * th * ((3 - 2 * th) * u1 - rest * h * slope1);
        pass(k, u > 0 ? std::sqrt(u) : 0);
        kept.add(vp, tp);
      }
      if (reached > xp) pass(reached, w);
      standing = !std::isfinite(tp) || (u1 <= 0 && reached == x + h);
      slope_known = reached == x + h && !standing;
      slope0 = slope1;
      x = reached;
      v = w;
      t = tp;
    }
  }
  // Where the train stands for good, the rest of the run has no time.
  while (!kept.done()) kept.add(0, kInfinity);
  return run;
}

}  // namespace scenario::tool
