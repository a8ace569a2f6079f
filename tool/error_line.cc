/*
 * Builds the single-line error messages that commands write, with or without a pointer to --help.
 */
#include "tool/error_line.h"

namespace scenario::tool {

std::string error_line(std::string_view command, std::string_view message) {
  std::string line = "scenario";
  if (!command.empty()) line.append(" ").append(command);
  return line.append(": ").append(message).append("\n");
}

std::string usage_line(std::string_view command, std::string_view problem) {
  std::string help = "scenario";
  if (!command.empty()) help.append(" ").append(command);
  // usage_line goes through error_line, so both share the same prefix and final newline.
  return error_line(command, std::string(problem) + " (vedere " + help + " --help)");
}

}  // namespace scenario::tool
