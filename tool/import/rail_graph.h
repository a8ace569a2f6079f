// The railway as a graph of its nodes, and the way a train takes between
// two places on it.
#ifndef TOOL_IMPORT_RAIL_GRAPH_H_
#define TOOL_IMPORT_RAIL_GRAPH_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tool/import/fit.h"
#include "tool/import/osm_data.h"
#include "tool/import/projection.h"

namespace scenario::tool::import {

struct rail_graph {
  struct edge {
    uint32_t from = 0;
    uint32_t to = 0;
    uint32_t way = 0;  // index into osm_extract::ways
    double length = 0;  // m
    bool from_way_end = false;  // `from` is the first or last node of the way
    bool to_way_end = false;
    bool forward = true;  // in the order of the way's nodes
  };
  std::vector<int64_t> ids;       // node index to node id, ascending
  std::vector<track_xy> xy;       // node index to its place in metres
  std::vector<edge> edges;        // both directions of every stretch, grouped by `from`
  std::vector<uint32_t> first_out;  // node index to its first edge; one more entry at the end
  size_t gaps = 0;                // stretches left out because the extract lacks a node

  std::optional<uint32_t> index(int64_t id) const;
  // The edge running the other way along the same stretch.
  uint32_t reverse(uint32_t e) const;
};

// A place on the track: a point of one stretch, `along` metres from the
// `from` node of `edge`, and how far the place it stands for lies from it.
struct track_point {
  uint32_t edge = 0;
  double along = 0;   // m from edges[edge].from
  double across = 0;  // m from the place projected onto the track
};

// The nearest point of any stretch to `p` (not the nearest node), or
// nothing for a graph without stretches.
std::optional<track_point> nearest_point(const rail_graph& graph, track_xy p);

// The nearest point of every way that passes within `reach` of `p`, nearest
// first; the nearest point of all when none does (empty for no stretches).
std::vector<track_point> points_within(const rail_graph& graph, track_xy p, double reach);

rail_graph build_rail_graph(const osm_extract& data, const local_projection& projection);

struct rail_path {
  std::vector<uint32_t> edges;  // in running order
  double start_skip = 0;        // m of the first edge before the route begins
  double end_skip = 0;          // m of the last edge after the route ends
  double past_end = 0;          // m of the route run on beyond its last place
  size_t switches = 0;          // switches passed (nodes where more tracks meet)
  size_t way_changes = 0;       // places where the path leaves a way in the middle
};

// The path of least cost from any of `from` to any of `to`. The cost is the
// length, weighted to prefer main lines (usage=main, no service=*), with a
// charge for leaving a way at a switch, so that the path keeps to one of two
// parallel tracks instead of zigzagging across crossovers; it never turns
// back. `arriving`, when given, is the edge the train comes in on (a stop
// on the way), which the first edge must continue. Nothing when no path
// exists.
std::optional<rail_path> shortest_path(const rail_graph& graph, const osm_extract& data,
                                       std::span<const uint32_t> from, std::span<const uint32_t> to,
                                       std::optional<uint32_t> arriving = std::nullopt);

struct point_path {
  rail_path path;
  size_t from = 0;  // the points it runs between, by their index
  size_t to = 0;
};

// The path of least cost, as shortest_path weighs it, from one of the
// points `from` to one of `to`, each on its stretch (split there). From a
// point a train may set off either way, unless `onward`: then only along
// its edge's direction (a place on the way, where the train goes on as it
// came). Nothing when no path exists.
std::optional<point_path> path_between(const rail_graph& graph, const osm_extract& data,
                                       std::span<const track_point> from, bool onward,
                                       std::span<const track_point> to);

// `path` run on past its end by `metres` along the track: the way it is on
// first, never turning back; where the track ends first, what is missing is
// left in the result (the route then goes on straight). Adds to past_end.
double run_on(const rail_graph& graph, const osm_extract& data, rail_path& path, double metres);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_RAIL_GRAPH_H_
