// scenario check DIR --route NAME --train NUMBER [--strict] [--json] [--rank X]
#include <algorithm>
#include <ostream>

#include "model/diagnostics.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/definitions.h"
#include "tool/report_json.h"

namespace scenario::tool {
namespace {

constexpr char kHelp[] =
    "uso: scenario check DIR --route NOME --train NUMERO [--strict] [--json] [--rank X]\n"
    "Legge NOME_linea.txt e NOME_NUMERO-.txt della cartella DIR come li compilerebbe\n"
    "compile, senza scrivere nulla e senza toccare i file, e segnala con file, riga,\n"
    "colonna e campo ogni errore (dopo un errore prosegue dal record seguente) e ogni\n"
    "avviso: cio' che il lettore accetta ma che di rado e' voluto (campi ignorati,\n"
    "chiavi ambigue, record fuori ordine o con meno campi del previsto, ...).\n"
    "  --strict  gli avvisi contano come errori (uscita 1)\n"
    "  --json    un oggetto JSON su standard output con ogni errore e avviso, i totali e\n"
    "            l'errore che riporterebbe compile\n"
    "  --rank X  (o --rango) rango di velocita' del treno: A (se manca), B o C; in curva\n"
    "            il limite del treno e' al piu' c per la radice del raggio, c = 4,6 / 4,9 / 5,15\n"
    "Uscita: 0 nessun errore (avvisi ammessi), 1 errori nelle definizioni, 2 comando o\n"
    "file non validi.\n";

}  // namespace

// Parses "--rank" as an option taking a value and "--strict" and "--json" as flags. The
// definitions are read through check_definitions, never compiled to files, and every fault and
// warning it found is then printed, either as one JSON object or as text lines.
int run_check(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  int status = kExitClean;
  const auto start =
      start_command("check", words, {"--rank"}, {"--strict", "--json"}, kHelp, out, err, &status);
  // An empty start means start_command has already handled the words (help, a usage error, a
  // missing file) and left the exit code in `status`; the tests show "check -h" ending with 0 and
  // a missing train definition ending with 2.
  if (!start) return status;
  const definition_paths paths = start->set.paths();

  railway_options options;
  // An empty rank means the value was rejected, so the command ends with the usage exit rather
  // than checking with the default rank.
  if (const auto rank = rank_option("check", start->args, err)) {
    options.rank = *rank;
  } else {
    return kExitUsage;
  }
  const definition_check found =
      check_definitions(start->texts, scenario_identity{start->set.route, start->set.train}, options);
  const fault_state& reported = found.reported;
  const std::vector<fault_state>& faults = found.faults;
  const std::vector<load_warning>& warnings = found.warnings;
  const finding_counts counts = found.counts();
  const size_t errors = counts.errors, mere_warnings = counts.warnings;

  if (start->args.has("--json")) {
    nlohmann::json list = nlohmann::json::array();
    // `in_order` holds faults and warnings interleaved in file order; `e.fault` says whether
    // `e.index` points into `faults` or into `warnings`, so both vectors must stay as
    // check_definitions returned them.
    for (const definition_check::entry& e : found.in_order) {
      list.push_back(e.fault ? finding_json(faults[e.index], paths) : finding_json(warnings[e.index], paths));
    }
    // The totals appear twice, at the top level and under "counts"; "reported" is null when no
    // fault is reported, otherwise the code compile would stop at.
    print_json(out, nlohmann::json{{"findings", list},
                     {"errors", errors},
                     {"warnings", mere_warnings},
                     {"counts", {{"errors", errors}, {"warnings", mere_warnings}}},
                     {"reported", reported ? nlohmann::json(reported.error_code) : nlohmann::json(nullptr)}});
  } else {
    // Text output prints the same entries in the same order as the JSON list, then one summary
    // line such as "0 errori, 1 avviso".
    for (const definition_check::entry& e : found.in_order) {
      out << (e.fault ? format_fault(faults[e.index], paths) : format_warning(warnings[e.index], paths));
    }
    out << counts_words(counts);
    // Of several faults, the one compile stops at.
    if (faults.size() > 1) out << "; compile riporta l'errore " << reported.error_code;
    out << "\n";
  }
  // Any error fails regardless of --strict; warnings alone fail only under --strict, otherwise
  // they still exit clean.
  if (errors > 0) return kExitFault;
  return start->args.has("--strict") && mere_warnings > 0 ? kExitFault : kExitClean;
}

}  // namespace scenario::tool
