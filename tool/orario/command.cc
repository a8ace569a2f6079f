// scenario orario DIR --route NAME --train NUMBER [-o FILE.svg] [--json]
//   [--dwell S] [--margin P] [--step M] [--acceleration A] [--power P] [--rank X]
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "model/diagnostics.h"
#include "model/file_names.h"
#include "model/output_files.h"
#include "tool/commands.h"
#include "tool/decimal.h"
#include "tool/definition_findings.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/map/run_diagrams.h"
#include "tool/map/svg_output.h"
#include "tool/number_options.h"
#include "tool/output_folder.h"
#include "tool/railway/railway_findings.h"
#include "tool/railway/timetable.h"
#include "tool/report_json.h"

namespace scenario::tool {
namespace {

// Usage text handed to start_command. Its option names match the value-taking list and the flag
// list passed to start_command in run_orario.
constexpr char kHelp[] =
    "uso: scenario orario DIR --route NOME --train NUMERO [-o FILE.svg] [--json]\n"
    "                     [--dwell S] [--margin P] [--step M] [--acceleration A] [--power P]\n"
    "                     [--rank X]\n"
    "Compila in memoria le definizioni della cartella DIR, calcola la corsa piu' veloce del\n"
    "treno che rispetta ogni limite (velocita' del treno, rallentamenti, fermate) e confronta\n"
    "con l'orario ogni tratta fra due stazioni con un orario: tempo previsto, tempo minimo,\n"
    "margine. L'orario di una stazione e' la partenza, quello dell'ultima l'arrivo; il treno\n"
    "sosta a ogni stazione con un orario.\n"
    "  -o FILE.svg        disegna i diagrammi velocita'-distanza e tempo-distanza\n"
    "  --json             un oggetto JSON su standard output al posto della tabella\n"
    "I numeri si scrivono con la virgola o con il punto (1,5 o 1.5).\n"
    "  --dwell S          (o --sosta) secondi di sosta a ogni fermata, da 0 a 3600 (30)\n"
    "  --margin P         (o --margine) margine in per cento sotto il quale una tratta ha\n"
    "                     un avviso, da 0 a 100 (3)\n"
    "  --step M           (o --passo) metri fra i punti del calcolo, da 0,1 a 100 (1)\n"
    "  --acceleration A   (o --accelerazione) accelerazione massima del treno in m/s2,\n"
    "                     da 0,05 a 5 (0,8)\n"
    "  --power P          (o --potenza) potenza del treno in kW per tonnellata, da 0,5 a\n"
    "                     100 (12)\n"
    "  --rank X           (o --rango) rango di velocita' del treno: A (se manca), B o C;\n"
    "                     in curva il limite del treno e' al piu' c per la radice del\n"
    "                     raggio, c = 4,6 / 4,9 / 5,15\n"
    "La frenatura viene dalla percentuale di massa frenata della definizione del treno.\n"
    "Dopo la tabella, su standard error, gli errori e gli avvisi che check da' per le stesse\n"
    "definizioni (con la sosta, il margine e il rango scelti qui).\n"
    "Uscita: 0 nessun errore, 1 errori nelle definizioni (per esempio una tratta non\n"
    "rispettabile), 2 comando o file non validi.\n";

// Metres to kilometres with three decimals and a decimal comma: 4150 m gives "4,150", as in the
// table column.
std::string km(double metres) { return decimal_comma(metres / 1000, 3); }

// One decimal place, used for the margin percentage.
std::string percent(double v) { return decimal_comma(v, 1); }

// What a section comes to: kept, kept by less than the margin, not, or
// without a figure to judge it by.
enum class verdict { kept, tight, impossible, not_computable };
// Order matters: an uncomputed section is judged first. !(margin >= 0) sends a negative margin and
// also a NaN to impossible. Then, with margin 3, a 2.5 % margin is tight and exactly 3 % is kept.
verdict verdict_of(const timetable_section& s, double margin) {
  if (!s.computed()) return verdict::not_computable;
  if (!(s.margin() >= 0)) return verdict::impossible;
  return s.margin_percent() < margin ? verdict::tight : verdict::kept;
}
// kept breaks out of the switch, so the final return gives its word. These words are compared
// literally in the tests and appear in both the table and the JSON.
const char* verdict_words(verdict v) {
  switch (v) {
    case verdict::impossible: return "non rispettabile";
    case verdict::not_computable: return "non calcolabile";
    case verdict::tight: return "margine basso";
    case verdict::kept: break;
  }
  return "ok";
}
// The margin in words: what is left, or what is missing; never a
// negative duration.
std::string margin_words(const timetable_section& s) {
  // The absolute value keeps the percentage positive for a shortfall, because the "mancano"
  // wording already carries the sign.
  const std::string figure = " (" + percent(std::fabs(s.margin_percent())) + " %)";
  // A margin of -30 s reads "mancano " plus the words for 30 s; a margin of 0 counts as what is
  // left.
  return s.margin() >= 0 ? duration_words(s.margin()) + figure : "mancano " + duration_words(-s.margin()) + figure;
}

// Pads to a width counted in UTF-8 code points, not bytes, so accented names line up. Bytes of the
// form 10xxxxxx continue a character and are not counted. At least one space is always added, so
// an overlong entry stays apart from the next column. Example: "PONTE DELLA VENTURINA" has 21
// characters, so width 24 adds 3 spaces.
std::string padded(const std::string& utf8, size_t width) {
  size_t chars = 0;
  for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80;
  return utf8 + std::string(chars < width ? width - chars : 1, ' ');
}

}  // namespace

// Parses options, then compiles and checks the definitions in memory. It prints the timetable
// table or one JSON object, optionally writes the diagrams, and finally lists check's findings.
// Exit 2 covers usage and file problems, 1 covers definition errors, 0 means clean.
int run_orario(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // start_command fills status when it returns nothing (help or a bad command line), and that
  // status is returned as is.
  int status = kExitClean;
  const auto start = start_command("orario", words,
                                   {"-o", "--dwell", "--margin", "--step", "--acceleration", "--power", "--rank"},
                                   {"--json"},
                                   kHelp, out, err, &status);
  if (!start) return status;
  timetable_options options;
  // Each option descriptor is paired with the field it overwrites. A missing option leaves the
  // default already in timetable_options.
  const std::pair<const number_option&, double*> numbers[] = {{kDwellOption, &options.dwell},
                                                              {kMarginOption, &options.margin_warning},
                                                              {kStepOption, &options.step},
                                                              {kAccelerationOption, &options.train.max_acceleration},
                                                              {kPowerOption, &options.train.power_per_tonne}};
  for (const auto& [option, value] : numbers) {
    std::string problem;
    // The value and the problem are separate outputs. An option can fail without yielding a value,
    // so the problem is tested on its own. The first bad option ends the command before anything
    // is compiled.
    if (const auto v = number_value(start->args, option, &problem)) *value = *v;
    if (!problem.empty()) {
      err << usage_line("orario", problem);
      return kExitUsage;
    }
  }
  const auto output = start->args.value("-o");
  // An empty value means no diagram and "-" means standard output; only a real path is vetted
  // here, before any compiling. The test shows the line definition's own path is refused.
  if (output && !output->empty() && *output != "-") {
    if (const std::string problem = svg_output_problem(*output, start->set); !problem.empty()) {
      err << error_line("orario", problem);
      return kExitUsage;
    }
  }

  // The verdict is check's, with this command's dwell, margin and rank.
  railway_options words_options;
  // The timetable settings are copied, so check judges sections with this command's dwell, margin,
  // step and train figures.
  words_options.timetable = options;
  // An unusable --rank yields nothing and the command exits 2.
  if (const auto rank = rank_option("orario", start->args, err)) {
    words_options.rank = *rank;
  } else {
    return kExitUsage;
  }
  // Compiles both definitions in memory and computes the timetable report that the rest of this
  // function reads.
  const definition_check found =
      check_definitions(start->texts, scenario_identity{start->set.route, start->set.train}, words_options);
  const definition_paths paths = start->set.paths();
  // A reported fault means compiling stopped. The command exits 1 before found.timetable is
  // dereferenced below.
  if (found.reported) {
    err << format_fault(found.reported, paths);
    err << error_line("orario", "le definizioni hanno un errore, nessun orario calcolato");
    return kExitFault;
  }
  const timetable_report& r = *found.timetable;
  const finding_counts counts = found.counts();
  // Set here because obstacle_words receives words_options and the obstacle's file name may be the
  // train definition.
  words_options.train_file = train_definition_name(start->set.route, start->set.train);
  // The definition that holds the point the train cannot pass.
  const std::string obstacle_file = !r.obstacle                               ? std::string()
                                    : r.obstacle->file == definition_file::line ? line_definition_name(start->set.route)
                                                                                : words_options.train_file;
  // In JSON mode standard output carries a single object: check's warnings go into "findings"
  // instead of standard error.
  if (start->args.has("--json")) {
    nlohmann::json sections = nlohmann::json::array();
    for (const timetable_section& s : r.sections) {
      const timetable_station &a = r.stations[s.from], &b = r.stations[s.to];
      // A figure that does not exist is null, and "reason" says why;
      // every section has the same members.
      const bool computed = s.computed();
      // Rounds to tenths, so 123.46 becomes 123.5. An uncomputed section or a non-finite value
      // becomes null, so a consumer never meets NaN or infinity.
      auto figure = [computed](double v) {
        return computed && std::isfinite(v) ? nlohmann::json(std::round(v * 10) / 10) : nlohmann::json(nullptr);
      };
      const bool scheduled = s.has_schedule();
      // "reason" is null exactly when the section was computed, and section_gap_words explains the
      // gap otherwise.
      sections.push_back({{"from", a.name}, {"to", b.name}, {"from_m", a.position}, {"to_m", b.position},
                          {"scheduled_s", scheduled ? nlohmann::json(s.scheduled) : nlohmann::json(nullptr)},
                          {"running_s", figure(s.running)}, {"dwell_s", s.dwell},
                          {"minimum_s", figure(s.shown_minimum())}, {"margin_s", figure(s.margin())},
                          {"margin_percent", figure(s.margin_percent())},
                          {"verdict", verdict_words(verdict_of(s, options.margin_warning))},
                          {"reason", computed ? nlohmann::json(nullptr) : nlohmann::json(section_gap_words(r, s))},
                          {"line", b.line}});
    }
    print_json(out, nlohmann::json{{"braked_mass_percent", r.braked_mass_percent},
                                   {"departure_s", r.departure},
                                   {"dwell_s", options.dwell},
                                   {"step_m", options.step},
                                   {"train", {{"max_acceleration", options.train.max_acceleration},
                                              {"power_kw_per_t", options.train.power_per_tonne}}},
                                   {"sections", sections},
                                   {"obstacle", r.obstacle ? nlohmann::json{{"metre", r.obstacle->metre},
                                                                            {"file", obstacle_file},
                                                                            {"line", r.obstacle->line},
                                                                            {"reason", obstacle_words(r, words_options)}}
                                                           : nlohmann::json(nullptr)},
                                   {"findings", warnings_json(found.warnings, paths)},
                                   {"counts", {{"errors", counts.errors}, {"warnings", counts.warnings}}}});
  } else if (r.sections.empty()) {
    // With no pair of scheduled stations the table is replaced by this single line; the test
    // compares it exactly.
    out << "nessuna tratta fra due stazioni con un orario: niente da confrontare\n";
  } else {
    // Header line: first station, departure time, braked mass and the dwell with one decimal, e.g.
    // "1,5 s".
    out << "partenza da " << r.stations.front().name << " alle "
        << clock_words(r.departure) << "; massa frenata " << r.braked_mass_percent << " %; sosta "
        << short_decimal(options.dwell, 1) << " s a ogni fermata con orario\n\n";
    // Widths for the longest figure: "10 h 02 min 05 s".
    out << padded("da", 24) << padded("a", 24) << padded("km", 9) << padded("previsto", 18) << padded("minimo", 18)
        << "margine\n";
    for (const timetable_section& s : r.sections) {
      const timetable_station &a = r.stations[s.from], &b = r.stations[s.to];
      const verdict v = verdict_of(s, options.margin_warning);
      const bool scheduled = s.has_schedule();
      // The km column is the distance between the section's two stations; "-" stands in for a
      // missing schedule or an uncomputed minimum.
      out << padded(a.name, 24) << padded(b.name, 24) << padded(km(b.position - a.position), 9)
          << padded(scheduled ? duration_words(s.scheduled) : "-", 18)
          << padded(s.computed() ? duration_words(s.shown_minimum()) : "-", 18);
      // An uncomputed section shows its reason in the margin column instead of a margin.
      if (v == verdict::not_computable) {
        out << verdict_words(v) << ": " << section_gap_words(r, s);
      } else {
        out << margin_words(s);
        // Only tight and impossible sections add a verdict word after the margin; kept sections
        // show the margin alone.
        if (v != verdict::kept) out << "  " << verdict_words(v);
      }
      out << "\n";
    }
    if (r.obstacle) {
      out << "\n" << obstacle_file << ", riga " << r.obstacle->line << ": " << obstacle_words(r, words_options) << "\n";
    }
  }
  // A diagram needs at least two stations. Without them a message goes to standard error, but the
  // exit status is left unchanged (the test expects 0).
  if (output && !output->empty() && r.stations.size() < 2) {
    err << error_line("orario", "meno di due stazioni, nessun diagramma scritto");
  } else if (output && !output->empty()) {
    std::string title = start->set.route;
    // Underscores in the route name become spaces in the diagram title: "Brenvalo_Morvena" becomes
    // "Brenvalo Morvena".
    for (char& c : title) {
      if (c == '_') c = ' ';
    }
    const std::string svg = run_diagrams_svg(r, title + " \xE2\x80\x94 treno " + start->set.train);
    // "-" sends the SVG to standard output after the table or the JSON.
    if (*output == "-") {
      out << svg;
    } else {
      try {
        // Both a folder that cannot be made and a failed write arrive as file_error and give exit
        // 2, even though the table was already printed.
        if (const auto problem = make_folder_of(*output)) throw file_error(*problem);
        replace_file(*output, svg);
      } catch (const file_error& e) {
        err << error_line("orario", e.what());
        return kExitUsage;
      }
      // Said after the table; JSON on standard output stays one object.
      if (!start->args.has("--json")) out << "\nscritto " << *output << "\n";
    }
  }
  if (!start->args.has("--json")) {
    // What check says of the same definitions, after the table.
    out << std::flush;
    for (const load_warning& w : found.warnings) err << format_warning(w, paths);
    err << counts_words(counts) << "\n";
  }
  // The exit status follows check's error count, so an impossible section gives 1 even though the
  // table was printed.
  return counts.errors > 0 ? kExitFault : kExitClean;
}

}  // namespace scenario::tool
