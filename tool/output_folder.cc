/*
 * Prepares the folders that commands write into. program_folder_problem refuses a directory that
 * holds the built-in program, whose name comes from built_in_identity. make_output_folder creates
 * a missing folder and turns filesystem error codes into an Italian reason that names the folder.
 * make_folder_of applies the same check to the parent of a file path, so a caller calls it just
 * before writing that file.
 */
#include "tool/output_folder.h"

#include <filesystem>

#include "content/built_in_identity.h"
#include "model/file_names.h"

namespace scenario::tool {

std::optional<std::string> program_folder_problem(const std::string& directory, const std::string& instead) {
  // The program writes its own definitions into its folder and deletes
  // them: an author's there would be lost at its next start.
  const scenario_identity program = built_in_identity();
  // The program's file name is the route and the train number joined by an underscore; both the
  // bare name and the .exe name are tested, so one check covers either platform's executable.
  const std::string program_name = program.route_name + "_" + program.train_number;
  for (const std::string& name : {program_name, program_name + ".exe"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path_in(directory, name), ec)) {
      return "la cartella " + directory + " contiene il programma " + name +
             ", che a ogni avvio vi scrive le proprie definizioni e poi le cancella.\n"
             "Lavorare in una cartella a parte, per esempio: " + instead;
    }
  }
  return std::nullopt;
}

std::optional<std::string> make_output_folder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  // An existing folder returns at once, so create_directories runs only when something is missing.
  if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
  std::filesystem::create_directories(folder, ec);
  // The second is_directory catches a call that reported no error but left no folder.
  if (!ec && std::filesystem::is_directory(folder, ec)) return std::nullopt;
  const std::error_condition c = ec.default_error_condition();
  // A clear error code with no folder means a file already holds the name; otherwise the system's
  // message is the fallback reason.
  std::string why = ec ? ec.message() : "al suo posto c'e' un file";
  // These tests run in order, and a later match replaces an earlier reason, so the most specific
  // known condition wins.
  if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted) why = "permesso negato";
  if (c == std::errc::not_a_directory || c == std::errc::file_exists) why = "una parte del percorso non e' una cartella";
  if (c == std::errc::read_only_file_system) why = "il disco e' in sola lettura";
  return "impossibile creare la cartella " + folder + ": " + why;
}

std::optional<std::string> make_folder_of(const std::string& file) {
  // A bare file name has an empty parent_path, which make_output_folder takes as the current
  // folder and accepts.
  return make_output_folder(std::filesystem::path(file).parent_path().string());
}

}  // namespace scenario::tool
