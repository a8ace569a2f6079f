// scenario documenti on an author's folder: the three papers written where
// asked, the author's notes taken in either encoding, and what it refuses
// before writing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/line_definition.h"
#include "content/train_definition.h"
#include "model/test_files.h"
#include "tool/commands.h"
#include "tool/tool_testing.h"

namespace scenario::tool {
namespace {

using scenario::testing::names_in;
using scenario::testing::read_file;
using scenario::testing::temp_dir;
using scenario::testing::write_file;
using testing::run_command;
using testing::tool_run;

// The built-in definitions under an author's names.
struct author_folder {
  // Writes the built-in line and train definitions into a fresh folder as route Valle, train 12.
  author_folder() {
    dati_linea(dir.str(), {"Valle", "12"});
    dati_treno(dir.str(), {"Valle", "12"});
  }
  // Runs documenti on the folder with any extra words after the route and train.
  tool_run documenti(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {dir.str(), "--route", "Valle", "--train", "12"};
    args.insert(args.end(), more.begin(), more.end());
    return run_command(run_documenti, args);
  }
  temp_dir dir;
};

// After a refused run the folder must hold exactly these two files.
const std::set<std::string> kDefinitions = {"Valle_linea.txt", "Valle_12-.txt"};
// The papers' names are the route and train joined with each paper's own ending.
const std::set<std::string> kPapers = {"Valle_12_note.txt", "Valle_12_rallentamenti.txt", "Valle_12_scheda_treno.txt"};

TEST(ToolDocumenti, WritesTheThreePapersBesideTheDefinitionsOrWhereAsked) {
  const author_folder f;
  tool_run run = f.documenti();
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> expected = kDefinitions;
  expected.insert(kPapers.begin(), kPapers.end());
  EXPECT_EQ(names_in(f.dir), expected);
  // The summary line lists the papers in this order, then the counts of a clean check.
  EXPECT_EQ(run.out, "scritti " + f.dir.file("Valle_12_note.txt") + ", " + f.dir.file("Valle_12_rallentamenti.txt") +
                         ", " + f.dir.file("Valle_12_scheda_treno.txt") + "; 0 errori, 0 avvisi\n");
  const std::string card = read_file(f.dir.file("Valle_12_scheda_treno.txt"));
  EXPECT_NE(card.find("\r\n |    TRENO n. 12    |                   da: BRENVALO TERME        |"), std::string::npos)
      << card;

  // Elsewhere, with the kilometres rising: the same rows, other posts.
  const temp_dir elsewhere;
  // Uses the alias --chilometrica of --kilometres, with the papers going to another folder.
  run = f.documenti({"-o", elsewhere.str(), "--chilometrica", "crescente"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(names_in(elsewhere), kPapers);
  const std::string rising = read_file(elsewhere.file("Valle_12_scheda_treno.txt"));
  // With rising kilometres the two ends sit at 73.450 and 113.350.
  EXPECT_NE(rising.find("|  73.450  |     | BRENVALO TERME"), std::string::npos) << rising;
  EXPECT_NE(rising.find("| 113.350  |     | MORVENA   "), std::string::npos) << rising;
}

// An author's notes saved as UTF-8 (as Notepad saves them) reach the
// paper as Windows-1252, like every other text of the scenario.
TEST(ToolDocumenti, TheAuthorsNotesAreWrittenInWindows1252) {
  const author_folder f;
  // The same note saved as UTF-8 without a byte order mark and with LF, as UTF-8 with a byte order
  // mark and CR LF, and as Windows-1252 with CR LF.
  for (const std::string& saved : {std::string("- Umidit\xC3\xA0 in galleria.\n"),
                                   std::string("\xEF\xBB\xBF- Umidit\xC3\xA0 in galleria.\r\n"),
                                   std::string("- Umidit\xE0 in galleria.\r\n")}) {
    write_file(f.dir.file("note.txt"), saved);
    const tool_run run = f.documenti({"--note", f.dir.file("note.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each of the three must give the same paper, byte for byte, with CR LF line ends.
    EXPECT_EQ(read_file(f.dir.file("Valle_12_note.txt")),
              "               Treno 12 sul percorso BRENVALO TERME - MORVENA\r\n\r\n Note sullo scenario:\r\n\r\n"
              " - Umidit\xE0 in galleria.\r\n");
  }
}

// Every refusal must exit 2 and leave nothing but the definitions in the folder.
TEST(ToolDocumenti, RefusesBeforeWritingAnything) {
  const author_folder f;
  struct refused {
    std::vector<std::string> words;
    int status;
    std::string says;
  } cases[] = {
      {{"--chilometrica", "su"}, 2, "--kilometres (o --chilometrica) vuole crescente o decrescente"},
      {{"--sosta", "-5"}, 2, "--dwell (o --sosta) vuole un numero da 0 a 3600 (secondi di sosta)"},
      {{"--dwell", "30s"}, 2, "--dwell (o --sosta) vuole un numero da 0 a 3600"},
      {{"--dwell", "3600,5"}, 2, "--dwell (o --sosta) vuole un numero da 0 a 3600"},
      {{"--note", f.dir.file("manca.txt")}, 2, "impossibile leggere " + f.dir.file("manca.txt")},
      {{"-o", f.dir.file("Valle_linea.txt/carte")}, 2, "scenario documenti: impossibile creare la cartella "},
      {{"--nota", "x"}, 2, "--nota"},
  };
  for (const refused& c : cases) {
    const tool_run run = f.documenti(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[0];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(names_in(f.dir), kDefinitions) << c.words[0];
  }
  // A fault in the definitions: told as compile tells it, nothing written.
  std::string train = read_file(f.dir.file("Valle_12-.txt"));
  // Changing one value in the train definition gives fault 9, which stops documenti with exit 1
  // before anything is written.
  train.replace(train.find("14750, 12,  300"), 15, "14750, 12,  350");
  write_file(f.dir.file("Valle_12-.txt"), train);
  const tool_run run = f.documenti();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("errore 9:"), std::string::npos) << run.err;
  EXPECT_EQ(names_in(f.dir), kDefinitions);
}

}  // namespace
}  // namespace scenario::tool
