// An output named in a folder that does not exist yet: every command that
// writes makes the folder, as `example` does, and a folder it cannot make
// is named in the message, never a temporary file.
#include <gtest/gtest.h>

#include <filesystem>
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
using scenario::testing::write_file;
using testing::run_command;

constexpr char kRoute[] = "Brenvalo_Morvena";
constexpr char kTrain[] = "4815";

struct output_case {
  const char* command;
  int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
  const char* output;    // under the new folder
  const char* expected;  // a file that must be there afterwards
};

TEST(OutputFolder, AMissingFolderIsMadeAndOneThatCannotBeIsNamed) {
  const output_case cases[] = {
      {"documenti", run_documenti, "carte/nuove", "carte/nuove/Brenvalo_Morvena_4815_note.txt"},
      {"pack", run_pack, "pacchi/x/Mio.zip", "pacchi/x/Mio.zip"},
      {"map", run_map, "disegni/linea.svg", "disegni/linea.svg"},
      {"orario", run_orario, "diagrammi/orario.svg", "diagrammi/orario.svg"},
  };
  for (const output_case& c : cases) {
    SCOPED_TRACE(c.command);
    temp_dir dir;
    dati_linea(dir.str(), {kRoute, kTrain});
    dati_treno(dir.str(), {kRoute, kTrain});
    const std::vector<std::string> words = {dir.str(), "--route", kRoute, "--train", kTrain, "-o",
                                            dir.file(c.output)};
    const testing::tool_run made = run_command(c.run, words);
    EXPECT_EQ(made.status, kExitClean) << made.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(c.expected)));

    // A file where a folder of the path should be: the message names the
    // folder asked for, not a temporary.
    write_file(dir.file("occupato"), "x");
    std::vector<std::string> blocked = words;
    blocked.back() = dir.file(std::string("occupato/") + c.output);
    const testing::tool_run refused = run_command(c.run, blocked);
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_EQ(refused.err.rfind(std::string("scenario ") + c.command + ": impossibile creare la cartella " +
                                    dir.file("occupato/"),
                                0),
              0u)
        << refused.err;
    EXPECT_EQ(refused.err.find(".part"), std::string::npos) << refused.err;
  }
}

}  // namespace
}  // namespace scenario::tool
