// The history of drawn parameter blocks.
#include "core/model/history.h"
#include "core/model/prmfile.h"
#include "core_test_support.h"

namespace {

using History = coretest::Defaults;

TEST_F(History, FillStartsWithTwentyCopies) {
  Hist(1);
  for (const ParamBlock &entry : HPar)
    EXPECT_EQ(ToImage(entry), ToImage(Par));
}

// Entry 0 holds drawing 25 and entry 19 drawing 6; drawings 1 to 5 and the copies from the fill
// have dropped off the end.
TEST_F(History, PushKeepsTheLastTwentyNewestFirst) {
  Hist(1);
  for (int drawing = 1; drawing <= 25; ++drawing) {
    Par.Rec[0].C = drawing;
    Hist(0);
  }
  for (int k = 0; k < kHistorySize; ++k)
    EXPECT_EQ(HPar[k].Rec[0].C, 25 - k) << "entry " << k;
}

TEST_F(History, OtherModesDoNothing) {
  Hist(1);
  // A push would show 42 in entry 0, a refill in entry 19 too.
  Par.Rec[0].C = 42;
  Hist(2);
  Hist(-1);
  EXPECT_EQ(HPar[0].Rec[0].C, -0.7);
  EXPECT_EQ(HPar[19].Rec[0].C, -0.7);
}

} // namespace
