// The path the import takes on the railway graph.
#include "tool/import/rail_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenario::tool::import {
namespace {

// Two main tracks side by side: A, with a bend 560 m to the south that
// makes it some 840 m longer, and B straight across the bend's chord,
// joined to A by a crossover (32 m, a siding's weight) at each end. B saves
// more than the crossovers cost, less than the charge for leaving a way at
// a switch twice: the path keeps to A.
TEST(RailGraph, LeavingAWayAtASwitchIsChargedSoThePathKeepsToOneTrack) {
  osm_extract data;
  std::vector<int64_t> a, b;
  auto node = [&](double lon, double lat) {
    const int64_t id = static_cast<int64_t>(data.nodes.size()) + 1;
    data.nodes.push_back({id, {lon, lat}, std::nullopt});
    return id;
  };
  for (int i = 0; i <= 30; ++i) a.push_back(node(9.0 + 0.002 * i, i >= 8 && i <= 22 ? 44.995 : 45.0));
  for (int i = 0; i <= 14; ++i) b.push_back(node(9.0104 + 0.0028 * i, 45.00005));
  data.ways.push_back({1, a, "main", "", false, false, "", ""});
  data.ways.push_back({2, b, "main", "", false, false, "", ""});
  data.ways.push_back({3, {a[5], b.front()}, "", "crossover", false, false, "", ""});
  data.ways.push_back({4, {b.back(), a[25]}, "", "crossover", false, false, "", ""});

  const local_projection projection(geo_point{9.03, 45.0});
  const rail_graph graph = build_rail_graph(data, projection);
  const std::vector<uint32_t> from = {*graph.index(a.front())}, to = {*graph.index(a.back())};
  const auto path = shortest_path(graph, data, from, to);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->way_changes, 0u);
  for (uint32_t e : path->edges) EXPECT_EQ(graph.edges[e].way, 0u);
  EXPECT_EQ(path->edges.size(), 30u);

  // Where B saves more than the charge, the path takes it: the charge
  // weighs against switches, it does not forbid them.
  for (size_t i = 8; i <= 22; ++i) data.nodes[i].at.lat = 44.98;
  const rail_graph bent = build_rail_graph(data, projection);
  const auto across = shortest_path(bent, data, from, to);
  ASSERT_TRUE(across);
  EXPECT_EQ(across->way_changes, 2u);
}

// Places between nodes: the path runs from the point on one stretch to the
// point on another, setting off whichever way leads there, and ends there.
TEST(RailGraph, PathsRunFromPointToPointSplittingTheirStretches) {
  osm_extract data;
  std::vector<int64_t> line;
  for (int i = 0; i <= 4; ++i) {
    data.nodes.push_back({i + 1, {9.0 + 0.002 * i, 45.0}, std::nullopt});
    line.push_back(i + 1);
  }
  data.ways.push_back({1, line, "main", "", false, false, "", ""});
  const local_projection projection(geo_point{9.004, 45.0});
  const rail_graph graph = build_rail_graph(data, projection);
  const double stretch = graph.edges[0].length;  // some 158 m
  // The point 30 m into the second stretch and the one 20 m into the fourth.
  const auto near_second = points_within(graph, {graph.xy[1].x + 30, graph.xy[1].y + 5}, 100);
  const auto near_fourth = points_within(graph, {graph.xy[3].x + 20, graph.xy[3].y - 5}, 100);
  ASSERT_EQ(near_second.size(), 1u);
  ASSERT_EQ(near_fourth.size(), 1u);
  EXPECT_NEAR(near_second[0].across, 5, 0.5);

  const auto east = path_between(graph, data, near_second, false, near_fourth);
  ASSERT_TRUE(east);
  ASSERT_EQ(east->path.edges.size(), 3u);
  EXPECT_NEAR(east->path.start_skip, 30, 0.5);
  EXPECT_NEAR(east->path.end_skip, stretch - 20, 0.5);

  const auto west = path_between(graph, data, near_fourth, false, near_second);
  ASSERT_TRUE(west);
  ASSERT_EQ(west->path.edges.size(), 3u);
  EXPECT_EQ(graph.edges[west->path.edges.front()].from, 4u);  // set off back along the fourth stretch
  EXPECT_NEAR(west->path.start_skip, stretch - 20, 0.5);
  EXPECT_NEAR(west->path.end_skip, 30, 0.5);
  // Going on as the train came, the place behind it is out of reach.
  EXPECT_FALSE(path_between(graph, data, std::vector<track_point>{{east->path.edges.back(), 20, 0}}, true,
                            near_second));

  // On past the end: along the track, then what the track lacks.
  rail_path on = east->path;
  EXPECT_NEAR(run_on(graph, data, on, 350), 350 - (stretch - 20), 1);
  EXPECT_NEAR(on.past_end, stretch - 20, 0.5);
}

}  // namespace
}  // namespace scenario::tool::import
