// Everything a check finds in a pair of definitions, as one list: the
// faults, the reader's warnings and the railway findings of a clean
// compile, each with its site, its number and its message, counted once.
// Every command that judges definitions (check, compile, orario, documenti,
// pack, the live view, the language server) takes its verdict from here,
// so none can say what another contradicts.
#ifndef TOOL_DEFINITION_FINDINGS_H_
#define TOOL_DEFINITION_FINDINGS_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/diagnostics.h"
#include "model/findings.h"
#include "model/identity.h"
#include "model/loader.h"
#include "tool/arguments.h"
#include "tool/railway/railway_findings.h"
#include "tool/railway/timetable.h"

namespace scenario::tool {

// The verdict in two numbers: the errors (faults, and the findings that
// count as errors: a timetable that cannot be kept, a time that is none)
// and the mere warnings.
struct finding_counts {
  size_t errors = 0;
  size_t warnings = 0;
};
finding_counts count_findings(size_t faults, const std::vector<load_warning>& warnings);
// "1 errore, 3 avvisi", as every command ends its list.
std::string counts_words(const finding_counts& counts);

// The line that ends a command which wrote its files although the
// definitions have errors the format stores (a timetable that cannot be
// kept): "scenario COMMAND: ...", with its line end.
std::string written_despite_errors(const std::string& command, const finding_counts& counts);

// The railway checks of a clean compile (timetable, curves, speed boards,
// warning boards) on the model and the records it read: each finding is added to
// `warnings` with its source line quoted from `texts`. Returns the
// timetable the findings were made from.
timetable_report add_railway_findings(const scenario_model& model, const std::vector<loaded_record>& records,
                                      const definition_texts& texts, const scenario_identity& id,
                                      const railway_options& options, std::vector<load_warning>& warnings);

// The speed rank the train's limits are held to: --rank A|B|C (or
// --rango), A when it is not given. A value that is no rank is said in one
// line on `err` and gives nullopt.
std::optional<speed_rank> rank_option(const std::string& command, const arguments& args, std::ostream& err);

// What a check finds: every fault (the reading goes on after each at the
// next record) and every warning, and the one fault a compile of the same
// texts reports.
struct definition_check {
  fault_state reported;                // error_code 0: the compile is clean
  std::vector<fault_state> faults;     // every fault found, in the order found
  std::vector<load_warning> warnings;  // every warning
  // Every record that places something, as read past every fault, in file
  // order: where each object's line is, for the views that name it.
  std::vector<loaded_record> records;
  // The model of the compile in memory: what a view draws when it is clean.
  scenario_model compiled;
  // The train's fastest run against its timetable, when the compile is
  // clean (tool/railway/timetable.h); its findings are among the warnings.
  std::optional<timetable_report> timetable;

  // One entry of the list in file order: line definition first, then the
  // train definition, by line and column, findings without a place last;
  // at one place a warning comes first, as it usually explains the fault.
  struct entry {
    bool fault = false;
    size_t index = 0;  // into faults or warnings
  };
  std::vector<entry> in_order;

  const source_site& site(const entry& e) const { return e.fault ? faults[e.index].site : warnings[e.index].site; }
  finding_counts counts() const { return count_findings(faults.size(), warnings); }
};

// Compiles `texts` (Windows-1252) in memory, as compile does; when the
// compile has a fault, reads them again past every fault. Writes nothing.
// `options` are the railway checks' (orario's own dwell and margin).
definition_check check_definitions(const definition_texts& texts, const scenario_identity& id,
                                   const railway_options& options = {});

struct definition_finding {
  bool is_fault = false;
  int32_t code = kNoFault;  // the fault number; 0 for a warning
  source_site site;
  std::string message;      // UTF-8, as check words it after "errore N: " or "avviso N: "
  std::optional<warning_kind> warning;  // what a warning is about; none for a fault
};

// For a command that writes from a clean compile (documenti, pack): lists
// every finding on `err`, as check words it; under --strict (`strict`) any
// finding stops the writing, which is said in a line, and true is returned.
bool stopped_by_strict(const std::string& command, bool strict, const definition_check& found,
                       const definition_paths& paths, std::ostream& err);

// check_definitions as one list, faults first.
std::vector<definition_finding> collect_findings(const definition_texts& texts, const scenario_identity& id);

}  // namespace scenario::tool

#endif  // TOOL_DEFINITION_FINDINGS_H_
