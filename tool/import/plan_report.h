// What the import tells of the stretches the plan does not follow and of
// the curve records merged, in the JSON report and in the summary.
#ifndef TOOL_IMPORT_PLAN_REPORT_H_
#define TOOL_IMPORT_PLAN_REPORT_H_

#include <iosfwd>
#include <nlohmann/json.hpp>

#include "tool/import/fit.h"

namespace scenario::tool::import {

// Adds "curve_merging" and "unfollowed_stretches" to the report.
void add_plan_report(nlohmann::json& report, const plan_fit& plan);

// The same, as lines of the summary (Italian).
void print_plan_report(const plan_fit& plan, std::ostream& err);

}  // namespace scenario::tool::import

#endif  // TOOL_IMPORT_PLAN_REPORT_H_
