// One verdict: for the same definitions every front end shows the same
// findings (number, line, words) and the same count of errors and
// warnings, and ends with the status the count gives: check, compile,
// orario, documenti, pack, the live view's state and the language server.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/line_definition.h"
#include "content/train_definition.h"
#include "model/ansi_text.h"
#include "model/test_files.h"
#include "tool/commands.h"
#include "tool/lsp/documents.h"
#include "tool/lsp/server.h"
#include "tool/serve/state.h"
#include "tool/tool_testing.h"

namespace scenario::tool {
namespace {

using json = nlohmann::json;
using scenario::testing::read_file;
using scenario::testing::temp_dir;
using scenario::testing::write_file;
using testing::run_command;

// The generated files are named from these two, as "<route>_linea.txt" and "<route>_<train>-.txt".
constexpr char kRoute[] = "Brenvalo_Morvena";
constexpr char kTrain[] = "4815";

// What a front end says: each finding as (number, line, words), and the count.
struct verdict {
  // A multiset ignores order but keeps duplicates, so a finding reported twice must appear twice
  // in every front end.
  std::multiset<std::tuple<int, int, std::string>> findings;
  size_t errors = 0, warnings = 0;
};

void add(verdict& v, const json& code, const json& line, const std::string& words) {
  v.findings.insert({code.get<int>(), line.is_null() ? 0 : line.get<int>(), words});
}

// Used for check, orario and compile, whose findings list is read from its "warnings" key.
verdict from_list(const json& list, const json& counts) {
  verdict v;
  for (const json& f : list) add(v, f.at("code"), f.at("line"), f.at("message").get<std::string>());
  v.errors = counts.at("errors").get<size_t>();
  v.warnings = counts.at("warnings").get<size_t>();
  return v;
}

// The live view's state, as the page receives it.
verdict from_live_view(const temp_dir& dir) {
  // The live view is fed both files' text as it is on disk and reports under Italian keys.
  live_scenario live(definition_set{dir.str(), kRoute, kTrain});
  live.update({read_file(dir.file(std::string(kRoute) + "_linea.txt")),
               read_file(dir.file(std::string(kRoute) + "_" + kTrain + "-.txt"))});
  const json& state = live.state();
  verdict v;
  for (const json& d : state.at("diagnostica")) add(v, d.at("codice"), d.at("riga"), d.at("messaggio"));
  v.errors = state.at("errori").get<size_t>();
  v.warnings = state.at("avvisi").get<size_t>();
  return v;
}

// What the language server publishes for both definitions, the train
// definition open in the editor as it is on disk.
verdict from_language_server(const temp_dir& dir) {
  std::vector<json> sent;
  // Every message the server sends is parsed and kept for inspection.
  language_server server([&](const std::string& body) { sent.push_back(json::parse(body)); });
  const std::string train = dir.file(std::string(kRoute) + "_" + kTrain + "-.txt");
  server.handle(json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}.dump());
  server.handle(json{{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params",
                      {{"textDocument",
                        {{"uri", path_to_uri(train)}, {"languageId", "scenario"}, {"version", 1},
                         {"text", ansi_to_utf8(read_file(train))}}}}}}
                    .dump());
  // Pending checks run here, so all diagnostics have been sent before the loop below reads them.
  server.check_pending();
  // A later publish for the same uri replaces the earlier list, just as an editor would treat it.
  std::map<std::string, json> last;  // the last list published per file
  for (const json& m : sent) {
    if (m.value("method", "") == "textDocument/publishDiagnostics") last[m["params"]["uri"]] = m["params"]["diagnostics"];
  }
  verdict v;
  for (const auto& [uri, list] : last) {
    for (const json& d : list) {
      // "errore 301: words" or "avviso 304: words".
      const std::string message = d.at("message");
      // LSP lines count from zero, so 1 is added; the words are what follows the first ": " in the
      // message.
      add(v, d.at("code"), d["range"]["start"]["line"].get<int>() + 1, message.substr(message.find(": ") + 2));
      // Severity 1 counts as an error, any other severity as a warning.
      ++(d.at("severity") == 1 ? v.errors : v.warnings);
    }
  }
  return v;
}

// Replaces the first occurrence of `from` with `to`, in the train definition or the line
// definition.
struct edit {
  bool in_train;
  const char* from;
  const char* to;
};

struct verdict_case {
  const char* what;
  std::vector<edit> edits;
  size_t errors, warnings;
  std::set<int> codes;  // the numbers found
};

TEST(OneVerdict, EveryFrontEndShowsTheSameFindingsAndCount) {
  // From the untouched files with no findings, through timetable edits that each give one code, to
  // a braked mass of 12 giving two errors and a warning, and a timetable moved past midnight that
  // must still give no findings.
  const verdict_case cases[] = {
      {"the built-in definitions", {}, 0, 0, {}},
      {"a station time before the one before it",
       {{true, "60,   9,31, 0, MOLINO", "60,   9,22, 0, MOLINO"}}, 1, 0, {206}},
      {"a station time with 69 minutes", {{true, "60,   9,31, 0, MOLINO", "60,   9,69, 0, MOLINO"}}, 1, 0, {211}},
      {"a section scheduled shorter than the fastest run",
       {{true, "60,   9,31, 0, MOLINO", "60,   9,28, 0, MOLINO"}}, 1, 0, {301}},
      {"a braked mass of 12 % for 120",
       {{true, "massa frenata,    120", "massa frenata,    12"}}, 2, 1, {301, 304}},
      {"a timetable past midnight",
       {{true, "orologio,    9 ", "orologio,    23 "},
        {true, "1,   6,48, 0, BRENVALO", "1,   23,50, 0, BRENVALO"},
        {true, "30,   9,25, 0, PONTE", "30,   0,10, 0, PONTE"},
        {true, "60,   9,31, 0, MOLINO", "60,   0,16, 0, MOLINO"},
        {true, "60,   9,47, 0, PRACCHIA", "60,   0,32, 0, PRACCHIA"},
        {true, "30,   9,51, 0, S.MOMME", "30,   0,36, 0, S.MOMME"},
        {true, "60,   9,57, 0, CORBEZZI", "60,   0,42, 0, CORBEZZI"},
        {true, "0,  10,13, 0, MORVENA", "0,   0,58, 0, MORVENA"}},
       0, 0, {}},
  };
  for (const verdict_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    const std::string line_file = dir.file(std::string(kRoute) + "_linea.txt");
    const std::string train_file = dir.file(std::string(kRoute) + "_" + kTrain + "-.txt");
    dati_linea(dir.str(), {kRoute, kTrain});
    dati_treno(dir.str(), {kRoute, kTrain});
    for (const edit& e : c.edits) {
      const std::string& path = e.in_train ? train_file : line_file;
      std::string text = read_file(path);
      const size_t at = text.find(e.from);
      // ASSERT stops the case when the text is missing, so changed built-in definitions fail here
      // instead of quietly testing unedited files.
      ASSERT_NE(at, std::string::npos) << e.from;
      text.replace(at, std::string(e.from).size(), e.to);
      write_file(path, text);
    }
    const std::vector<std::string> words = {dir.str(), "--route", kRoute, "--train", kTrain};
    auto with = [&](std::vector<std::string> more) {
      more.insert(more.begin(), words.begin(), words.end());
      return more;
    };
    // Warnings alone still end with kExitClean; only errors give kExitFault.
    const int status = c.errors > 0 ? kExitFault : kExitClean;

    const testing::tool_run check = run_command(run_check, with({"--json"}));
    const json checked = json::parse(check.out);
    const verdict by_check = from_list(checked.at("findings"), checked.at("counts"));
    EXPECT_EQ(check.status, status);
    EXPECT_EQ(by_check.errors, c.errors);
    EXPECT_EQ(by_check.warnings, c.warnings);
    std::set<int> codes;
    for (const auto& f : by_check.findings) codes.insert(std::get<0>(f));
    EXPECT_EQ(codes, c.codes);
    // The plain output must end with the count line, using the singular only for exactly one.
    EXPECT_EQ(run_command(run_check, words).out.ends_with(
                  std::to_string(c.errors) + (c.errors == 1 ? " errore, " : " errori, ") + std::to_string(c.warnings) +
                  (c.warnings == 1 ? " avviso\n" : " avvisi\n")),
              true);

    const testing::tool_run compiled = run_command(run_compile, with({"--json"}));
    const json compile_report = json::parse(compiled.out);
    EXPECT_EQ(compiled.status, status);
    EXPECT_EQ(compile_report.at("error_code"), 0);
    // Compile still writes its three files and reports error_code 0, even when the definitions
    // have errors.
    EXPECT_EQ(compile_report.at("files").size(), 3u) << "the format stores what the railway judges";
    const verdict by_compile = from_list(compile_report.at("warnings"), compile_report.at("counts"));

    const testing::tool_run timed = run_command(run_orario, with({"--json"}));
    const json orario_report = json::parse(timed.out);
    EXPECT_EQ(timed.status, status);
    const verdict by_orario = from_list(orario_report.at("findings"), orario_report.at("counts"));

    // Every other front end must list exactly the findings check lists and give the expected
    // counts.
    for (const auto& [name, v] : {std::pair{"compile", by_compile},
                                  {"orario", by_orario},
                                  {"live view", from_live_view(dir)},
                                  {"language server", from_language_server(dir)}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(v.findings, by_check.findings);
      EXPECT_EQ(v.errors, c.errors);
      EXPECT_EQ(v.warnings, c.warnings);
    }

    // The commands that write from a clean compile write, and say the count.
    const testing::tool_run papers = run_command(run_documenti, with({"-o", dir.str()}));
    EXPECT_EQ(papers.status, status) << papers.err;
    const testing::tool_run packed = run_command(run_pack, with({"-o", dir.file("x.zip")}));
    EXPECT_EQ(packed.status, status) << packed.err;
    for (const testing::tool_run* run : {&papers, &packed}) {
      EXPECT_NE(run->out.find(std::to_string(c.errors) + (c.errors == 1 ? " errore, " : " errori, ")),
                std::string::npos)
          << run->out;
      // The "written anyway" notice must appear on stderr only when there are errors.
      EXPECT_EQ(run->err.find("nelle definizioni: scritto comunque") != std::string::npos, c.errors > 0) << run->err;
    }
    // Under --strict any finding stops the writing.
    if (c.errors + c.warnings > 0) {
      // With --strict, even warnings alone make pack fail, and no archive may be left behind.
      EXPECT_EQ(run_command(run_pack, with({"-o", dir.file("y.zip"), "--strict"})).status, kExitFault);
      EXPECT_FALSE(std::filesystem::exists(dir.file("y.zip")));
    }
  }
}

}  // namespace
}  // namespace scenario::tool
