/*
 * Turns a pair of definition texts into one verdict. check_definitions compiles them in memory. A
 * clean compile is also judged by add_railway_findings; a compile with a fault is read again past
 * every fault, and the compile's reported fault is kept in that list once. in_order then indexes
 * warnings and faults together by file, line and column. count_findings and counts_words give the
 * totals every command prints, stopped_by_strict and written_despite_errors word the end of a
 * writing command, and collect_findings flattens a check into definition_finding records, faults
 * before warnings.
 */
#include "tool/definition_findings.h"

#include <algorithm>
#include <ostream>

#include "model/compile.h"
#include "model/diagnostics.h"
#include "model/file_names.h"
#include "tool/definitions.h"
#include "tool/error_line.h"
#include "tool/railway/railway_findings.h"

namespace scenario::tool {

namespace {

// Line `n` (from 1) of a definition, without its line end: what a finding
// made after the reading quotes under its message.
std::string line_of(const std::optional<std::string>& text, int32_t n) {
  // No text or n below 1 gives an empty string, as does a line past the last one.
  if (!text || n < 1) return "";
  size_t from = 0;
  for (int32_t i = 1; i < n; ++i) {
    from = text->find('\n', from);
    // Example: "a\r\nb" with n = 2 finds '\n' at 2, so from becomes 3 and the line is "b".
    if (from == std::string::npos) return "";
    ++from;
  }
  // On the last line find gives npos, and npos - from still reaches past the end, so substr takes
  // the rest of the text.
  std::string line = text->substr(from, text->find('\n', from) - from);
  // Drops the CR of a CR LF line end, so the quote holds no line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The order of files in in_order: the line definition, then the train definition, then none or any
// other value, so findings without a file sort last.
int file_rank(definition_file f) {
  switch (f) {
    case definition_file::line: return 0;
    case definition_file::train: return 1;
    case definition_file::none: break;
  }
  return 2;
}

// The quoted text of a site is not compared, only where it is.
bool same_place(const source_site& a, const source_site& b) {
  return a.file == b.file && a.line == b.line && a.column == b.column;
}

}  // namespace

finding_counts count_findings(size_t faults, const std::vector<load_warning>& warnings) {
  finding_counts counts{faults, 0};
  // Faults count as errors as given; each warning counts as an error when its kind is fault level.
  // Example: 1 fault and 3 warnings, one of them fault level, gives {2, 2}.
  for (const load_warning& w : warnings) ++(warning_is_fault_level(w.kind) ? counts.errors : counts.warnings);
  return counts;
}

std::string counts_words(const finding_counts& counts) {
  // count_words takes the singular only for exactly 1, so {1, 0} gives "1 errore, 0 avvisi".
  return count_words(counts.errors, "errore", "errori") + ", " + count_words(counts.warnings, "avviso", "avvisi");
}

std::string written_despite_errors(const std::string& command, const finding_counts& counts) {
  return error_line(command, count_words(counts.errors, "errore", "errori") +
                                 " nelle definizioni: scritto comunque, il simulatore carica lo scenario ma non si "
                                 "gioca come e' scritto (con --strict non si scrive nulla)");
}

bool stopped_by_strict(const std::string& command, bool strict, const definition_check& found,
                       const definition_paths& paths, std::ostream& err) {
  // Every warning is listed whether or not --strict is given. After a clean compile faults is
  // empty, so the warnings are every finding there is.
  for (const load_warning& w : found.warnings) err << format_warning(w, paths);
  if (!strict || found.warnings.empty()) return false;
  err << error_line(command, counts_words(found.counts()) +
                                "; con --strict gli avvisi contano come errori: nulla e' stato scritto");
  return true;
}

std::optional<speed_rank> rank_option(const std::string& command, const arguments& args, std::ostream& err) {
  const auto text = args.value("--rank");
  // Without --rank the rank is A.
  if (!text) return speed_rank::a;
  const auto given = parse_speed_rank(*text);
  // A value that is no rank is said here, and given carries the nullopt back to the caller.
  if (!given) err << usage_line(command, option_with_alias("--rank") + " vuole A, B o C, non \"" + *text + "\"");
  return given;
}

timetable_report add_railway_findings(const scenario_model& model, const std::vector<loaded_record>& records,
                                      const definition_texts& texts, const scenario_identity& id,
                                      const railway_options& options, std::vector<load_warning>& warnings) {
  // Without a train text the timetable is made from an empty one.
  timetable_report timetable = timetable_of(model, records, options.timetable, texts.train.value_or(""));
  railway_options named = options;
  // A copy of options, so that the findings name the train definition by its scenario file name
  // without changing the caller's options.
  named.train_file = train_definition_name(id.route_name, id.train_number);
  for (load_warning& w : railway_findings(records, timetable, named)) {
    // Quotes the finding's line from the line definition when it names that file, and from the
    // train text otherwise.
    w.site.text = line_of(w.site.file == definition_file::line ? texts.line : texts.train, w.site.line);
    warnings.push_back(std::move(w));
  }
  return timetable;
}

definition_check check_definitions(const definition_texts& texts, const scenario_identity& id,
                                   const railway_options& options) {
  definition_check found;
  found.compiled.identity = id;
  found.reported =
      reported_fault(compile_scenario(found.compiled, 1, texts, &found.warnings, {}, &found.records));
  const fault_state& reported = found.reported;
  // The reported fault is false only when the compile is clean, and only then are railway findings
  // made and a timetable kept.
  if (!reported) {
    // A clean compile read every record: its warnings and records are the
    // check's, and it is judged as a railway too.
    found.timetable = add_railway_findings(found.compiled, found.records, texts, id, options, found.warnings);
  } else {
    // Read again past every fault. The reported fault is one of them
    // unless the post-processing or the reserved fields found it.
    found.warnings.clear();
    // Emptied so that the second reading's warnings and records do not add to the compile's.
    found.records.clear();
    scenario_model again;
    again.identity = id;
    again.line_mode = 1;
    found.faults = every_load_fault(again, texts, &found.warnings, &found.records);
    // The same fault has the same code at the same file, line and column.
    const auto same = std::find_if(found.faults.begin(), found.faults.end(), [&](const fault_state& f) {
      return f.error_code == reported.error_code && same_place(f.site, reported.site);
    });
    // Put first when the second reading missed it, so faults always holds the reported fault
    // exactly once.
    if (same == found.faults.end()) found.faults.insert(found.faults.begin(), reported);
  }
  // Warnings are entered before faults, so the stable sort keeps a warning ahead of a fault at the
  // same place.
  for (size_t i = 0; i < found.warnings.size(); ++i) found.in_order.push_back({false, i});
  for (size_t i = 0; i < found.faults.size(); ++i) found.in_order.push_back({true, i});
  std::stable_sort(found.in_order.begin(), found.in_order.end(),
                   [&](const definition_check::entry& a, const definition_check::entry& b) {
                     const source_site& sa = found.site(a);
                     const source_site& sb = found.site(b);
                     const int ra = file_rank(sa.file), rb = file_rank(sb.file);
                     if (ra != rb) return ra < rb;
                     // Within one file, by line, then by column.
                     return sa.line != sb.line ? sa.line < sb.line : sa.column < sb.column;
                   });
  return found;
}

std::vector<definition_finding> collect_findings(const definition_texts& texts, const scenario_identity& id) {
  // With the default railway options, so no orario dwell or margin applies.
  const definition_check found = check_definitions(texts, id);
  std::vector<definition_finding> findings;
  // A record met in a cell is named by its definition's file name.
  const definition_paths names{line_definition_name(id.route_name),
                               train_definition_name(id.route_name, id.train_number)};
  for (const fault_state& f : found.faults) {
    // Faults first, each worded with the file names of the definitions.
    findings.push_back({true, f.error_code, f.site, fault_message(f, names), std::nullopt});
  }
  // Warnings carry kNoFault as their code and keep their kind.
  for (const load_warning& w : found.warnings) findings.push_back({false, kNoFault, w.site, warning_message(w), w.kind});
  return findings;
}

}  // namespace scenario::tool
