// The nodes of the railway a place of the command line stands for: a stop
// named on the map, or a point given as "lat,lon".
#ifndef TOOL_IMPORT_PLACES_H_
#define TOOL_IMPORT_PLACES_H_

#include <optional>
#include <string>
#include <vector>

#include "tool/import/osm_data.h"
#include "tool/import/projection.h"
#include "tool/import/rail_graph.h"

namespace scenario::tool::import {

struct named_place {
  std::string word;  // as given
  std::string name;  // the stop's name on the map (UTF-8), or the word for a point
  geo_point at;        // the stop's node, or the point given
  bool point = false;  // given as "lat,lon"
  bool named = false;  // a stop of the map: by its name, or within reach of the point given
};

struct found_place {
  std::optional<named_place> place;
  std::string error;  // in Italian, naming the place and the extract, when place is empty
};

// Finds `word` among the stops of `data` (or reads it as a point). A point
// takes the name and place of the stop nearest it within `reach` metres,
// if any, and keeps its coordinates as its name otherwise.
found_place find_place(const osm_extract& data, const std::string& word, const std::string& source,
                       double reach);

// A point farther than this from every track is no place on the railway.
inline constexpr double kFarthestFromTrack = 1000;  // m

struct place_on_track {
  std::vector<track_point> on;  // empty when no track is near
  std::string error;
};

// Where the place may stand on the track: a stop at the nearest point of
// every way within `reach` of it (the path chooses among them), a point
// with no stop at the nearest point of the nearest way; an error when the
// nearest is farther than kFarthestFromTrack.
place_on_track project_place(const rail_graph& graph, const local_projection& projection, const named_place& place,
                             double reach);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_PLACES_H_
