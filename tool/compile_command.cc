// scenario compile DIR --route NAME --train NUMBER [--no-plan] [--json]
//                  [--strict] [--write-on-fault]
#include <algorithm>
#include <ostream>
#include <sstream>

#include "model/compile.h"
#include "model/compiled_writer.h"
#include "model/diagnostics.h"
#include "model/output_files.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/report_json.h"

namespace scenario::tool {
namespace {

constexpr char kHelp[] =
    "uso: scenario compile DIR --route NOME --train NUMERO [--no-plan] [--json] [--strict]\n"
    "                      [--write-on-fault]\n"
    "Compila NOME_linea.txt e NOME_NUMERO-.txt della cartella DIR nei file binari\n"
    "NOME_linea.dat (non con --no-plan), NOME_NUMERO.sim e NOME_NUMERO.dat, nella stessa\n"
    "cartella. I file di definizione non vengono mai toccati. Una riga su standard output\n"
    "dice quali file sono stati scritti e quanti errori e avvisi ci sono.\n"
    "Un errore del formato e' scritto su standard error con file, riga, colonna e campo,\n"
    "seguito dagli avvisi; i file compilati restano allora quelli di prima.\n"
    "Una compilazione senza errori del formato e' giudicata anche come ferrovia, come fa\n"
    "check: un orario che il treno non puo' rispettare o un'ora che non esiste sono\n"
    "errori, ma i file sono scritti lo stesso (il simulatore li carica).\n"
    "  --write-on-fault  scrive comunque cio' che le tabelle contengono, come il programma\n"
    "  --strict          ogni errore e ogni avviso ferma la scrittura (uscita 1, file di\n"
    "                    prima intatti)\n"
    "  --json            il risultato e' un oggetto JSON su standard output\n"
    "Uscita: 0 nessun errore, 1 errori nelle definizioni, 2 comando o file non validi.\n";

using json = nlohmann::json;

// A command that ended before compiling, as one JSON object.
void print_stopped(std::ostream& out, fault_code missing, const std::string& message) {
  json report = fault_json(fault_state{}, definition_paths{});
  report["error_code"] = missing == kNoFault ? json(nullptr) : json(missing);
  report["message"] = message;
  report["files"] = json::array();
  report["warnings"] = json::array();
  print_json(out, report);
}

}  // namespace

int run_compile(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  const bool as_json = std::find(words.begin(), words.end(), "--json") != words.end();
  int status = kExitClean;
  fault_code missing = kNoFault;
  std::ostringstream stopped;
  const auto start = start_command("compile", words, {}, {"--no-plan", "--json", "--strict", "--write-on-fault"},
                                   kHelp, out, as_json ? stopped : err, &status, &missing);
  if (!start) {
    if (as_json && status != kExitClean) {
      std::string message = stopped.str();
      message = message.substr(0, message.find('\n'));
      print_stopped(out, missing, message);
    }
    return status;
  }
  const arguments& args = start->args;
  const definition_set& set = start->set;
  const definition_paths paths = set.paths();
  if (const auto in_the_way = cells_would_replace_plan(set)) {
    if (as_json) {
      print_stopped(out, kNoFault, *in_the_way);
    } else {
      err << error_line("compile", *in_the_way);
    }
    return kExitUsage;
  }
  scenario_model model = model_for(set);
  std::vector<load_warning> warnings;
  std::vector<loaded_record> records;
  // The route plan is written from the moment the line definition is read;
  // until commit() the old files stay, and dropping the writer drops it.
  compiled_files_writer writer(model, set.directory);
  const compile_outcome outcome = compile_scenario(model, args.has("--no-plan") ? 0 : 1, start->texts, &warnings,
                                                   [&] { writer.begin_plan(); }, &records);
  const fault_state fault = reported_fault(outcome);
  // A clean compile is judged as a railway on the model it holds, as check
  // judges it.
  if (!fault) add_railway_findings(model, records, start->texts, {set.route, set.train}, {}, warnings);
  const finding_counts counts = count_findings(fault ? 1 : 0, warnings);
  // Under --strict a warning is a fault, decided before anything is written.
  const bool strict_fault = args.has("--strict") && !warnings.empty();

  // An author's last good build is kept unless the compile is clean or the
  // program's behaviour is asked for.
  std::vector<std::string> files;
  if (can_write(model, outcome) && ((!fault && !strict_fault) || args.has("--write-on-fault"))) {
    try {
      files = writer.commit();
    } catch (const file_error& e) {
      if (as_json) {
        print_stopped(out, kNoFault, e.what());
      } else {
        err << error_line("compile", e.what());
      }
      return kExitUsage;
    }
  }

  if (as_json) {
    json report = fault_json(fault, paths);
    report["files"] = files;
    report["warnings"] = warnings_json(warnings, paths);
    report["counts"] = {{"errors", counts.errors}, {"warnings", counts.warnings}};
    print_json(out, report);
  } else {
    if (fault) err << format_fault(fault, paths);
    for (const load_warning& w : warnings) err << format_warning(w, paths);
    // One line for what was written, so that a clean compile says so.
    if (!files.empty()) {
      out << "scritti";
      for (size_t i = 0; i < files.size(); ++i) out << (i == 0 ? " " : ", ") << files[i];
      out << "; " << counts_words(counts) << "\n";
      if (!fault && counts.errors > 0) err << written_despite_errors("compile", counts);
    } else if (strict_fault && !fault) {
      err << error_line("compile", counts_words(counts) +
                                       "; con --strict gli avvisi contano come errori: nessun file scritto, restano "
                                       "quelli di prima");
    }
  }
  return fault || strict_fault || counts.errors > 0 ? kExitFault : kExitClean;
}

}  // namespace scenario::tool
