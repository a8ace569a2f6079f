// scenario pack DIR --route NAME --train NUMBER -o FILE [--program FILE] [--strict]
#include <filesystem>
#include <optional>
#include <set>
#include <ostream>

#include "content/built_in_identity.h"
#include "model/ansi_text.h"
#include "model/binary_files.h"
#include "model/definition_files.h"
#include "model/diagnostics.h"
#include "model/file_names.h"
#include "model/output_files.h"
#include "model/packed_scenario.h"
#include "model/program_scenario.h"
#include "tool/commands.h"
#include "tool/definition_findings.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/output_folder.h"
#include "tool/pack/own_program.h"
#include "tool/pack/zip_archive.h"
#include "tool/pack/zip_readme.h"
#include "tool/papers/papers.h"
#include "tool/papers/papers_arguments.h"

namespace scenario::tool {
namespace {

// Usage text; SCENARIO_PAPERS_OPTIONS_HELP is spliced in by literal concatenation, so the papers
// options read the same here as under documenti.
constexpr char kHelp[] =
    "uso: scenario pack DIR --route NOME --train NUMERO -o FILE [--program PROGRAMMA] [--strict]\n"
    "                   [--note FILE] [--dwell S] [--kilometres crescente|decrescente]\n"
    "Prepara da distribuire lo scenario delle definizioni della cartella DIR.\n"
    "Con -o FILE.zip scrive un archivio con i tre file compilati, i tre documenti per il\n"
    "macchinista, le due definizioni e un LEGGIMI.txt che dice come installarli.\n"
    "Con ogni altro nome scrive un programma che per questo scenario fa cio' che\n"
    "Brenvalo_Morvena_4815 fa per il proprio: avviato in una cartella mostra \"Attendere\",\n"
    "vi scrive le definizioni, le compila, scrive i tre documenti e si chiude da solo.\n"
    "Il programma e' una copia di Brenvalo_Morvena_4815 che sta accanto a scenario (sotto\n"
    "Windows il .exe), con lo scenario aggiunto in coda; non serve un compilatore.\n"
    "I documenti sono quelli di scenario documenti, con le stesse opzioni:\n"
    SCENARIO_PAPERS_OPTIONS_HELP
    "  --program PROGRAMMA  parte da questo programma invece (da Linux, il .exe dello zip\n"
    "                       per Windows prepara un programma per Windows)\n"
    "  --strict             ogni errore e ogni avviso ferma la scrittura\n"
    "FILE non deve esistere: pack non sostituisce mai un file. Le definizioni devono\n"
    "compilare senza errori del formato; gli errori e gli avvisi di check sono elencati su\n"
    "standard error, e un orario non rispettabile non ferma la scrittura (senza --strict).\n"
    "Uscita: 0 scritto, 1 errori nelle definizioni, 2 comando o file non validi.\n";

// The image of the program to append to, or why it cannot be used.
struct program_base {
  // The bytes to append the scenario to; meaningful only when problem is empty.
  std::string image;
  // Italian message naming the file; empty when the image is usable.
  std::string problem;
};
program_base read_program(const std::string& path) {
  const file_read read = read_file(path, kLargestProgramFile);
  // The size limit is tested before the read result, so an oversized file gets its own message.
  // The limit is shown in MiB by shifting right by 20.
  if (read.problem == read_problem::too_large) {
    return {{}, "il programma " + path + " supera " + std::to_string(kLargestProgramFile >> 20) +
                    " MiB, il limite di un programma a cui aggiungere uno scenario"};
  }
  if (!read.text) return {{}, "impossibile leggere il programma " + path + ": " + read_problem_words(read.problem)};
  // The image must come back from program_to_pack and also contain the mark joined from its two
  // macro halves. Otherwise the file is refused as not a program that reads appended scenarios.
  const std::optional<std::string> image = program_to_pack(*read.text);
  const std::string mark = std::string(SCENARIO_PACK_READER_MARK_HEAD) + SCENARIO_PACK_READER_MARK_TAIL;
  if (!image || image->find(mark) == std::string::npos) {
    return {{}, path + " non e' il programma dello scenario (o e' di una versione che non legge scenari allegati)"};
  }
  // A program that carries a scenario already is packed afresh from its
  // image: the scenario it carried is dropped, and so is a signature.
  return {*image, {}};
}

}  // namespace

// Validates the target, compiles and checks the definitions, and builds the packed scenario with
// its papers. It then writes either a zip archive or a program image with the scenario appended.
// It never replaces an existing file.
int run_pack(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  int status = kExitClean;
  // The papers options take values, as do -o and --program; --strict is the only flag.
  std::set<std::string> with_value = papers_option_names();
  with_value.insert({"-o", "--program"});
  const auto start = start_command("pack", words, with_value, {"--strict"}, kHelp, out, err, &status);
  if (!start) return status;
  const std::optional<papers_options> options = papers_options_from(start->args, "pack", err);
  if (!options) return kExitUsage;
  const definition_set& set = start->set;
  const std::string target = start->args.value("-o").value_or("");
  if (target.empty()) {
    err << usage_line("pack", "manca -o FILE (un programma, o FILE.zip per un archivio)");
    return kExitUsage;
  }
  std::error_code ec;
  // symlink_status makes even a dangling link count as existing, so no path that already names
  // anything is written through.
  if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
    err << usage_line("pack", target + " esiste gia': pack non sostituisce mai un file, scegliere un altro nome");
    return kExitUsage;
  }

  // The scenario must compile clean: a program that only shows a fault
  // number is no scenario to hand out.
  const definition_check found = check_definitions(start->texts, {set.route, set.train});
  if (found.reported) {
    err << format_fault(found.reported, set.paths());
    err << error_line("pack", "le definizioni hanno un errore: nulla e' stato scritto");
    return kExitFault;
  }
  // With --strict any finding stops here with exit 1, before anything is built or written.
  if (stopped_by_strict("pack", start->args.has("--strict"), found, set.paths(), err)) return kExitFault;
  const finding_counts counts = found.counts();
  const scenario_model& model = found.compiled;

  packed_scenario packed;
  packed.id = {set.route, set.train};
  packed.line_definition = *start->texts.line;
  packed.train_definition = *start->texts.train;
  // The papers are moved into the packed scenario, which both the zip and the program form use.
  for (paper& p : driver_papers(model, found.records, *options)) {
    packed.papers.push_back({std::move(p.file_name), std::move(p.bytes)});
  }

  // The names the program would write, judged as its reader judges them.
  if (const std::optional<std::string> problem = packed_names_problem(packed)) {
    err << error_line("pack", *problem + ": nulla e' stato scritto");
    return kExitUsage;
  }

  std::string bytes;
  // The extension test ignores case: "Mio.ZIP" also makes an archive, and every other name makes a
  // program.
  const bool zip = to_lower_ansi(target).ends_with(".zip");
  if (zip) {
    // Archive order: the three compiled files, the driver papers, the two definitions, then
    // LEGGIMI.txt.
    std::vector<zip_entry> entries = {
        {route_plan_name(set.route), route_plan_bytes(model)},
        {item_table_name(set.route, set.train), item_table_bytes(model)},
        {route_cells_name(set.route, set.train), route_cells_bytes(model)},
    };
    for (const packed_file& paper : packed.papers) entries.push_back({paper.name, paper.bytes});
    entries.push_back({line_definition_name(set.route), packed.line_definition});
    entries.push_back({train_definition_name(set.route, set.train), packed.train_definition});
    entries.push_back({"LEGGIMI.txt", zip_readme(packed.id)});
    const std::string folder = set.route + "_" + set.train + "/";
    // Every entry goes under one folder named after the scenario, e.g.
    // "Brenvalo_Morvena_4815/LEGGIMI.txt".
    for (zip_entry& e : entries) e.name = folder + e.name;
    bytes = zip_archive(entries);
  } else {
    // Without --program, the program found beside the tool is used; its problems give exit 2.
    const std::string program = start->args.value("--program").value_or(program_beside_tool());
    const program_base base = read_program(program);
    if (!base.problem.empty()) {
      err << error_line("pack", base.problem);
      return kExitUsage;
    }
    // The program is its clean image followed by the encoded scenario, so a re-packed program
    // carries only the new one.
    bytes = base.image + encode_packed_scenario(packed);
  }
  try {
    if (const auto problem = make_folder_of(target)) throw file_error(*problem);
    replace_file(target, bytes);
  } catch (const file_error& e) {
    err << error_line("pack", e.what());
    return kExitUsage;
  }
  if (!zip) {
    // The copy runs as its program did.
    using std::filesystem::perms;
    // Execute bits are added for everyone; a failure is kept in ec and not reported, so the file
    // stays written.
    std::filesystem::permissions(target, perms::owner_exec | perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
  }
  out << "scritto " << target << " (" << bytes.size() << " byte); " << counts_words(counts) << "\n";
  // The file is written despite check's errors (only --strict stops them), but the exit status is
  // still 1.
  if (counts.errors > 0) {
    err << written_despite_errors("pack", counts);
    return kExitFault;
  }
  return kExitClean;
}

}  // namespace scenario::tool
