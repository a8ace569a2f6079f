// Where a command writes: the folder of an output made when it is missing,
// and never the program's own folder for an author's new definitions,
// which the program fills and empties at each start.
#ifndef TOOL_OUTPUT_FOLDER_H_
#define TOOL_OUTPUT_FOLDER_H_

#include <optional>
#include <string>

namespace scenario::tool {

// Why a command may not write into `directory` (it holds the program), in
// Italian, advising the command line `instead`; or nullopt.
std::optional<std::string> program_folder_problem(const std::string& directory, const std::string& instead);

// Makes the folder `folder` (and those above it) when it is missing, as
// an author who names an output in a new folder expects. Returns why it
// could not, in Italian and naming the folder; nullopt when the folder is
// there. An empty name is the current folder.
std::optional<std::string> make_output_folder(const std::string& folder);

// The same for the folder a file named `file` goes into.
std::optional<std::string> make_folder_of(const std::string& file);

}  // namespace scenario::tool

#endif  // TOOL_OUTPUT_FOLDER_H_
