// The benchmark's generated line is a railway: it compiles without a fault
// and its train keeps its timetable on curves its speed allows, so the
// railway checks find nothing in it and the views time a clean line.
#include <gtest/gtest.h>

#include <cstdint>

#include "bench/synthetic_definitions.h"
#include "tool/definition_findings.h"

namespace scenario::bench {
namespace {

TEST(SyntheticDefinitions, TheGeneratedLineChecksClean) {
  for (const int32_t length : {kMinSyntheticLength, 900000}) {
    const synthetic_texts texts = synthetic_definitions(length);
    const tool::definition_check found =
        tool::check_definitions({texts.line, texts.train}, scenario_identity{"Linea_Sintetica", "9001"});
    EXPECT_FALSE(found.reported) << length;
    EXPECT_TRUE(found.faults.empty()) << length;
    for (const load_warning& w : found.warnings) ADD_FAILURE() << length << " m: line " << w.site.line << ": " << w.subject << ": " << w.detail;
    ASSERT_TRUE(found.timetable.has_value()) << length;
    EXPECT_EQ(found.timetable->sections.size(), 17u) << length;  // 20 stations, two without a time
    for (const tool::timetable_section& s : found.timetable->sections) {
      EXPECT_TRUE(s.computed()) << length;
      EXPECT_GT(s.scheduled, s.running * 1.03) << length << " m, section to " << s.to;
    }
  }
}

}  // namespace
}  // namespace scenario::bench
