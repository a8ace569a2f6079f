/*
 * Moves aside line and train definitions in the program's directory that differ from the bytes the
 * program is about to write, so that writing and then deleting its own files under those names
 * loses nothing. keep_foreign_definitions must run before those writes. The list it returns feeds
 * both the Italian notice and the lines that write_notes appends to the scenario notes.
 */
#include "run/kept_definitions.h"

#include <filesystem>
#include <span>
#include <string_view>

#include "content/line_definition.h"
#include "content/line_document.h"
#include "content/train_definition.h"
#include "documents/scenario_notes.h"
#include "model/definition_files.h"
#include "model/file_names.h"
#include "model/output_files.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// The first "<name>.N.bak" that names nothing in `directory`.
std::string free_backup_name(const std::string& directory, const std::string& name) {
  // N has no upper bound, and symlink_status does not follow links, so a dangling link still takes
  // its name. For example, with x.1.bak present and x.2.bak absent, the result is x.2.bak.
  for (int n = 1;; ++n) {
    const std::string backup = name + "." + std::to_string(n) + ".bak";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path_in(directory, backup), ec))) return backup;
  }
}

}  // namespace

own_definitions built_in_definitions() {
  // Both are rendered by line_document_bytes, so a file that holds exactly these bytes compares
  // equal in keep_foreign_definitions and stays where it is.
  return {line_document_bytes(line_definition_lines()), line_document_bytes(train_definition_lines())};
}

std::vector<kept_definition> keep_foreign_definitions(const std::string& directory, const scenario_identity& id,
                                                      const own_definitions& own) {
  struct definition {
    std::string name;
    // A reference into `own`, which outlives the loop that reads it.
    const std::string& bytes;
  };
  const definition definitions[] = {{line_definition_name(id.route_name), own.line},
                                    {train_definition_name(id.route_name, id.train_number), own.train}};
  std::vector<kept_definition> kept;
  for (const definition& d : definitions) {
    const std::string path = path_in(directory, d.name);
    std::error_code ec;
    // Anything but a file (a folder) stays where it is: writing over it
    // fails and is reported.
    if (!fs::is_regular_file(path, ec)) continue;
    // One that cannot be read is not known to be the program's: kept too.
    const std::optional<std::string> bytes = read_whole_file(path);
    // An identical file loses nothing when it is overwritten. A file that could not be read
    // (nullopt) falls through and is moved like one that differs.
    if (bytes && *bytes == d.bytes) continue;
    const std::string backup = free_backup_name(directory, d.name);
    // If this fails, the file keeps its name and file_error stops the caller before anything is
    // written over it.
    fs::rename(path, path_in(directory, backup), ec);
    if (ec) {
      throw file_error("impossibile mettere da parte " + path + " (diverso dalla definizione del programma): " +
                       ec.message());
    }
    kept.push_back({d.name, backup});
  }
  return kept;
}

std::string kept_definitions_notice(const std::vector<kept_definition>& kept, beside_program beside) {
  // One line per moved file, then the closing sentence. The closing sentence is produced even for
  // an empty list, and it names LEGGIMI.txt only when beside is leggimi.
  std::string text;
  for (const kept_definition& k : kept) {
    text += k.name + " era diverso dalla definizione del programma: conservato come " + k.backup + "\n";
  }
  text +=
      "Il programma scrive nella propria cartella le sue definizioni e poi le cancella: per le proprie usare "
      "una cartella a parte";
  text += beside == beside_program::leggimi ? " (vedere LEGGIMI.txt)." : ".";
  return text;
}

std::vector<std::string> kept_definitions_note_lines(const std::vector<kept_definition>& kept,
                                                     beside_program beside) {
  // The leading empty string becomes a blank line between the notes and this warning once
  // notes_with_kept adds the line ends.
  std::vector<std::string> lines = {"", " Attenzione: in questa cartella c'erano definizioni diverse da quelle del",
                                    " programma, conservate cosi':"};
  for (const kept_definition& k : kept) lines.push_back("   " + k.name + " -> " + k.backup);
  lines.push_back(" Il programma scrive qui le proprie definizioni e poi le cancella: per le");
  lines.push_back(beside == beside_program::leggimi ? " proprie usare una cartella a parte (vedere LEGGIMI.txt)."
                                                    : " proprie usare una cartella a parte.");
  return lines;
}

void write_notes(const std::string& directory, const scenario_identity& id, const std::vector<kept_definition>& kept) {
  // When nothing was moved, dati_note writes the fixed notes. Otherwise the notes are rebuilt from
  // scenario_notes_lines with the warning added, and here the warning always names LEGGIMI.txt.
  if (kept.empty()) {
    dati_note(directory, id);
    return;
  }
  replace_file(path_in(directory, document_name(id.route_name, id.train_number, "note.txt")),
               notes_with_kept(line_document_bytes(scenario_notes_lines()), kept, beside_program::leggimi));
}

std::string notes_with_kept(std::string notes, const std::vector<kept_definition>& kept, beside_program beside) {
  if (kept.empty()) return notes;
  // Each line gets CR LF, the notes' own line end. `notes` is a by-value copy, so the caller's
  // text is left unchanged.
  for (const std::string& line : kept_definitions_note_lines(kept, beside)) notes += line + "\r\n";
  return notes;
}

}  // namespace scenario
