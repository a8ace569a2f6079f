// scenario import EXTRACT --from STOP --to STOP --route NAME --train NUMBER
// [--via STOP] [--dem FILE|DIR] [--min-gradient-length M]
// [--stop-distance M] -o DIR: a first draft of a line and a train from a map
// extract, with the fit of its curves and gradients reported.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "model/file_names.h"
#include "model/output_files.h"
#include "tool/arguments.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/error_line.h"
#include "tool/import/definitions_writer.h"
#include "tool/import/elevation.h"
#include "tool/import/fit.h"
#include "tool/import/osm_data.h"
#include "tool/import/places.h"
#include "tool/import/profile_samples.h"
#include "tool/import/projection.h"
#include "tool/import/rail_graph.h"
#include "tool/import/report.h"
#include "tool/import/stops.h"
#include "tool/import/track.h"
#include "tool/output_folder.h"

namespace scenario::tool {
namespace {

using namespace import;

// Printed to out only for --help, which returns kExitClean before any other check runs. Its
// defaults of 200 m and 100 m are the fallbacks that run_import passes to whole_metres.
constexpr char kHelp[] =
    "uso: scenario import ESTRATTO --from LUOGO --to LUOGO --route NOME --train NUMERO -o DIR\n"
    "                     [--via LUOGO] [--dem FILE|DIR] [--min-gradient-length M] [--stop-distance M]\n"
    "Una prima bozza della linea da un estratto OpenStreetMap (.osm.pbf, .osm, .osm.gz o .osm.bz2):\n"
    "il binario piu' breve tra i due luoghi, dal punto del binario di uno a quello dell'altro\n"
    "(preferendo le linee principali e restando su uno dei binari paralleli), con curve e\n"
    "pendenze adattate, gallerie, velocita' (maxspeed), cippi chilometrici, segnali e le fermate\n"
    "lungo il percorso. Scrive in DIR NOME_linea.txt, NOME_NUMERO-.txt\n"
    "e il resoconto NOME_import.json; non sostituisce file gia' presenti.\n"
    "  LUOGO                   nome di una stazione o fermata (maiuscole, accenti e punteggiatura\n"
    "                          non contano) oppure un punto \"lat,lon\" in gradi: la fermata entro\n"
    "                          --stop-distance, se c'e', altrimenti il punto stesso\n"
    "  --dem FILE|DIR          modello di elevazione: GeoTIFF o tessere SRTM .hgt; senza, i tag ele\n"
    "                          dei nodi, altrimenti linea in piano (con un avviso)\n"
    "  --min-gradient-length M lunghezza minima di una pendenza (200 m)\n"
    "  --stop-distance M       distanza massima dal binario di una stazione o fermata (100 m)\n"
    "Uscita: 0 scritte, 1 scritte ma con errori al controllo, 2 comando o dati non validi\n"
    "(nulla scritto).\n";

// Thrown for a failure found after the command line has been accepted. run_import catches it,
// prints the message as an error line and returns kExitUsage, and no file is written.
struct import_failure {
  std::string message;
};

// An absent option gives fallback, which is not range-checked. A present one must be entirely an
// integer within least..most inclusive, otherwise the result is nullopt. For example, "150m"
// parses only 3 of its 4 characters and fails, and "40" fails against least 50. Both
// invalid_argument and out_of_range from stoi land in the catch.
std::optional<int> whole_metres(const std::optional<std::string>& word, int fallback, int least, int most) {
  if (!word) return fallback;
  try {
    size_t used = 0;
    const int v = std::stoi(*word, &used);
    if (used != word->size() || v < least || v > most) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A plain average of the places' latitudes and longitudes, each term divided before summing, used
// as the centre of the local projection.
geo_point centre_of(const std::vector<named_place>& places) {
  geo_point c;
  for (const named_place& p : places) {
    c.lon += p.at.lon / static_cast<double>(places.size());
    c.lat += p.at.lat / static_cast<double>(places.size());
  }
  return c;
}

// What path_through returns: the joined edges and, for each place in its order, the track point
// chosen for it.
struct route_path {
  rail_path path;
  std::vector<track_point> places;  // where each place stands on the track
};

// The path through every place in turn, each from the point where the
// place stands on the track to the next one's, each leg continuing the
// last.
route_path path_through(const rail_graph& graph, const osm_extract& data, const local_projection& projection,
                        const std::vector<named_place>& places, double reach, const std::string& source) {
  // Every place must lie within reach of track before any leg is searched. Each place keeps all of
  // its candidate track points, so the leg search can choose among them.
  std::vector<std::vector<track_point>> candidates;
  for (const named_place& p : places) {
    place_on_track found = project_place(graph, projection, p, reach);
    if (found.on.empty()) throw import_failure{found.error + " in " + source};
    candidates.push_back(std::move(found.on));
  }
  route_path out;
  rail_path& whole = out.path;
  // Two places give one leg, and a via gives two.
  for (size_t leg = 0; leg + 1 < places.size(); ++leg) {
    std::vector<track_point> from = candidates[leg];
    const bool onward = !whole.edges.empty();
    // After the first leg, the next one may start only where the route ended: on the last edge, at
    // its length minus end_skip, on the last place's across. onward is passed as true, so a later
    // leg continues from that point rather than from any candidate of the via.
    if (onward) from = {{whole.edges.back(), graph.edges[whole.edges.back()].length - whole.end_skip, out.places.back().across}};
    const auto found = path_between(graph, data, from, onward, candidates[leg + 1]);
    if (!found) {
      throw import_failure{"nessun percorso ferroviario da \"" + places[leg].word + "\" a \"" +
                           places[leg + 1].word + "\" in " + source +
                           (graph.gaps > 0 ? " (all'estratto mancano nodi di " + std::to_string(graph.gaps) +
                                                 " tratti di binario)"
                                           : std::string())};
    }
    const rail_path& path = found->path;
    // On the first leg, both the chosen start candidate and the chosen end candidate are recorded,
    // and the path is taken whole, keeping its start_skip.
    if (whole.edges.empty()) {
      out.places.push_back(from[found->from]);
      whole = path;
    } else {
      // The leg sets off on the edge the last one ended in.
      whole.edges.insert(whole.edges.end(), path.edges.begin() + 1, path.edges.end());
      // Only the end and the counters change, so the start_skip of the first leg survives the
      // joins.
      whole.end_skip = path.end_skip;
      whole.switches += path.switches;
      whole.way_changes += path.way_changes;
    }
    // One track point is pushed per place: two by the first leg and one by each later leg, so
    // out.places lines up index by index with places.
    out.places.push_back(candidates[leg + 1][found->to]);
  }
  // A place at a node: the route starts or ends there, not on an edge run
  // for no length.
  if (whole.edges.size() > 1 && whole.start_skip >= graph.edges[whole.edges.front()].length) {
    whole.edges.erase(whole.edges.begin());
    whole.start_skip = 0;
  }
  // The same at the far end: an end_skip covering the whole last edge means the route ends at that
  // edge's start node.
  if (whole.edges.size() > 1 && whole.end_skip >= graph.edges[whole.edges.back()].length) {
    whole.edges.pop_back();
    whole.end_skip = 0;
  }
  return out;
}

// The altitudes used for the route, with a label of their source for the definitions and the
// summary. flat marks the two-sample level profile used when neither source gives anything.
struct profile_choice {
  std::vector<altitude_sample> samples;
  std::string source;
  bool flat = false;
  size_t implausible = 0;  // altitudes ignored: not numbers, or no ground on Earth
};

// The elevation model's own name, a file's or a folder's, however the
// path is written ("dem/", "./dem", "srtm/N47E009.hgt").
std::string model_name(const std::string& dem) {
  // Normalising turns "./dem" into "dem". "dem/" keeps an empty filename, so its parent "dem" is
  // used. For ".", ".." or an empty name, the absolute path is normalised and its last real folder
  // name is taken, e.g. the current directory's own name.
  std::filesystem::path p = std::filesystem::path(dem).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  if (p.filename().empty() || p.filename() == "." || p.filename() == "..") {
    p = std::filesystem::absolute(p).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
  }
  return p.filename().string();
}

// With --dem, the model is the only source: failing to open or sample it stops the import instead
// of falling back to tags. Without --dem, the ele tags are used if any sample survives. Otherwise
// a flat two-sample profile from 0 to route.length() is used, and it still carries the tags'
// implausible count.
profile_choice altitudes(const track& route, const std::optional<std::string>& dem) {
  if (dem) {
    const opened_elevation opened = open_elevation_model(*dem);
    if (!opened.model) throw import_failure{opened.error};
    sampled_profile sampled = sample_model(route, *opened.model, *dem);
    if (!sampled.error.empty()) throw import_failure{sampled.error};
    return {std::move(sampled.samples), "modello " + model_name(*dem), false,
            sampled.implausible};
  }
  sampled_profile tagged = sample_tags(route);
  if (!tagged.samples.empty()) return {std::move(tagged.samples), "tag ele della mappa", false, tagged.implausible};
  return {{{0, 0, true}, {route.length(), 0, true}}, "nessuna altitudine: linea in piano", true, tagged.implausible};
}

// What the summary tells of the altitudes left out.
std::string implausible_words(const profile_choice& p, const std::optional<std::string>& dem) {
  // Names the source that was actually sampled, and the plausible range from kLowestAltitude and
  // kHighestAltitude truncated to whole metres.
  return "altitudini: " + std::to_string(p.implausible) + (dem ? " valori del modello" : " tag ele") +
         " non plausibili (non numeri, o fuori da " + std::to_string(static_cast<int>(kLowestAltitude)) + ".." +
         std::to_string(static_cast<int>(kHighestAltitude)) + " m) ignorati";
}

}  // namespace

// Everything that can be checked without reading the extract comes first, and any failure returns
// kExitUsage before a byte is read. Reading, routing, fitting and writing then run in one try
// block whose failures also return kExitUsage. kExitFault is returned only when the files were
// written but check_definitions found faults in them.
int run_import(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // The time from here until just before checking and writing goes into summary.seconds.
  const auto started = std::chrono::steady_clock::now();
  std::string problem;
  const auto args = parse_arguments(
      words, {"--from", "--to", "--via", "--route", "--train", "--dem", "--min-gradient-length", "--stop-distance", "-o"},
      {"--help"}, &problem);
  if (args && args->has("--help")) {
    out << kHelp;
    return kExitClean;
  }
  if (args && args->positional.size() != 1) problem = "serve un solo ESTRATTO (.osm.pbf, .osm, .osm.gz o .osm.bz2)";
  for (const char* needed : {"--from", "--to", "--route", "--train", "-o"}) {
    // problem keeps the first fault found: each later check runs only while it is still empty.
    if (args && problem.empty() && !args->value(needed)) problem = std::string("manca ") + needed;
  }
  // Both values must be valid before anything else runs; they are dereferenced later without
  // another check.
  const auto min_gradient = args ? whole_metres(args->value("--min-gradient-length"), 200, 50, 100000) : 0;
  const auto stop_distance = args ? whole_metres(args->value("--stop-distance"), 100, 0, 5000) : 0;
  if (args && problem.empty() && !min_gradient) problem = "--min-gradient-length vuole metri interi da 50 a 100000";
  if (args && problem.empty() && !stop_distance) problem = "--stop-distance vuole metri interi da 0 a 5000";
  // A point no place on Earth is the command line's mistake, not the extract's.
  for (const char* place : {"--from", "--via", "--to"}) {
    if (!args || !problem.empty() || !args->value(place)) continue;
    if (const auto bad = point_problem(*args->value(place))) problem = std::string(place) + " " + *bad;
  }
  if (!problem.empty()) {
    err << usage_line("import", problem);
    return kExitUsage;
  }
  // The route name and train number must suit the file names built from them.
  const scenario_identity id{*args->value("--route"), *args->value("--train")};
  if (const auto bad = identity_problem(id.route_name, id.train_number)) {
    err << error_line("import", *bad);
    return kExitUsage;
  }
  const std::string source = args->positional[0];
  const std::string directory = *args->value("-o");
  if (const auto bad = program_folder_problem(directory, "scenario import ... -o importata")) {
    err << error_line("import", *bad);
    return kExitUsage;
  }
  // The order is line, train, report, which names[0..2] rely on when writing. All three are
  // checked up front, so an existing file refuses the whole import.
  const std::vector<std::string> names = {line_definition_name(id.route_name),
                                          train_definition_name(id.route_name, id.train_number),
                                          import::report_name(id.route_name)};
  for (const std::string& name : names) {
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing, so a path that cannot be
    // queried counts as absent here.
    if (std::filesystem::exists(path_in(directory, name), ec)) {
      err << error_line("import", path_in(directory, name) + " esiste gia': non lo sostituisco");
      return kExitUsage;
    }
  }

  try {
    read_extract read = read_osm(source);
    if (!read.data) throw import_failure{read.error};
    const osm_extract& data = *read.data;
    if (data.ways.empty()) throw import_failure{"nessun binario (railway=rail) in " + source};

    std::vector<named_place> places;
    // The order is from, via, to, so places.front() and places.back() are the ends and a size of 3
    // means there is a via.
    std::vector<std::string> asked = {*args->value("--from")};
    if (const auto via = args->value("--via")) asked.push_back(*via);
    asked.push_back(*args->value("--to"));
    for (const std::string& word : asked) {
      found_place found = find_place(data, word, source, *stop_distance);
      if (!found.place) throw import_failure{found.error};
      places.push_back(std::move(*found.place));
    }
    const local_projection projection(centre_of(places));
    const rail_graph graph = build_rail_graph(data, projection);
    route_path found = path_through(graph, data, projection, places, *stop_distance, source);
    rail_path& path = found.path;
    // The route runs on past the last place for the last station's stretch.
    const double straight = run_on(graph, data, path, kPastTerminus);
    const track route = build_track(graph, data, path, projection, *stop_distance, straight);
    // The terminus must be at least 1000 m along the track, and the whole route, including the run
    // past it, at most 1000 km.
    if (route.terminus < 1000) {
      throw import_failure{"da \"" + places.front().word + "\" a \"" + places.back().word + "\" in " + source +
                           " ci sono solo " + std::to_string(static_cast<int>(route.terminus)) +
                           " m di binario: ne servono almeno 1000 per due stazioni"};
    }
    if (route.length() > 1000000) {
      throw import_failure{"il percorso in " + source + " e' piu' lungo di 1000 km, il massimo di una linea"};
    }
    // Rounded once to whole metres. write_definitions rounds route.length() the same way, so the
    // fits and the written length agree.
    const auto route_length = static_cast<int32_t>(std::lround(route.length()));
    const plan_fit plan = fit_plan(route.points, route_length, straight);
    const profile_choice profile_input = altitudes(route, args->value("--dem"));
    const profile_fit profile = fit_profile(profile_input.samples, route_length, *min_gradient);

    // content and summary hold pointers to locals of this block, and both are used before the
    // block ends.
    import_content content;
    content.id = id;
    content.source = std::filesystem::path(source).filename().string();
    content.first_name = places.front().name;
    content.last_name = places.back().name;
    content.route = &route;
    content.plan = &plan;
    content.profile = &profile;
    content.profile_source = profile_input.source;
    const written_definitions written = write_definitions(content);

    import_summary summary;
    summary.source = source;
    summary.from = places.front().word;
    summary.to = places.back().word;
    if (places.size() == 3) summary.via = places[1].word;
    summary.elevation_source = profile_input.source;
    summary.flat = profile_input.flat;
    summary.route = &route;
    summary.path = &path;
    // found.places[i] is the track point of places[i], as path_through pushes one per place in
    // order.
    for (size_t i = 0; i < places.size(); ++i) {
      summary.places.push_back({places[i].word, places[i].name, found.places[i].across, places[i].named});
    }
    summary.straight_past_end = straight;
    summary.stop_distance = *stop_distance;
    summary.plan = &plan;
    summary.profile = &profile;
    summary.written = &written;
    if (data.missing_nodes > 0) {
      summary.skipped.push_back(std::to_string(data.missing_nodes) +
                                " nodi di binario mancano all'estratto (tagliato ai bordi): i loro tratti sono fuori dal grafo");
    }
    if (profile_input.implausible > 0) {
      summary.skipped.push_back(implausible_words(profile_input, args->value("--dem")));
    }
    if (profile_input.flat) {
      summary.skipped.push_back("altitudini: nessun modello (--dem) ne' tag ele plausibili, linea in piano");
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The check runs on the texts in memory. Faults do not stop the writing; they only change the
    // exit code to kExitFault after the files are written.
    const definition_check check = check_definitions({written.line, written.train}, id);
    // This can throw filesystem_error, which is reported below as a failure to create the folder.
    std::filesystem::create_directories(directory);
    output_set files(directory);
    const std::string report = report_json(summary);
    files.write(names[0], [&](const chunk_writer& w) { w(written.line); });
    files.write(names[1], [&](const chunk_writer& w) { w(written.train); });
    files.write(names[2], [&](const chunk_writer& w) { w(report); });
    const std::vector<std::string> paths_written = files.commit();
    out << "scritti";
    for (size_t i = 0; i < paths_written.size(); ++i) out << (i == 0 ? " " : ", ") << paths_written[i];
    out << "\n";
    // The summary goes to err, so out carries only the list of paths written.
    print_summary(summary, err);
    if (!check.faults.empty()) {
      err << error_line("import", "le definizioni scritte hanno " + std::to_string(check.faults.size()) +
                                      " errori: scenario check DIR --route NOME --train NUMERO li elenca");
      return kExitFault;
    }
    // The flat warning is printed only on the clean path, after the summary.
    if (profile_input.flat) err << "avviso: nessuna altitudine (--dem o tag ele): la linea e' in piano\n";
    return kExitClean;
  } catch (const import_failure& f) {
    err << error_line("import", f.message);
    return kExitUsage;
  } catch (const file_error& e) {
    err << error_line("import", e.what());
    return kExitUsage;
  } catch (const std::filesystem::filesystem_error& e) {
    err << error_line("import", "impossibile creare la cartella " + directory + ": " + e.code().message());
    return kExitUsage;
  } catch (const std::runtime_error& e) {
    err << error_line("import", source + ": " + e.what());
    return kExitUsage;
  }
}

}  // namespace scenario::tool
