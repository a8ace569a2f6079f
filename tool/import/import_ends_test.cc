// scenario import at its ends and along its route: stops standing where
// they are on the track, kilometres, signals, and a draft that takes its
// author's first edits without a fault.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/test_files.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/import/osm_xml_testing.h"
#include "tool/tool_testing.h"

namespace scenario::tool {
namespace {

using import::testing::import_words;
using import::testing::osm_xml;
using import::testing::read_bytes;
using import::testing::slice;
using scenario::testing::temp_dir;
using testing::run_command;

// Metres east along 45 N as degrees of longitude (WGS 84: 78 847 m a degree).
double east(double metres) { return 9.0 + metres / 78847; }
std::string point(double lat, double lon) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7f,%.7f", lat, lon);
  return text;
}

struct imported {
  int status = 0;
  std::string err, line, train;
  nlohmann::json report;
};

imported import(const std::string& extract, const std::string& from, const std::string& to, const std::string& out,
                std::vector<std::string> more = {}) {
  std::vector<std::string> words = import_words(extract, from, to, out);
  words.insert(words.end(), more.begin(), more.end());
  const auto run = run_command(run_import, words);
  imported r{run.status, run.err, "", "", nullptr};
  if (run.status != kExitClean) return r;
  r.line = read_bytes(out + "/Prova_linea.txt");
  r.train = read_bytes(out + "/Prova_1-.txt");
  r.report = nlohmann::json::parse(read_bytes(out + "/Prova_import.json"));
  return r;
}

// One track due east along 45 N, 31 nodes 158 m apart (4 730 m), and
// halts between its nodes: "Alfa" 33 m north of the track at 80 m, "Mezzo"
// on it at 1 520 m, "Omega" 33 m south at 3 060 m, "Fine" at its last node.
void write_halts(const std::string& path) {
  osm_xml x;
  x.way(x.row(45.0, 9.0, 9.06, 0.002), {{"usage", "main"}});
  x.node(45.0003, east(80), {{"railway", "halt"}, {"name", "Alfa"}});
  x.node(45.0, east(1520), {{"railway", "halt"}, {"name", "Mezzo"}});
  x.node(44.9997, east(3060), {{"railway", "halt"}, {"name", "Omega"}});
  x.node(45.0, 9.06, {{"railway", "halt"}, {"name", "Fine"}});
  x.write(path);
}

// The route runs from the first place's point on the track to the last
// one's, every station at its own point to the nearest cell, and on past
// the terminus for the last station: along the track where it goes on,
// straight where it ends.
TEST(ImportEnds, StopsStandWhereTheyAreOnTheTrack) {
  temp_dir dir;
  write_halts(dir.file("linea.osm"));
  struct end_case {
    std::string from, to;
    double terminus;          // m
    std::string last;         // the last station's name
    int last_at;              // its position
    double straight;          // m run on straight past the track's end
    double to_from_track;     // m from the --to place to the track
  };
  const std::vector<end_case> cases = {
      {"alfa", "omega", 2980, "Omega", 3000, 0, 33},
      {"alfa", "fine", 4650, "Fine", 4650, 350, 0},
      // A point at a stop is that stop; a point with none keeps its numbers.
      {point(45.0003, east(80)), point(44.9997, east(3060)), 2980, "Omega", 3000, 0, 33},
      {"alfa", point(45.0002, east(2580)), 2500, "45.0002000 9.0327216", 2500, 0, 22},
      // Far from the track: taken, and pointed out.
      {"alfa", point(45.004, east(2580)), 2500, "45.0040000 9.0327216", 2500, 0, 445},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const end_case& c = cases[i];
    const imported r = import(dir.file("linea.osm"), c.from, c.to, dir.file("out" + std::to_string(i)));
    ASSERT_EQ(r.status, kExitClean) << i << r.err;
    const definition_check check = check_definitions({r.line, r.train}, {"Prova", "1"});
    EXPECT_TRUE(check.faults.empty()) << i << r.line << r.train;
    EXPECT_NEAR(r.report["terminus_m"].get<double>(), c.terminus, 3) << i;
    EXPECT_NEAR(r.report["route_length_m"].get<double>(), c.terminus + 350, 3) << i;
    EXPECT_NEAR(r.report["straight_past_end_m"].get<double>(), c.straight, 1) << i;
    EXPECT_NEAR(r.report["places"][0]["from_track_m"].get<double>(), 33, 1) << i;
    EXPECT_NEAR(r.report["places"][1]["from_track_m"].get<double>(), c.to_from_track, 1) << i;
    const auto& stations = r.report["stations"];
    ASSERT_GE(stations.size(), 3u) << i << stations;
    EXPECT_EQ(stations[0]["name"], "Alfa") << i;
    EXPECT_EQ(stations[0]["position_m"], 0) << i;
    // Mezzo at 1 440 m from Alfa's point: the nearest cell, not the one before.
    EXPECT_EQ(stations[1]["name"], "Mezzo") << i;
    EXPECT_EQ(stations[1]["position_m"], 1450) << i;
    EXPECT_EQ(stations.back()["name"], c.last) << i;
    EXPECT_EQ(stations.back()["position_m"], c.last_at) << i;
    EXPECT_EQ(r.report["skipped"].dump().find("troppo vicina"), std::string::npos) << i << r.report["skipped"];
    EXPECT_NE(r.err.find("m dal binario"), std::string::npos) << i << r.err;
    EXPECT_EQ(r.err.find("oltre --stop-distance") != std::string::npos, c.to_from_track > 100) << i << r.err;
  }
}

// Kilometres from the posts, rising or falling as they say; without posts
// from 0, rising (the papers then count the metres of the route).
TEST(ImportEnds, KilometresFollowThePostsOrRiseFromZero) {
  struct km_case {
    std::vector<std::pair<double, std::string>> posts;  // m east, railway:position
    std::string progression;
    bool rising;
  };
  const std::vector<km_case> cases = {
      {{{0, "20.0"}, {3000, "17,0"}}, "progressiva chilometrica uno,    0,    20000,    0\r\n", false},
      {{{500, "0.2"}, {3000, "2.7"}}, "progressiva chilometrica uno,    500,    200,    0\r\n", true},
      {{{1000, "31.0"}, {3000, "33.0"}}, "progressiva chilometrica uno,    0,    30000,    0\r\n", true},
      {{}, "progressiva chilometrica uno,    0,    0,    0\r\n", true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    temp_dir dir;
    osm_xml x;
    x.way(x.row(45.0, 9.0, 9.06, 0.002), {{"usage", "main"}});
    x.node(45.0, 9.0, {{"railway", "station"}, {"name", "Alfa"}});
    x.node(45.0, 9.06, {{"railway", "station"}, {"name", "Omega"}});
    for (const auto& [at, km] : cases[i].posts) {
      x.node(45.0001, east(at), {{"railway", "milestone"}, {"railway:position", km}});
    }
    x.write(dir.file("linea.osm"));
    const imported r = import(dir.file("linea.osm"), "alfa", "omega", dir.file("out"));
    ASSERT_EQ(r.status, kExitClean) << i << r.err;
    EXPECT_NE(r.line.find(cases[i].progression), std::string::npos) << i << r.line;
    EXPECT_EQ(r.report["kilometres"]["rising"], cases[i].rising) << i;
    EXPECT_EQ(r.report["kilometres"]["source"] == "cippi della mappa", !cases[i].posts.empty()) << i;
    const definition_check check = check_definitions({r.line, r.train}, {"Prova", "1"});
    EXPECT_TRUE(check.faults.empty()) << i << r.line;
  }
}

// railway=signal on the route's nodes, facing the train by the way's
// direction and the train's along it: one way drawn west to east and the
// same drawn east to west, the train running east on both.
void write_signals(const std::string& path, bool way_runs_east) {
  osm_xml x;
  const std::string ours = way_runs_east ? "forward" : "backward";
  const std::string theirs = way_runs_east ? "backward" : "forward";
  std::vector<int64_t> nodes;
  for (int i = 0; i <= 30; ++i) {
    std::map<std::string, std::string> tags;
    if (i == 2) tags = {{"railway", "signal"}, {"railway:signal:direction", ours}};    // 315 m: too early
    if (i == 7) tags = {{"railway", "signal"}, {"railway:signal:direction", ours}};    // 1 104 m
    if (i == 8) tags = {{"railway", "signal"}, {"railway:signal:direction", theirs}};  // faces the other way
    if (i == 10) tags = {{"railway", "signal"}};                                       // says not
    if (i == 16) tags = {{"railway", "signal"}, {"railway:signal:direction", ours}};   // 2 523 m
    nodes.push_back(x.node(45.0, 9.0 + 0.002 * i, tags));
  }
  if (!way_runs_east) std::reverse(nodes.begin(), nodes.end());
  x.way(nodes, {{"usage", "main"}});
  x.node(45.0, 9.0, {{"railway", "station"}, {"name", "Alfa"}});
  x.node(45.0, 9.06, {{"railway", "station"}, {"name", "Omega"}});
  x.write(path);
}

TEST(ImportEnds, SignalsFacingTheTrainAreWrittenTheOthersTold) {
  for (const bool way_runs_east : {true, false}) {
    temp_dir dir;
    write_signals(dir.file("linea.osm"), way_runs_east);
    const imported r = import(dir.file("linea.osm"), "alfa", "omega", dir.file("out"));
    ASSERT_EQ(r.status, kExitClean) << way_runs_east << r.err;
    EXPECT_EQ(r.report["signals"]["found"], 5) << way_runs_east;
    EXPECT_EQ(r.report["signals"]["written"], 2) << way_runs_east;
    EXPECT_NE(r.train.find("segnale,    1100,   1, 3, 1,  0, 0,    0,  0,0,0, 0\r\n"), std::string::npos) << r.train;
    EXPECT_NE(r.train.find("segnale,    2500,"), std::string::npos) << r.train;
    const std::string skipped = r.report["skipped"].dump();
    EXPECT_NE(skipped.find("a 300 m: prima di 450 m"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("1 segnale rivolto all'altro senso di marcia"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("1 segnale senza railway:signal:direction"), std::string::npos) << skipped;
    EXPECT_NE(r.err.find("segnali: 5 sul percorso, 2 scritti, 3 tralasciati"), std::string::npos) << r.err;
  }
}

// The drafts of a few extracts, each taking an author's usual first edits
// one at a time: a slowdown of 300 m at 650 m or at 1 000 m, a signal at
// 400 m, a time. (The cells of the slowdowns themselves are the author's
// choice: the extracts have no signal there.)
TEST(ImportEnds, TheDraftTakesItsFirstEditsWithoutAFault) {
  struct fixture {
    std::string name;
    std::function<void(const std::string&)> write;  // the extract, as linea.osm; none for a real one
    std::string extract, from, to;
  };
  const std::vector<fixture> fixtures = {
      {"halts", write_halts, "", "alfa", "omega"},
      {"signals", [](const std::string& p) { write_signals(p, true); }, "", "alfa", "omega"},
      {"speeds and a tunnel near the start",
       [](const std::string& p) {
         osm_xml x;
         const std::vector<int64_t> n = x.row(45.0, 9.0, 9.06, 0.002);
         x.way(slice(n, 0, 1), {{"usage", "main"}, {"maxspeed", "60"}});
         x.way(slice(n, 1, 3), {{"usage", "main"}, {"maxspeed", "90"}, {"tunnel", "yes"}, {"name", "Galleria Corta"}});
         x.way(slice(n, 3, 30), {{"usage", "main"}, {"maxspeed", "120"}});
         x.node(45.0, 9.0, {{"railway", "station"}, {"name", "Alfa"}});
         x.node(45.0, 9.06, {{"railway", "station"}, {"name", "Omega"}});
         x.write(p);
       },
       "", "alfa", "omega"},
#ifdef SCENARIO_GEO_DIR
      {"Monaco", nullptr, std::string(SCENARIO_GEO_DIR) + "/monaco.osm.pbf", "43.7215,7.4017", "Monaco"},
#endif
  };
  struct edit {
    std::string name;
    std::string after;  // the line the new one follows, or the text replaced
    std::string text;
    bool replace = false;
  };
  const std::vector<edit> edits = {
      {"slowdown at 650 m", "[rallentamenti]\r\n", "rallentamento,     650,    30,   300,   0,  0,  0\r\n"},
      {"slowdown at 1000 m", "[rallentamenti]\r\n", "rallentamento,    1000,    30,   300,   0,  0,  0\r\n"},
      {"signal at 400 m", "[segnali]\r\n", "segnale,     400,   1, 3, 1,  0, 0,    0,  0,0,0, 0\r\n"},
      {"a time at the last station", "2,1,1,    0,   0, 0, 0, ", "2,1,1,    0,   9,30, 0, ", true},
  };
  for (const fixture& f : fixtures) {
    temp_dir dir;
    if (f.write) f.write(dir.file("linea.osm"));
    const imported r = import(f.write ? dir.file("linea.osm") : f.extract, f.from, f.to, dir.file("out"));
    ASSERT_EQ(r.status, kExitClean) << f.name << r.err;
    for (const edit& e : edits) {
      std::string train = r.train;
      const size_t at = train.find(e.after);
      ASSERT_NE(at, std::string::npos) << f.name << ", " << e.name << train;
      if (e.replace) {
        train.replace(at, e.after.size(), e.text);
      } else {
        train.insert(at + e.after.size(), e.text);
      }
      const definition_check check = check_definitions({r.line, train}, {"Prova", "1"});
      EXPECT_EQ(check.reported.error_code, 0) << f.name << ", " << e.name << r.line << train;
      EXPECT_TRUE(check.faults.empty()) << f.name << ", " << e.name;
    }
  }
}

// Extracts compressed as they are handed out read as the plain one.
TEST(ImportEnds, CompressedExtractsAreRead) {
  temp_dir dir;
  write_halts(dir.file("linea.osm"));
  const std::string xml = read_bytes(dir.file("linea.osm"));
  gzFile gz = gzopen(dir.file("linea.osm.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, xml.data(), static_cast<unsigned>(xml.size())), static_cast<int>(xml.size()));
  gzclose(gz);
  FILE* f = std::fopen(dir.file("linea.osm.bz2").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  int bz_error = 0;
  BZFILE* bz = BZ2_bzWriteOpen(&bz_error, f, 9, 0, 0);
  BZ2_bzWrite(&bz_error, bz, const_cast<char*>(xml.data()), static_cast<int>(xml.size()));
  BZ2_bzWriteClose(&bz_error, bz, 0, nullptr, nullptr);
  std::fclose(f);
  // A truncated one is told in Italian, naming the file.
  std::string cut = read_bytes(dir.file("linea.osm.gz"));
  cut.resize(cut.size() / 2);
  scenario::testing::write_file(dir.file("tagliato.osm.gz"), cut);

  const imported plain = import(dir.file("linea.osm"), "alfa", "omega", dir.file("plain"));
  ASSERT_EQ(plain.status, kExitClean) << plain.err;
  for (const char* name : {"linea.osm.gz", "linea.osm.bz2"}) {
    const imported r = import(dir.file(name), "alfa", "omega", dir.file(std::string("out_") + name));
    ASSERT_EQ(r.status, kExitClean) << name << r.err;
    EXPECT_EQ(r.train, plain.train) << name;
  }
  const imported r = import(dir.file("tagliato.osm.gz"), "alfa", "omega", dir.file("cut"));
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find("il file " + dir.file("tagliato.osm.gz") + " non si legge"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gzip"), std::string::npos) << r.err;
}

// An elevation model named by its folder, with or without a slash after it.
TEST(ImportEnds, TheModelIsNamedWhateverThePathsForm) {
  temp_dir dir;
  write_halts(dir.file("linea.osm"));
  std::filesystem::create_directories(dir.file("srtm"));
  scenario::testing::write_file(dir.file("srtm/N45E009.hgt"), std::string(1201 * 1201 * 2, '\0'));
  const std::vector<std::string> dems = {dir.file("srtm"), dir.file("srtm") + "/", dir.file("srtm") + "/."};
  for (const std::string& dem : dems) {
    const std::string out = dir.file("out" + std::to_string(dem.size()));
    const imported r = import(dir.file("linea.osm"), "alfa", "omega", out, {"--dem", dem});
    ASSERT_EQ(r.status, kExitClean) << dem << r.err;
    EXPECT_EQ(r.report["gradients"]["source"], "modello srtm") << dem;
    EXPECT_NE(r.line.find("(modello srtm)"), std::string::npos) << dem;
  }
}

#ifdef SCENARIO_GEO_DIR
// The real extract, to its station by name: the route ends at the station
// as it stands on the track, 2 459 m from the western cut, and runs on
// 350 m along the track beyond it.
TEST(ImportEnds, MonacoEndsAtItsStation) {
  temp_dir dir;
  const imported r = import(std::string(SCENARIO_GEO_DIR) + "/monaco.osm.pbf", "43.7215,7.4017", "Monaco", dir.str());
  ASSERT_EQ(r.status, kExitClean) << r.err;
  EXPECT_NEAR(r.report["terminus_m"].get<double>(), 2459, 5);
  EXPECT_EQ(r.report["straight_past_end_m"], 0);
  EXPECT_EQ(r.report["stations"].back()["name"], "Monaco - Monte Carlo");
  EXPECT_EQ(r.report["stations"].back()["position_m"], 2450);
  EXPECT_LT(r.report["places"][1]["from_track_m"].get<double>(), 10);
}
#endif

}  // namespace
}  // namespace scenario::tool
