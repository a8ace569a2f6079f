// The one form of what a command says on standard error when something is
// wrong, whatever it is (an option, a file, the definitions' summary):
// "scenario COMMAND: message". Instructions to the author are in the
// infinitive ("scegliere un altro nome").
#ifndef TOOL_ERROR_LINE_H_
#define TOOL_ERROR_LINE_H_

#include <string>
#include <string_view>

namespace scenario::tool {

// "scenario COMMAND: message\n"; the tool itself, before a command is
// known, is COMMAND "" ("scenario: message\n").
std::string error_line(std::string_view command, std::string_view message);

// A command line the command cannot take: one line, with where its
// options are told ("... (vedere scenario COMMAND --help)").
std::string usage_line(std::string_view command, std::string_view problem);

}  // namespace scenario::tool

#endif  // TOOL_ERROR_LINE_H_
