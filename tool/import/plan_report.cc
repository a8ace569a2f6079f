/*
 * Turns a plan fit into report output two ways: add_plan_report writes the curve-merging counts
 * and the unfollowed stretches into the JSON report, and print_plan_report writes the same as
 * summary lines to a stream. Both walk plan.unfollowed in order and take the reason from why(), so
 * the JSON "why" and the printed parenthesis carry the same text.
 */
#include "tool/import/plan_report.h"

#include <cmath>
#include <ostream>
#include <string>

#include "tool/decimal.h"
#include "tool/import/report.h"

namespace scenario::tool::import {
namespace {

// A stretch flagged too sharp gives that reason even when its deviation is also large; otherwise
// the text quotes kHeldDeviation cut to whole metres by the int cast.
std::string why(const unfollowed_stretch& s) {
  if (s.too_sharp) return "piu' stretta della classe 6";
  return "scostamento oltre " + std::to_string(static_cast<int>(kHeldDeviation)) + " m";
}


}  // namespace

void add_plan_report(nlohmann::json& report, const plan_fit& plan) {
  report["curve_merging"] = {{"records_before", plan.unmerged_curves},
                             {"records_after", plan.curves.size()},
                             {"max_m_before", tenth(plan.unmerged_across.max)},
                             {"rms_m_before", tenth(plan.unmerged_across.rms)}};
  nlohmann::json stretches = nlohmann::json::array();
  for (const unfollowed_stretch& s : plan.unfollowed) {
    // Dividing as double keeps the metres, so a start of 12345 gives 12.345 km; the radius is
    // rounded to whole metres.
    stretches.push_back({{"start_km", static_cast<double>(s.start) / 1000},
                         {"length_m", s.length},
                         {"radius_m", std::lround(s.radius)},
                         {"deviation_m", tenth(s.deviation)},
                         {"why", why(s)}});
  }
  report["unfollowed_stretches"] = stretches;
}

void print_plan_report(const plan_fit& plan, std::ostream& err) {
  // The merging line appears only when merging changed the record count; the stretch lines follow
  // regardless, none when plan.unfollowed is empty.
  if (plan.unmerged_curves != plan.curves.size()) {
    err << "curve unite: " << plan.unmerged_curves << " record prima, " << plan.curves.size()
        << " dopo (scostamento max prima " << decimal_comma(plan.unmerged_across.max, 1) << " m)\n";
  }
  for (const unfollowed_stretch& s : plan.unfollowed) {
    err << "tratto non seguito dalla pianta: " << "km " + decimal_comma(s.start / 1000.0, 3) << " per " << s.length
        << " m, raggio " << (s.radius > 0 ? decimal_comma(s.radius, 0) + " m" : std::string("rettilineo"))
        << ", scostamento " << decimal_comma(s.deviation, 1) << " m (" << why(s) << ")\n";
  }
}

}  // namespace scenario::tool::import
