/*
 * Decides whether an SVG may be written to a target path, returning an Italian reason or an empty
 * string. It refuses a path that resolves to one of the scenario's five definition files, a path
 * that exists but is no regular file, and an existing file that cannot be read or does not look
 * like an SVG drawing.
 */
#include "tool/map/svg_output.h"

#include <filesystem>
#include <system_error>

#include "model/definition_files.h"
#include "model/file_names.h"

namespace scenario::tool {
namespace {

namespace fs = std::filesystem;

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent only succeeds when both files exist; otherwise the weakly canonical forms are
  // compared, so a target path can still match a definition file by its normalised path.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

}  // namespace

std::string svg_output_problem(const std::string& target, const definition_set& set) {
  for (const std::string& name :
       {line_definition_name(set.route), train_definition_name(set.route, set.train), route_plan_name(set.route),
        item_table_name(set.route, set.train), route_cells_name(set.route, set.train)}) {
    const std::string path = path_in(set.directory, name);
    if (same_file(target, path)) return target + " e' un file dello scenario (" + name + "): scegliere un altro nome";
  }
  std::error_code ec;
  if (!fs::exists(target, ec)) return "";
  if (!fs::is_regular_file(target, ec)) return target + " esiste e non e' un file";
  // An empty file loses nothing; anything else must be a drawing already.
  const auto old = read_whole_file(target);
  if (!old) return target + " esiste ma non si puo' leggere";
  const size_t first = old->find_first_not_of(" \t\r\n");
  // An empty or blank file counts as a drawing; otherwise it must start with "<?xml" or "<svg" and
  // contain "<svg" somewhere.
  const bool svg = first == std::string::npos ||
                   ((old->compare(first, 5, "<?xml") == 0 || old->compare(first, 4, "<svg") == 0) &&
                    old->find("<svg") != std::string::npos);
  if (!svg) return target + " esiste e non e' un disegno SVG: non lo sovrascrivo";
  return "";
}

}  // namespace scenario::tool
