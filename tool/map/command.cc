// scenario map DIR --route NAME --train NUMBER -o FILE.svg
#include <ostream>

#include "model/compile.h"
#include "model/definition_files.h"
#include "model/diagnostics.h"
#include "model/file_names.h"
#include "model/output_files.h"
#include "tool/commands.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/map/imported_track.h"
#include "tool/map/route_map.h"
#include "tool/map/svg_output.h"
#include "tool/output_folder.h"

namespace scenario::tool {
namespace {

constexpr char kHelp[] =
    "uso: scenario map DIR --route NOME --train NUMERO -o FILE.svg\n"
    "Compila in memoria NOME_linea.txt e NOME_NUMERO-.txt della cartella DIR e disegna\n"
    "in FILE.svg la pianta della linea (gallerie, stazioni, segnali, rallentamenti,\n"
    "cartelli indicatori) e il profilo altimetrico con la velocita' massima.\n"
    "Con -o - il disegno va su standard output. Non scrive altro file; le definizioni\n"
    "non vengono toccate, e un file esistente che non sia un disegno SVG non viene\n"
    "sovrascritto.\n"
    "Uscita: 0 disegno scritto, 1 errore nelle definizioni, 2 comando o file non validi.\n";

}  // namespace

// The output target is checked before anything is compiled. A path that is refused therefore exits
// with kExitUsage without compiling, and no file is touched.
int run_map(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  int status = kExitClean;
  const auto start = start_command("map", words, {"-o"}, {}, kHelp, out, err, &status);
  // An empty result means start_command has already answered, for help or a bad command, and has
  // set `status`.
  if (!start) return status;
  const auto output = start->args.value("-o");
  // An absent or empty -o value is a usage error.
  if (!output || output->empty()) {
    err << usage_line("map", "manca -o FILE.svg, il file del disegno");
    return kExitUsage;
  }
  // "-" sends the drawing to `out`, skipping the target checks and writing no file.
  const bool to_stdout = *output == "-";
  if (!to_stdout) {
    if (const std::string problem = svg_output_problem(*output, start->set); !problem.empty()) {
      err << error_line("map", problem);
      return kExitUsage;
    }
  }
  scenario_model model = model_for(start->set);
  // A model that stopped halfway would draw a line that is not the author's.
  if (const fault_state fault = reported_fault(compile_scenario(model, 1, start->texts))) {
    // The fault is printed in compile's form, with positions in the definition files of the set.
    err << format_fault(fault, start->set.paths());
    err << error_line("map", "nessun disegno scritto");
    return kExitFault;
  }

  // The map's track is drawn beside the definitions when the import's
  // report holds one; a report that cannot be read is told, not drawn.
  const imported_track imported = read_imported_track(start->set.directory, start->set.route);
  // A bad report is only warned about; the drawing is still made and the exit status stays
  // unchanged.
  if (!imported.problem.empty()) {
    err << "avviso: " << path_in(start->set.directory, start->set.route + "_import.json") << ": "
        << imported.problem << ": il binario della mappa non e' disegnato\n";
  }
  const std::string svg = route_map_svg(model, imported.points);
  if (to_stdout) {
    out << svg;
    return kExitClean;
  }
  try {
    // A failure to make the folder is raised as a file_error, so it is reported exactly like a
    // failed write and returns kExitUsage.
    if (const auto problem = make_folder_of(*output)) throw file_error(*problem);
    replace_file(*output, svg);
  } catch (const file_error& e) {
    err << error_line("map", e.what());
    return kExitUsage;
  }
  // The confirmation goes to `out` only after the file has been replaced.
  out << "scritto " << *output << "\n";
  return kExitClean;
}

}  // namespace scenario::tool
