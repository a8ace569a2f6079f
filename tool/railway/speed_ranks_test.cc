// The speed ranks' coefficients and the names an author gives a rank.
#include <gtest/gtest.h>

#include <cmath>

#include "tool/railway/railway_findings.h"
#include "tool/railway/speed_ranks.h"

namespace scenario::tool {
namespace {

TEST(SpeedRanks, CoefficientsGiveThePublishedSpeedsAtThreeHundredMetres) {
  struct rank_case {
    speed_rank rank;
    const char* letter;
    const char* coefficient;
    double at_300;  // km/h, the published example
  } cases[] = {
      {speed_rank::a, "A", "4,6", 80},
      {speed_rank::b, "B", "4,9", 85},
      {speed_rank::c, "C", "5,15", 89},
  };
  for (const rank_case& c : cases) {
    EXPECT_STREQ(rank_letter(c.rank), c.letter);
    EXPECT_EQ(rank_coefficient_words(c.rank), c.coefficient);
    EXPECT_EQ(rank_curve_speed(c.rank, 300), c.at_300) << c.letter;
    // The coefficient is the cant relation at 160 mm of cant with the
    // rank's lateral acceleration as cant deficiency (a * 1500 mm / g).
    const double deficiency = rank_lateral_acceleration(c.rank) * 1500 / 9.81;
    EXPECT_NEAR(rank_coefficient(c.rank), curve_speed(1, 160, deficiency), rank_coefficient(c.rank) * 0.01)
        << c.letter;
  }
}

TEST(SpeedRanks, AnAuthorNamesARankByItsLetter) {
  EXPECT_EQ(parse_speed_rank("A"), speed_rank::a);
  EXPECT_EQ(parse_speed_rank("b"), speed_rank::b);
  EXPECT_EQ(parse_speed_rank("C"), speed_rank::c);
  for (const char* bad : {"", "P", "AB", "1", " A"}) EXPECT_EQ(parse_speed_rank(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace scenario::tool
