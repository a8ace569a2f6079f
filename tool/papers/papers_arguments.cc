/*
 * Turns the command-line options shared by the paper-writing commands into `papers_options`. It
 * reads the dwell through `number_value`, the kilometre direction from the two words "crescente"
 * and "decrescente", and the notes from a file converted to Windows-1252. The options are checked
 * in that order. The first bad one writes a single usage or error line to `err` and returns
 * nullopt, so later options go unchecked.
 */
#include "tool/papers/papers_arguments.h"

#include <ostream>

#include "model/ansi_text.h"
#include "model/definition_files.h"
#include "tool/error_line.h"
#include "tool/number_options.h"

namespace scenario::tool {
namespace {

// The author's notes as Windows-1252: text saved as UTF-8 (with or without
// a byte order mark) is converted, anything else is taken as it is.
std::string notes_as_ansi(std::string text) {
  // A leading UTF-8 byte order mark is dropped before the rest is converted.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return utf8_to_ansi(text.substr(3));
  bool multi_byte = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    const uint32_t c = next_code_point(text, &pos);
    // A decoded U+FFFD whose bytes are not the literal encoded U+FFFD marks invalid UTF-8, so the
    // text is kept as Windows-1252.
    if (c == 0xFFFD && text.compare(at, 3, "\xEF\xBF\xBD") != 0) return text;  // not UTF-8
    multi_byte |= c >= 0x80;
  }
  // Pure ASCII is the same in both encodings and is returned unchanged.
  return multi_byte ? utf8_to_ansi(text) : text;
}

}  // namespace

const std::set<std::string>& papers_option_names() {
  static const std::set<std::string> names = {"--note", "--dwell", "--kilometres"};
  return names;
}

std::optional<papers_options> papers_options_from(const arguments& args, const std::string& command,
                                                  std::ostream& err) {
  papers_options options;
  std::string problem;
  if (const auto dwell = number_value(args, kDwellOption, &problem)) options.timetable.dwell = *dwell;
  // A bad dwell value leaves `problem` set even though no dwell is returned.
  if (!problem.empty()) {
    err << usage_line(command, problem);
    return std::nullopt;
  }
  if (const auto way = args.value("--kilometres")) {
    if (*way != "crescente" && *way != "decrescente") {
      err << usage_line(command,
                        option_with_alias("--kilometres") + " vuole crescente o decrescente, non \"" + *way + "\"");
      return std::nullopt;
    }
    // Any other value is rejected above, so only "crescente" makes the posts rise.
    options.kilometres_rise = *way == "crescente";
  }
  if (const auto notes = args.value("--note")) {
    const file_read read = read_file(*notes);
    if (!read.text) {
      err << error_line(command, "impossibile leggere " + *notes + ": " + read_problem_words(read.problem));
      return std::nullopt;
    }
    options.notes = notes_as_ansi(*read.text);
  }
  return options;
}

}  // namespace scenario::tool
