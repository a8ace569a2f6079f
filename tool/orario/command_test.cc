// scenario orario on the built-in scenario: its table, a timetable made
// too tight, the figures in JSON, the diagrams, and a bad command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "content/line_definition.h"
#include "content/train_definition.h"
#include "model/test_files.h"
#include "tool/commands.h"
#include "tool/tool_testing.h"

namespace scenario::tool {
namespace {

using scenario::testing::read_file;
using scenario::testing::temp_dir;
using scenario::testing::write_file;
using testing::run_command;
using testing::tool_run;

// Each test gets a fresh temporary folder holding the built-in line and train definitions for
// route Brenvalo_Morvena, train 4815.
struct built_in_folder {
  built_in_folder() {
    dati_linea(dir.str(), {"Brenvalo_Morvena", "4815"});
    dati_treno(dir.str(), {"Brenvalo_Morvena", "4815"});
  }
  // Extra arguments go after the fixed folder, route and train, so tests add only the options they
  // exercise.
  tool_run orario(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {dir.str(), "--route", "Brenvalo_Morvena", "--train", "4815"};
    args.insert(args.end(), more.begin(), more.end());
    return run_command(run_orario, args);
  }
  // The train definition with MOLINO DEL PALLONE's time changed.
  void molino_at(const std::string& fields) const {
    std::string train = read_file(dir.file("Brenvalo_Morvena_4815-.txt"));
    // 21 is the length of the searched text, so the whole matched field is replaced by `fields`.
    train.replace(train.find("60,   9,31, 0, MOLINO"), 21, fields);
    write_file(dir.file("Brenvalo_Morvena_4815-.txt"), train);
  }
  temp_dir dir;
};

TEST(ToolOrario, TheBuiltInTimetableCanBeKept) {
  const built_in_folder f;
  const tool_run run = f.orario();
  EXPECT_EQ(run.status, 0) << run.err;
  // The header shows the first station, the departure time and the braked mass percentage from the
  // definition.
  EXPECT_NE(run.out.find("partenza da BRENVALO TERME alle 9.20+; massa frenata 120 %"), std::string::npos) << run.out;
  // Three spaces after the 21-character name come from the 24-wide column, and "4,150" is the
  // section length in km.
  EXPECT_NE(run.out.find("PONTE DELLA VENTURINA   MOLINO DEL PALLONE      4,150    6 min 0 s"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("non rispettabile"), std::string::npos);
}

TEST(ToolOrario, ASectionScheduledTooShortIsFoundAndTheFiguresAreInTheJson) {
  const built_in_folder f;
  f.molino_at("60,   9,26, 0, MOLINO");  // one minute from Ponte della Venturina
  const tool_run table = f.orario();
  // The shortened schedule makes check count an error, so the command exits 1 while still printing
  // the table.
  EXPECT_EQ(table.status, 1);
  EXPECT_NE(table.out.find("1 min 0 s"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("non rispettabile"), std::string::npos) << table.out;

  // --sosta is the Italian alias of --dwell; 45 s appears both at the top level and in each
  // section's "dwell_s".
  const tool_run json_run = f.orario({"--json", "--sosta", "45"});
  const nlohmann::json j = nlohmann::json::parse(json_run.out);
  EXPECT_EQ(j.at("dwell_s"), 45);
  // Index 1 is the second section, ending at MOLINO DEL PALLONE, the station whose time was
  // changed.
  const nlohmann::json& s = j.at("sections").at(1);
  EXPECT_EQ(s.at("to"), "MOLINO DEL PALLONE");
  EXPECT_EQ(s.at("scheduled_s"), 60);
  EXPECT_EQ(s.at("dwell_s"), 45);
  EXPECT_EQ(s.at("verdict"), "non rispettabile");
  EXPECT_LT(s.at("margin_s").get<double>(), -200);
  EXPECT_EQ(s.at("line"), 36);
  // A margin under the threshold is only tight.
  EXPECT_EQ(j.at("sections").at(0).at("verdict"), "ok");
  // Raising the threshold to 30 % turns the first section, kept under the default 3 %, into a
  // tight one.
  const tool_run strict = f.orario({"--json", "--margine", "30"});
  EXPECT_EQ(nlohmann::json::parse(strict.out).at("sections").at(0).at("verdict"), "margine basso");
}

TEST(ToolOrario, DrawsBothDiagramsAndRefusesWhatItCannotUse) {
  const built_in_folder f;
  const tool_run run = f.orario({"-o", f.dir.file("orario.svg")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The "scritto" line is printed last on standard output in table mode, after the table and
  // before nothing else.
  EXPECT_TRUE(run.out.ends_with("\nscritto " + f.dir.file("orario.svg") + "\n")) << run.out;
  const std::string svg = read_file(f.dir.file("orario.svg"));
  EXPECT_NE(svg.find("Velocit\xC3\xA0 lungo la linea"), std::string::npos);
  EXPECT_NE(svg.find("Tempo lungo la linea"), std::string::npos);
  EXPECT_NE(svg.find(">PRACCHIA<"), std::string::npos);
  // Covers a word instead of a number, zero and a negative value below their ranges, a dwell above
  // 3600, a step under 0,1, and an output path naming the line definition.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--sosta", "mezzo"},
           {"--passo", "0"},
           {"--potenza", "-3"},
           {"--dwell", "99999"},
           {"--step", "0,05"},
           {"-o", f.dir.file("Brenvalo_Morvena_linea.txt")}}) {
    const tool_run refused = f.orario(bad);
    EXPECT_EQ(refused.status, 2) << bad[0];
    // One line, in the one form.
    EXPECT_TRUE(refused.err.starts_with("scenario orario: ")) << refused.err;
    // Each refusal is exactly one newline-terminated line on standard error.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
  // A decimal comma or point, and the Italian name as the English one.
  for (const char* dwell : {"1,5", "1.5"}) {
    const tool_run decimal = f.orario({"--sosta", dwell});
    EXPECT_EQ(decimal.status, 0) << decimal.err;
    EXPECT_NE(decimal.out.find("; sosta 1,5 s a ogni fermata"), std::string::npos) << decimal.out;
  }
  // The refused -o left the line definition untouched, so it still starts with its first section
  // header.
  EXPECT_EQ(read_file(f.dir.file("Brenvalo_Morvena_linea.txt")).substr(0, 10), "[generale]");
}

TEST(ToolOrario, WithoutStationsThereIsNothingToCompareAndNoDrawing) {
  temp_dir dir;
  // The definitions have no stations, so there are no sections and fewer than two stations for a
  // diagram.
  write_file(dir.file("V_linea.txt"), "[generale]\r\nlunghezza percorso,    5000\r\n[fine]\r\n");
  write_file(dir.file("V_1-.txt"), "[generale]\r\nvelocita,    0,    70\r\n[fine]\r\n");
  const tool_run run = run_command(run_orario, {dir.str(), "--route", "V", "--train", "1", "-o", dir.file("x.svg")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "nessuna tratta fra due stazioni con un orario: niente da confrontare\n");
  EXPECT_NE(run.err.find("nessun diagramma scritto"), std::string::npos);
  // The refused diagram leaves no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.svg")));
}

}  // namespace
}  // namespace scenario::tool
