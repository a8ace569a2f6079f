/*
 * Builds a directed graph of rail stretches from projected OSM nodes and ways and routes over it.
 * Each pair of consecutive way nodes gives two opposite edges, sorted by origin so that first_out
 * marks each node's outgoing range. The searches run Dijkstra over edges rather than nodes, so a
 * step's cost can depend on the edge arrived by: turning back is refused and leaving a way where
 * it goes on adds kSwitchCharge. Snapping finds points on edges near a position, and run_on
 * extends a found path past its end.
 */
#include "tool/import/rail_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <utility>

namespace scenario::tool::import {
namespace {

// Charge, in metres of main line, for leaving a way where it goes on: a
// switch taken rather than a way's end met.
constexpr double kSwitchCharge = 500;

// Multipliers on length: a kilometre of siding costs as much as ten of main line. Service is
// tested first, so a siding tagged main still weighs 10.
double weight(const rail_way& w) {
  if (!w.service.empty()) return 10;  // sidings, crossovers, yards, spurs
  if (w.usage == "main") return 1;
  if (w.usage == "branch") return 1.05;
  return 1.2;
}

// Refused when going straight back to the previous node or turning more than a right angle:
// arriving eastward, leaving northward gives a dot of 0 and is allowed, north-westward gives a
// negative dot and is refused.
bool turns_back(const rail_graph& g, const rail_graph::edge& in, const rail_graph::edge& out) {
  const track_xy a = g.xy[in.from], b = g.xy[in.to], c = g.xy[out.to];
  const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
  return out.to == in.from || dot < 0;  // a train turns at most a right angle at a node
}

}  // namespace

// Binary search, so ids must be ascending; build_rail_graph keeps data.nodes' order, so those must
// come sorted by id.
std::optional<uint32_t> rail_graph::index(int64_t id) const {
  const auto it = std::lower_bound(ids.begin(), ids.end(), id);
  if (it == ids.end() || *it != id) return std::nullopt;
  return static_cast<uint32_t>(it - ids.begin());
}

// Looks among the edges leaving f.to for one going back to f.from on the same way, the partner
// pushed with it in build_rail_graph.
uint32_t rail_graph::reverse(uint32_t e) const {
  const edge& f = edges[e];
  for (uint32_t r = first_out[f.to]; r < first_out[f.to + 1]; ++r) {
    if (edges[r].to == f.from && edges[r].way == f.way) return r;
  }
  return e;  // every stretch is entered both ways: not reached
}

std::optional<track_point> nearest_point(const rail_graph& g, track_xy p) {
  std::optional<track_point> best;
  for (uint32_t e = 0; e < g.edges.size(); ++e) {
    const rail_graph::edge& f = g.edges[e];
    // Both directions of a stretch have the same geometry; keeping the one with from below to
    // tests it once.
    if (f.from > f.to) continue;  // each stretch once
    const track_xy a = g.xy[f.from], b = g.xy[f.to];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double span = dx * dx + dy * dy;
    const double u = span > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0, 1.0) : 0.0;
    const double d = std::hypot(a.x + u * dx - p.x, a.y + u * dy - p.y);
    // along is measured from f.from; a degenerate stretch projects onto its start. Ties keep the
    // first edge, and the result is empty only when there are no edges.
    if (!best || d < best->across) best = track_point{e, u * f.length, d};
  }
  return best;
}

// Keeps the closest point of each way within reach, nearest first; the map's ascending way order
// with the stable sort breaks equal distances toward the lower way.
std::vector<track_point> points_within(const rail_graph& g, track_xy p, double reach) {
  std::map<uint32_t, track_point> by_way;
  for (uint32_t e = 0; e < g.edges.size(); ++e) {
    const rail_graph::edge& f = g.edges[e];
    if (f.from > f.to) continue;
    const track_xy a = g.xy[f.from], b = g.xy[f.to];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double span = dx * dx + dy * dy;
    const double u = span > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0, 1.0) : 0.0;
    const double d = std::hypot(a.x + u * dx - p.x, a.y + u * dy - p.y);
    if (d > reach) continue;
    const auto it = by_way.find(f.way);
    if (it == by_way.end() || d < it->second.across) by_way[f.way] = {e, u * f.length, d};
  }
  std::vector<track_point> out;
  for (const auto& [way, point] : by_way) out.push_back(point);
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.across < y.across; });
  // With nothing within reach, the single nearest point is returned however far, so the list is
  // empty only on an edgeless graph.
  if (out.empty()) {
    if (const auto nearest = nearest_point(g, p)) out.push_back(*nearest);
  }
  return out;
}

// gaps counts segments whose node is absent from the extract; consecutive repeats of a node are
// skipped. Each end flag is true only at the way's first or last node, so a way met at its end
// changes way without charge.
rail_graph build_rail_graph(const osm_extract& data, const local_projection& projection) {
  rail_graph g;
  g.ids.reserve(data.nodes.size());
  for (const track_node& n : data.nodes) {
    g.ids.push_back(n.id);
    g.xy.push_back(projection.to_metres(n.at));
  }
  std::vector<rail_graph::edge> edges;
  for (size_t w = 0; w < data.ways.size(); ++w) {
    const std::vector<int64_t>& nodes = data.ways[w].nodes;
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
      const auto a = g.index(nodes[i]);
      const auto b = g.index(nodes[i + 1]);
      if (!a || !b) {
        ++g.gaps;
        continue;
      }
      if (*a == *b) continue;
      const double length = std::hypot(g.xy[*a].x - g.xy[*b].x, g.xy[*a].y - g.xy[*b].y);
      const bool a_end = i == 0, b_end = i + 2 == nodes.size();
      edges.push_back({*a, *b, static_cast<uint32_t>(w), length, a_end, b_end, true});
      edges.push_back({*b, *a, static_cast<uint32_t>(w), length, b_end, a_end, false});
    }
  }
  // Stable sorting by origin keeps each node's edges in the order pushed.
  std::stable_sort(edges.begin(), edges.end(), [](const auto& x, const auto& y) { return x.from < y.from; });
  g.edges = std::move(edges);
  // Counts each node's outgoing edges one slot ahead, then sums: counts 2 and 3 for nodes 0 and 1
  // give first_out 0, 2, 5, so node 1 owns edges 2 to 4.
  g.first_out.assign(g.ids.size() + 1, 0);
  for (const auto& e : g.edges) ++g.first_out[e.from + 1];
  for (size_t i = 1; i < g.first_out.size(); ++i) g.first_out[i] += g.first_out[i - 1];
  return g;
}

std::optional<rail_path> shortest_path(const rail_graph& g, const osm_extract& data, std::span<const uint32_t> from,
                                       std::span<const uint32_t> to, std::optional<uint32_t> arriving) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<double> cost(g.edges.size(), kNone);
  std::vector<uint32_t> previous(g.edges.size(), std::numeric_limits<uint32_t>::max());
  std::vector<bool> target(g.ids.size(), false);
  for (uint32_t t : to) target[t] = true;
  using entry = std::pair<double, uint32_t>;
  std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;

  // Returns nullopt for a refused turn; with no edge arrived by, only length times weight.
  auto step_cost = [&](std::optional<uint32_t> in, uint32_t out) -> std::optional<double> {
    const rail_graph::edge& f = g.edges[out];
    double c = f.length * weight(data.ways[f.way]);
    if (in) {
      const rail_graph::edge& e = g.edges[*in];
      if (turns_back(g, e, f)) return std::nullopt;
      if (e.way != f.way && (!e.to_way_end || !f.from_way_end)) c += kSwitchCharge;
    }
    return c;
  };
  // Seeds every edge leaving a start node, costed against `arriving` so a path continued from an
  // earlier one cannot turn back on it.
  for (uint32_t s : from) {
    for (uint32_t e = g.first_out[s]; e < g.first_out[s + 1]; ++e) {
      const auto c = step_cost(arriving, e);
      if (c && *c < cost[e]) {
        cost[e] = *c;
        queue.push({*c, e});
      }
    }
  }
  std::optional<uint32_t> reached;
  while (!queue.empty()) {
    const auto [c, e] = queue.top();
    queue.pop();
    // A queue entry dearer than the edge's current cost was superseded and is skipped.
    if (c > cost[e]) continue;
    const uint32_t v = g.edges[e].to;
    // The first edge popped that ends at a target is the cheapest; seeds have no previous, so the
    // backtrack stops at one.
    if (target[v]) {
      reached = e;
      break;
    }
    for (uint32_t f = g.first_out[v]; f < g.first_out[v + 1]; ++f) {
      const auto step = step_cost(e, f);
      if (step && c + *step < cost[f]) {
        cost[f] = c + *step;
        previous[f] = e;
        queue.push({cost[f], f});
      }
    }
  }
  if (!reached) return std::nullopt;
  rail_path path;
  for (uint32_t e = *reached; e != std::numeric_limits<uint32_t>::max(); e = previous[e]) path.edges.push_back(e);
  std::reverse(path.edges.begin(), path.edges.end());
  for (size_t i = 0; i + 1 < path.edges.size(); ++i) {
    const rail_graph::edge& e = g.edges[path.edges[i]];
    const rail_graph::edge& f = g.edges[path.edges[i + 1]];
    // A switch is counted where the node passed has more than two outgoing edges, apart from
    // changes of way.
    if (g.first_out[e.to + 1] - g.first_out[e.to] > 2) ++path.switches;
    if (e.way != f.way && (!e.to_way_end || !f.from_way_end)) ++path.way_changes;
  }
  return path;
}

namespace {

void count_changes(const rail_graph& g, rail_path& path) {
  for (size_t i = 0; i + 1 < path.edges.size(); ++i) {
    const rail_graph::edge& e = g.edges[path.edges[i]];
    const rail_graph::edge& f = g.edges[path.edges[i + 1]];
    if (g.first_out[e.to + 1] - g.first_out[e.to] > 2) ++path.switches;
    if (e.way != f.way && (!e.to_way_end || !f.from_way_end)) ++path.way_changes;
  }
}

}  // namespace

// Like shortest_path, but between points on edges. Each target appears twice, once per direction
// of its edge, with along measured from that edge's start; states past n are terminal, so the
// search ends when a target point is popped. The result tells which start and which target were
// joined.
std::optional<point_path> path_between(const rail_graph& g, const osm_extract& data,
                                       std::span<const track_point> from, bool onward,
                                       std::span<const track_point> to) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  constexpr uint32_t kStart = std::numeric_limits<uint32_t>::max();
  const size_t n = g.edges.size();
  // States 0 .. n-1: an edge run to its end; n + k: the end point of
  // target k reached along its edge.
  struct target {
    uint32_t edge;
    double along;
    size_t point;
  };
  std::vector<target> targets;
  for (size_t i = 0; i < to.size(); ++i) {
    targets.push_back({to[i].edge, to[i].along, i});
    targets.push_back({g.reverse(to[i].edge), g.edges[to[i].edge].length - to[i].along, i});
  }
  std::vector<double> cost(n + targets.size(), kNone);
  std::vector<uint32_t> previous(n + targets.size(), kStart);
  std::vector<size_t> set_off(n + targets.size(), 0);  // the point of `from` a state's path starts at
  using entry = std::pair<double, uint32_t>;
  std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
  auto offer = [&](uint32_t state, double c, uint32_t before, size_t start) {
    if (c < cost[state]) {
      cost[state] = c;
      previous[state] = before;
      set_off[state] = start;
      queue.push({c, state});
    }
  };
  auto weight_of = [&](uint32_t e) { return weight(data.ways[g.edges[e].way]); };
  // Setting off from a point: along its edge, or back along it.
  for (size_t i = 0; i < from.size(); ++i) {
    std::vector<std::pair<uint32_t, double>> starts = {{from[i].edge, from[i].along}};
    // Without onward the point may also be left backwards, along the reverse edge with the
    // distance counted from its other end.
    if (!onward) starts.push_back({g.reverse(from[i].edge), g.edges[from[i].edge].length - from[i].along});
    for (const auto& [edge, along] : starts) {
      offer(edge, (g.edges[edge].length - along) * weight_of(edge), kStart, i);
      for (size_t k = 0; k < targets.size(); ++k) {
        // A target ahead on the same edge is reached without leaving it: from along 30 to along 80
        // costs 50 times the weight.
        if (targets[k].edge == edge && targets[k].along >= along) {
          offer(static_cast<uint32_t>(n + k), (targets[k].along - along) * weight_of(edge), kStart, i);
        }
      }
    }
  }
  std::optional<uint32_t> reached;
  while (!queue.empty()) {
    const auto [c, state] = queue.top();
    queue.pop();
    if (c > cost[state]) continue;
    if (state >= n) {
      reached = state;
      break;
    }
    const rail_graph::edge& e = g.edges[state];
    for (uint32_t f = g.first_out[e.to]; f < g.first_out[e.to + 1]; ++f) {
      const rail_graph::edge& next = g.edges[f];
      if (turns_back(g, e, next)) continue;
      const double w = weight_of(f);
      const double charge = e.way != next.way && (!e.to_way_end || !next.from_way_end) ? kSwitchCharge : 0;
      offer(f, c + charge + next.length * w, state, set_off[state]);
      for (size_t k = 0; k < targets.size(); ++k) {
        // A target on the next edge is reached after only its own along, carrying the start index
        // via set_off.
        if (targets[k].edge == f) offer(static_cast<uint32_t>(n + k), c + charge + targets[k].along * w, state, set_off[state]);
      }
    }
  }
  if (!reached) return std::nullopt;
  point_path out;
  rail_path& path = out.path;
  const target& t = targets[*reached - n];
  out.to = t.point;
  out.from = set_off[*reached];
  path.edges.push_back(t.edge);
  // What is left of the last edge beyond the target point.
  path.end_skip = g.edges[t.edge].length - t.along;
  for (uint32_t e = previous[*reached]; e != kStart; e = previous[e]) path.edges.push_back(e);
  std::reverse(path.edges.begin(), path.edges.end());
  const track_point& start = from[out.from];
  // Where the path left by the reverse edge, the start's distance is counted from that edge's
  // start, so length minus along.
  path.start_skip = path.edges.front() == start.edge ? start.along : g.edges[start.edge].length - start.along;
  count_changes(g, path);
  return out;
}

// Consumes end_skip first, then appends edges one by one. With end_skip 100 and 300 m to run, 100
// is used, an edge of 250 is appended and 200 of it used, leaving end_skip 50 and returning 0.
double run_on(const rail_graph& g, const osm_extract& data, rail_path& path, double metres) {
  double left = metres;
  while (left > 0 && !path.edges.empty()) {
    const double here = std::min(left, path.end_skip);
    path.end_skip -= here;
    path.past_end += here;
    left -= here;
    if (left <= 0) break;
    // The next stretch: the same way where it goes on, else the straightest.
    const rail_graph::edge& e = g.edges[path.edges.back()];
    std::optional<uint32_t> next;
    double straightest = -2;
    for (uint32_t f = g.first_out[e.to]; f < g.first_out[e.to + 1]; ++f) {
      if (turns_back(g, e, g.edges[f])) continue;
      const track_xy a = g.xy[e.from], b = g.xy[e.to], c = g.xy[g.edges[f].to];
      const double cosine = ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y)) /
                            std::max(1e-9, e.length * g.edges[f].length);
      // Turns back are skipped, so the cosine is between 0 and 1 and the same way's bonus of 2
      // always wins; among others the straightest wins, the weight settling near ties.
      const double score = cosine + (g.edges[f].way == e.way ? 2 : 0) - weight(data.ways[g.edges[f].way]) / 100;
      if (!next || score > straightest) {
        next = f;
        straightest = score;
      }
    }
    // At a dead end the metres not run are returned.
    if (!next) break;
    path.edges.push_back(*next);
    path.end_skip = g.edges[*next].length;
  }
  return std::max(0.0, left);
}

}  // namespace scenario::tool::import
