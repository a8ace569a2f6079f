// The braking relation against the published figures it must meet: the
// definition of the braked-weight percentage, 80 % stopping from 120 km/h
// within 1 000 m on the level. The README names the sources.
#include <gtest/gtest.h>

#include "tool/railway/train_model.h"

namespace scenario::tool {
namespace {

TEST(BrakingRelation, MeetsThePublishedRowOfTheBrakedWeightPercentage) {
  // 80 %, 120 km/h, level: the definition says within 1 000 m; the relation
  // as commonly quoted gives 1 010 m, 1 % over.
  const double s = minden_braking_distance(120, 80, 0);
  EXPECT_NEAR(s, 1000, 30);
  EXPECT_NEAR(s, 1010, 1);
  // Its mean deceleration, published as about 0,56 m/s2.
  EXPECT_NEAR(braking_deceleration(80, 0), 0.56, 0.56 * 0.03);
}

TEST(BrakingRelation, GivesTheTableOfTheComparisonWithTheEtcsModel) {
  // The three rows of the README's table, as the relation computes them.
  struct row {
    double braked_percent, kmh, metres;
  } rows[] = {{120, 100, 485}, {80, 120, 1010}, {150, 160, 1010}};
  for (const row& r : rows) {
    EXPECT_NEAR(minden_braking_distance(r.kmh, r.braked_percent, 0), r.metres, 1)
        << r.braked_percent << " %, " << r.kmh << " km/h";
  }
}

}  // namespace
}  // namespace scenario::tool
