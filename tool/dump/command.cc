// scenario dump FILE [--json] [--csv] [--every M]
//
// Shows a compiled file in plain words. The kind of file comes from its
// name, as the compile names them: <route>_linea.dat is the route plan,
// .sim the item table, any other .dat the route cells.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "model/binary_decode.h"
#include "tool/arguments.h"
#include "tool/commands.h"
#include "model/ansi_text.h"
#include "model/definition_files.h"
#include "tool/dump/views.h"
#include "tool/error_line.h"

namespace scenario::tool {
namespace {

constexpr char kHelp[] =
    "uso: scenario dump FILE [--json | --csv] [--every M] [--from-m M] [--to-m M]\n"
    "Mostra in chiaro un file compilato. Il tipo viene dal nome:\n"
    "  ..._linea.dat  tracciato: elementi per tipo (vuoto, intero, Double) in x e in y;\n"
    "                 con --every M anche i punti (metro, x, y) ogni M metri\n"
    "  ....sim        voci: stazioni, testi dei cartelli, progressive, impostazioni\n"
    "  altro .dat     celle da 50 m: una riga per ogni cella con almeno un campo\n"
    "                 diverso da zero, poi il conteggio per tipo\n"
    "--csv   una riga per metro (tracciato, con --every una ogni M metri), per cella\n"
    "        (tutte le celle) o per valore di una voce, con riga di intestazione\n"
    "--json  lo stesso contenuto come oggetto JSON\n"
    "Accanto ai codici grezzi stanno i valori in chiaro (nomi dei tipi, km/h, per mille).\n"
    "--from-m M, --to-m M  (o --da, --a) solo le celle o i punti del tratto dal metro M\n"
    "        al metro M: cosa c'e' a un dato chilometro\n"
    "Uscita: 0 fatto, 2 comando non valido, file mancante, troncato o non valido.\n";

// Three layouts, picked from the file name alone; dump sends each one to its own decode function.
enum class file_kind { cells, items, plan };

// Only the last path component is lowercased, so "ROUTE_LINEA.DAT" is a plan. "_linea.dat" must be
// tested before ".dat", because every plan name also ends in ".dat". For example,
// "Brenvalo_Morvena_linea.dat" gives plan, "Brenvalo_Morvena_4815.dat" gives cells and "a.txt"
// gives nullopt.
std::optional<file_kind> kind_of(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
  // which it does not accept.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  const auto ends_with = [&](std::string_view tail) { return name.ends_with(tail); };
  if (ends_with("_linea.dat")) return file_kind::plan;
  if (ends_with(".sim")) return file_kind::items;
  if (ends_with(".dat")) return file_kind::cells;
  return std::nullopt;
}

// Decodes `bytes` whole, then writes them in the chosen form. Throws
// decode_failure, with nothing written, when the file does not follow its
// layout.
void dump(file_kind kind, const std::string& path, std::string_view bytes, const dump_options& o, std::ostream& out) {
  // Each decode runs as an argument, so it finishes before the matching dump_* call writes
  // anything. A decode_failure therefore leaves `out` untouched.
  switch (kind) {
    case file_kind::cells: dump_cells(path, decode_route_cells(bytes), o, out); return;
    case file_kind::items: dump_items(path, decode_item_table(bytes), o, out); return;
    case file_kind::plan: dump_plan(path, decode_route_plan(bytes), o, out); return;
  }
}

// A whole number of metres from an option; nullopt with `problem` set.
std::optional<int32_t> metres(const std::string& option, const std::string& text, int32_t lowest,
                              std::string* problem) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // The whole text must be consumed: "10m" parses 10 but stops short of the end and is refused. A
  // number that does not fit int32_t gives an error code, and so does a leading '+', which
  // from_chars does not take.
  const auto r = std::from_chars(text.data(), end, value);
  // `lowest` also picks the wording of the message. --every passes 1 ("maggiore di zero"), and the
  // stretch bounds pass 0 ("da 0 in su"), so "-5" is refused with the second wording.
  if (r.ec != std::errc{} || r.ptr != end || value < lowest) {
    *problem = option + " vuole un numero intero di metri" + (lowest > 0 ? " maggiore di zero" : " da 0 in su") +
               ", non \"" + text + "\"";
    return std::nullopt;
  }
  return value;
}

// The options that fit the file; a message for the user otherwise.
std::optional<dump_options> check_options(const arguments& args, file_kind kind, std::string* problem) {
  dump_options o;
  // --json and --csv are refused together before either is applied, so at most one of the two
  // assignments below takes effect.
  if (args.has("--json") && args.has("--csv")) {
    *problem = "--json e --csv non vanno insieme";
    return std::nullopt;
  }
  if (args.has("--json")) o.form = dump_form::json;
  if (args.has("--csv")) o.form = dump_form::csv;
  if (const auto every = args.value("--every")) {
    // The number is checked before the kind, so "--every 0" on a .dat file reports the bad number,
    // not the wrong kind.
    const auto m = metres("--every", *every, 1, problem);
    if (!m) return std::nullopt;
    if (kind != file_kind::plan) {
      *problem = "--every vale solo per il tracciato (_linea.dat)";
      return std::nullopt;
    }
    o.every = *m;
  }
  for (const char* name : {"--from-m", "--to-m"}) {
    if (const auto v = args.value(name)) {
      // The bound is parsed before the kind is checked, so a bad number is reported even on a .sim
      // file. The ternary below stores the value in `from` or `to` depending on which name this
      // pass is handling.
      const auto m = metres(name, *v, 0, problem);
      if (!m) return std::nullopt;
      if (kind == file_kind::items) {
        *problem = option_with_alias(name) + " vale solo per le celle e per il tracciato";
        return std::nullopt;
      }
      (std::string(name) == "--from-m" ? o.from : o.to) = *m;
    }
  }
  // The two bounds are compared only when both are given, and equal bounds are allowed: from 6000
  // to 6000 selects a single cell.
  if (o.from && o.to && *o.from > *o.to) {
    *problem = "--from-m deve venire prima di --to-m";
    return std::nullopt;
  }
  return o;
}

}  // namespace

// Checks run in a fixed order: parse, --help, count of FILE arguments, kind, options, read,
// decode. The first failure writes one error line and returns kExitUsage. --help wins over every
// check after a successful parse.
int run_dump(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  std::string problem;
  const auto args = parse_arguments(words, {"--every", "--from-m", "--to-m"}, {"--json", "--csv", "--help"}, &problem);
  if (!args) {
    err << usage_line("dump", problem);
    return kExitUsage;
  }
  if (args->has("--help")) {
    out << kHelp;
    return kExitClean;
  }
  if (args->positional.size() != 1) {
    err << error_line("dump", "serve un solo FILE (vedere scenario dump --help)");
    return kExitUsage;
  }
  const std::string& path = args->positional[0];
  const auto kind = kind_of(path);
  if (!kind) {
    err << error_line("dump", path + ": tipo di file sconosciuto (atteso .dat, .sim o _linea.dat)");
    return kExitUsage;
  }
  const auto options = check_options(*args, *kind, &problem);
  if (!options) {
    err << error_line("dump", problem);
    return kExitUsage;
  }
  // The file is read only after the options pass, so a mistake on the command line is reported
  // even when the file is missing.
  const auto bytes = read_whole_file(path);
  if (!bytes) {
    err << error_line("dump", "impossibile leggere " + path);
    return kExitUsage;
  }
  try {
    dump(*kind, path, *bytes, *options, out);
  } catch (const decode_failure& e) {
    // The offset comes from the decoder and marks where the layout stopped matching.
    err << error_line("dump", path + ": file troncato o non valido all'offset " + std::to_string(e.offset()) + ": " +
                                  e.what());
    return kExitUsage;
  }
  return kExitClean;
}

}  // namespace scenario::tool
