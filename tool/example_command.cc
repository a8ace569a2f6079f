// scenario example DIR [--route NAME --train NUMBER] [--force]: the
// built-in line and train definitions as a starting point for an author's
// own.
#include <filesystem>
#include <ostream>

#include "content/built_in_identity.h"
#include "content/line_definition.h"
#include "content/train_definition.h"
#include "model/file_names.h"
#include "model/output_files.h"
#include "tool/arguments.h"
#include "tool/commands.h"
#include "tool/error_line.h"
#include "tool/output_folder.h"

namespace scenario::tool {
namespace {

constexpr char kHelp[] =
    "uso: scenario example DIR [--route NOME --train NUMERO] [--force]\n"
    "Scrive in DIR (creata se manca) le definizioni della linea Brenvalo Terme - Morvena\n"
    "e del treno 4815, da cui partire per le proprie: NOME_linea.txt e NOME_NUMERO-.txt,\n"
    "con i nomi dati (Brenvalo_Morvena e 4815 se non se ne danno). Definizioni gia'\n"
    "presenti non vengono sostituite, se non con --force. DIR non puo' essere la cartella\n"
    "del programma Brenvalo_Morvena_4815, che vi scrive e cancella le proprie.\n"
    "Uscita: 0 scritte, 2 comando non valido, definizioni gia' presenti, cartella del\n"
    "programma o non scrivibile.\n";

}  // namespace

// --help is honoured before any other check. A failed parse leaves its own message in `problem`.
// The pairing check comes after the FILE count, so when both fail only the pairing message is
// shown. Every `args &&` guard keeps a failed parse from being dereferenced.
int run_example(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  std::string problem;
  const auto args = parse_arguments(words, {"--route", "--train"}, {"--help", "--force"}, &problem);
  if (args && args->has("--help")) {
    out << kHelp;
    return kExitClean;
  }
  if (args && args->positional.size() != 1) problem = "serve la cartella DIR";
  if (args && args->value("--route").has_value() != args->value("--train").has_value()) {
    problem = "--route e --train vanno dati insieme";
  }
  if (!problem.empty()) {
    err << usage_line("example", problem);
    return kExitUsage;
  }
  scenario_identity id = built_in_identity();
  // The pairing check above ensures --train is present whenever --route is.
  if (const auto route = args->value("--route")) id = {*route, *args->value("--train")};
  if (const auto bad = identity_problem(id.route_name, id.train_number)) {
    err << error_line("example", *bad);
    return kExitUsage;
  }
  const std::string& directory = args->positional[0];
  // The program's own folder is refused because the program writes and deletes its own definitions
  // there.
  if (const auto refused = program_folder_problem(directory, "scenario example esempio")) {
    err << error_line("example", *refused);
    return kExitUsage;
  }
  const std::string line = path_in(directory, line_definition_name(id.route_name));
  const std::string train = path_in(directory, train_definition_name(id.route_name, id.train_number));
  std::error_code ec;
  // Both files are checked before anything is written. Without --force, if either one exists,
  // neither file is touched.
  for (const std::string& path : {line, train}) {
    if (std::filesystem::exists(path, ec) && !args->has("--force")) {
      err << error_line("example", path + " esiste gia': non lo sostituisco (con --force si')");
      return kExitUsage;
    }
  }
  // create_directories reports failure through `ec`. is_directory also catches a DIR that already
  // exists as a plain file.
  std::filesystem::create_directories(directory, ec);
  if (ec || !std::filesystem::is_directory(directory, ec)) {
    err << error_line("example", "impossibile creare la cartella " + directory);
    return kExitUsage;
  }
  try {
    dati_linea(directory, id);
    dati_treno(directory, id);
  } catch (const file_error& e) {
    err << error_line("example", e.what());
    return kExitUsage;
  }
  // The output names both written files, in the form the every-command test looks for.
  out << "scritti " << line << ", " << train << "\n";
  return kExitClean;
}

}  // namespace scenario::tool
