// Every command speaks alike: a bad option, a missing input, an output in a
// folder that does not exist yet, and a success, command by command. An
// error is one line, "scenario COMMAND: ...", a bad command line ends by
// pointing to the command's --help, and what a command writes it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/line_definition.h"
#include "content/train_definition.h"
#include "model/test_files.h"
#include "tool/commands.h"
#include "tool/tool_testing.h"

namespace scenario::tool {
namespace {

using scenario::testing::temp_dir;
using testing::tool_run;

const auto scenario_with = testing::run_tool;

size_t lines_in(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

struct command_row {
  const char* name;
  std::vector<std::string> words;  // after the command's name, before -o
  const char* output;              // what -o names, in a folder not there yet; "" when the command takes none
  const char* written;             // a file the success writes, under the new folder
};

TEST(EveryCommand, SpeaksAlikeOnABadOptionAMissingInputAnOutputAndASuccess) {
  temp_dir dir;
  const std::string defs = dir.file("definizioni");
  std::filesystem::create_directory(defs);
  dati_linea(defs, {"Brenvalo_Morvena", "4815"});
  dati_treno(defs, {"Brenvalo_Morvena", "4815"});
  const std::vector<std::string> scenario = {defs, "--route", "Brenvalo_Morvena", "--train", "4815"};
  const std::string extract = std::string(SCENARIO_GEO_DIR) + "/monaco.osm.pbf";
  const command_row rows[] = {
      {"compile", scenario, "", ""},
      {"check", scenario, "", ""},
      {"map", scenario, "nuova/linea.svg", "nuova/linea.svg"},
      {"orario", scenario, "nuova/orario.svg", "nuova/orario.svg"},
      {"documenti", scenario, "nuova/carte", "nuova/carte/Brenvalo_Morvena_4815_note.txt"},
      {"pack", scenario, "nuova/x.zip", "nuova/x.zip"},
      {"example", {}, "nuova/esempio", "nuova/esempio/Brenvalo_Morvena_linea.txt"},
      {"import",
       {extract, "--from", "43.7215,7.4017", "--to", "Monaco", "--route", "Monaco", "--train", "1"},
       "nuova/bozza",
       "nuova/bozza/Monaco_linea.txt"},
  };
  for (const command_row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string prefix = std::string("scenario ") + row.name + ": ";

    // A bad option: one line that points to the command's --help.
    std::vector<std::string> bad = {row.name, "--nessuna"};
    bad.insert(bad.end(), row.words.begin(), row.words.end());
    const tool_run refused = scenario_with(bad);
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, prefix + "opzione sconosciuta: --nessuna (vedere scenario " + row.name + " --help)\n");

    // A missing input: one line in the same form.
    std::vector<std::string> missing = {row.name};
    if (std::string(row.name) == "example") {
      missing.push_back(dir.file("un_file/sotto"));
      scenario::testing::write_file(dir.file("un_file"), "x");
    } else {
      missing.insert(missing.end(), row.words.begin(), row.words.end());
      missing[1] = dir.file("non_c_e");
    }
    if (*row.output) missing.insert(missing.end(), {"-o", dir.file("fuori")});
    const tool_run absent = scenario_with(missing);
    EXPECT_EQ(absent.status, kExitUsage);
    EXPECT_TRUE(absent.err.starts_with(prefix)) << absent.err;
    EXPECT_EQ(lines_in(absent.err), 1u) << absent.err;

    // A success, its output in a folder that is not there yet: made, and
    // what was written named.
    std::vector<std::string> good = {row.name};
    good.insert(good.end(), row.words.begin(), row.words.end());
    if (std::string(row.name) == "example") good.push_back(dir.file(row.output));
    if (*row.output && std::string(row.name) != "example") good.insert(good.end(), {"-o", dir.file(row.output)});
    const tool_run made = scenario_with(good);
    EXPECT_EQ(made.status, kExitClean) << made.err;
    if (*row.written) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(row.written))) << row.written;
      EXPECT_NE(made.out.find(dir.file(row.written)), std::string::npos) << made.out;
    }
    EXPECT_EQ(made.err.find(prefix), std::string::npos) << made.err;
  }
}

// A number for people is written with a decimal comma: what the import,
// orario and check say holds no decimal point, outside what is quoted from
// the author's input (a place 43.7215,7.4017) and clock times as the
// papers write them (9.20, 9.20+).
TEST(EveryCommand, NumbersForPeopleHaveADecimalComma) {
  temp_dir dir;
  dati_linea(dir.str(), {"Brenvalo_Morvena", "4815"});
  dati_treno(dir.str(), {"Brenvalo_Morvena", "4815"});
  // A braked mass of 12 %: the findings then carry figures with decimals.
  std::string train = scenario::testing::read_file(dir.file("Brenvalo_Morvena_4815-.txt"));
  train.replace(train.find("massa frenata,    120"), 21, "massa frenata,    12");
  scenario::testing::write_file(dir.file("Brenvalo_Morvena_4815-.txt"), train);
  const std::vector<std::string> scenario = {dir.str(), "--route", "Brenvalo_Morvena", "--train", "4815"};
  const std::string extract = std::string(SCENARIO_GEO_DIR) + "/monaco.osm.pbf";
  const std::vector<std::vector<std::string>> runs = {
      {"import", extract, "--from", "43.7215,7.4017", "--to", "43.7543,7.4480", "--via", "Monaco", "--route", "M",
       "--train", "1", "-o", dir.file("bozza")},
      {"orario", scenario[0], scenario[1], scenario[2], scenario[3], scenario[4], "--dwell", "1,5"},
      {"check", scenario[0], scenario[1], scenario[2], scenario[3], scenario[4]},
  };
  const std::regex quoted("\"[^\"]*\"");
  const std::regex clock("(^|[^0-9.,])[0-9]{1,2}\\.[0-9]{2}(\\.[0-9]{2})?\\+?(?![0-9])");
  const std::regex decimal_point("[0-9]\\.[0-9]");
  for (const std::vector<std::string>& words : runs) {
    SCOPED_TRACE(words[0]);
    const tool_run run = scenario_with(words);
    EXPECT_NE(run.status, kExitUsage) << run.err;
    std::istringstream lines(run.out + run.err);
    size_t said = 0;
    for (std::string line; std::getline(lines, line); ++said) {
      // Paths of written files are names, not numbers.
      if (line.rfind("scritti ", 0) == 0) continue;
      std::string words_only = std::regex_replace(std::regex_replace(line, quoted, ""), clock, "$1");
      // The places as the command line gave them.
      for (const char* place : {"43.7215,7.4017", "43.7543,7.4480"}) {
        for (size_t at; (at = words_only.find(place)) != std::string::npos;) words_only.erase(at, std::strlen(place));
      }
      EXPECT_FALSE(std::regex_search(words_only, decimal_point)) << line;
    }
    EXPECT_GT(said, 2u);
  }
}

}  // namespace
}  // namespace scenario::tool
