// scenario documenti DIR --route NAME --train NUMBER [-o DIR] [--note FILE]
//   [--dwell S] [--kilometres crescente|decrescente] [--strict]
#include <ostream>

#include "model/diagnostics.h"
#include "model/output_files.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/output_folder.h"
#include "tool/papers/papers.h"
#include "tool/papers/papers_arguments.h"

namespace scenario::tool {
namespace {

// The help is written to out when --help is given, and the command stops with a clean status.
constexpr char kHelp[] =
    "uso: scenario documenti DIR --route NOME --train NUMERO [-o CARTELLA] [--note FILE]\n"
    "                        [--dwell S] [--kilometres crescente|decrescente] [--strict]\n"
    "Scrive i tre documenti del macchinista dalle definizioni della cartella DIR, come li\n"
    "scrive il programma: NOME_NUMERO_scheda_treno.txt (la scheda treno),\n"
    "NOME_NUMERO_rallentamenti.txt (il Modulo M. 3) e NOME_NUMERO_note.txt (le note),\n"
    "in Windows-1252 con CR LF, nella cartella DIR o in CARTELLA. Documenti con lo stesso\n"
    "nome vengono sostituiti; le definizioni non vengono mai toccate.\n"
    "La chilometrica viene dalle progressive della linea; gli orari sono le partenze della\n"
    "definizione, gli arrivi la partenza meno la sosta (o l'arrivo della corsa piu' veloce,\n"
    "se piu' tardo), i transiti dalla corsa piu' veloce. Le caselle che le definizioni non\n"
    "dicono restano a puntini, da riempire a mano.\n"
    "  -o CARTELLA       dove scrivere i documenti (se manca, viene creata)\n"
    SCENARIO_PAPERS_OPTIONS_HELP
    "  --strict          ogni errore e ogni avviso ferma la scrittura\n"
    "Gli errori e gli avvisi di check sono elencati su standard error; un orario non\n"
    "rispettabile non ferma la scrittura (senza --strict).\n"
    "Uscita: 0 scritti, 1 errori nelle definizioni, 2 comando o file non validi.\n";

}  // namespace

// Reads the definitions, checks them, and writes the driver's papers only from a clean compile.
// Exits 2 on a bad command, option, folder or file error, and 1 on a fault, a strict stop, or
// fault-level findings after writing.
int run_documenti(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  int status = kExitClean;
  // The papers' options and -o take values; --strict is the only added switch.
  std::set<std::string> with_value = papers_option_names();
  with_value.insert("-o");
  const auto start = start_command("documenti", words, with_value, {"--strict"}, kHelp, out, err, &status);
  if (!start) return status;
  const std::optional<papers_options> options = papers_options_from(start->args, "documenti", err);
  // papers_options_from has already said what is wrong on err.
  if (!options) return kExitUsage;

  const definition_check found = check_definitions(start->texts, scenario_identity{start->set.route, start->set.train});
  // A compile fault stops everything before any folder is made or any paper written.
  if (found.reported) {
    err << format_fault(found.reported, start->set.paths());
    err << error_line("documenti", "le definizioni hanno un errore, nessun documento scritto");
    return kExitFault;
  }
  // stopped_by_strict has listed every warning on err, whether or not it stops here.
  if (stopped_by_strict("documenti", start->args.has("--strict"), found, start->set.paths(), err)) return kExitFault;
  const finding_counts counts = found.counts();
  // Papers are made from the compiled model and the records read, so they follow the clean
  // compile.
  const std::vector<paper> papers = driver_papers(found.compiled, found.records, *options);
  std::vector<std::string> written;
  // Without -o the papers go beside the definitions.
  const std::string folder = start->args.value("-o").value_or(start->set.directory);
  if (const auto problem = make_output_folder(folder)) {
    err << error_line("documenti", *problem);
    return kExitUsage;
  }
  // A file_error while writing or committing is told in one line and exits 2; the summary names
  // only the paths commit returns.
  try {
    output_set files(folder);
    for (const paper& p : papers) files.write(p.file_name, [&p](const chunk_writer& write) { write(p.bytes); });
    written = files.commit();
  } catch (const file_error& e) {
    err << error_line("documenti", e.what());
    return kExitUsage;
  }
  out << "scritti";
  for (size_t i = 0; i < written.size(); ++i) out << (i == 0 ? " " : ", ") << written[i];
  out << "; " << counts_words(counts) << "\n";
  // Fault-level findings such as a timetable that cannot be kept do not stop the writing, but they
  // make the exit 1 once the papers are written.
  if (counts.errors > 0) {
    err << written_despite_errors("documenti", counts);
    return kExitFault;
  }
  return kExitClean;
}

}  // namespace scenario::tool
