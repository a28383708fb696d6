// The row pool with workers that take several rows at a time: every row is
// computed once, into its own place, with its own fault position, and the
// drawing loop gets the rows in order; the last claim may hold fewer rows.
#include <atomic>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "draw/rowpool.h"

namespace {

TEST(RowPoolTest, ClaimsOfSeveralRowsGiveEachRowOnce) {
  constexpr int kWidth = 5;
  for (const int rows : {1, 7, 12, 31})
    for (const int perClaim : {1, 2, 3, 4}) {
      SCOPED_TRACE("rows " + std::to_string(rows) + ", " + std::to_string(perClaim) + " per claim");
      std::vector<std::atomic<int>> computed(static_cast<std::size_t>(rows));
      std::atomic<int> longestClaim{0};
      {
        RowStream stream(
            rows, kWidth,
            [&](int row, int count, int32_t *out, int *faultAt) {
              int longest = longestClaim.load();
              while (count > longest && !longestClaim.compare_exchange_weak(longest, count)) {
              }
              for (int k = 0; k < count; ++k) {
                computed[static_cast<std::size_t>(row + k)].fetch_add(1);
                for (int c = 0; c < kWidth; ++c)
                  out[k * kWidth + c] = 100 * (row + k) + c;
                faultAt[k] = (row + k) % 3 == 0 ? -1 : (row + k) % kWidth;
              }
            },
            perClaim);
        for (int row = 0; row < rows; ++row) {
          int faultAt = -9;
          const int32_t *got = stream.Row(row, &faultAt);
          for (int c = 0; c < kWidth; ++c)
            ASSERT_EQ(got[c], 100 * row + c) << "row " << row;
          EXPECT_EQ(faultAt, row % 3 == 0 ? -1 : row % kWidth);
        }
      }
      for (int row = 0; row < rows; ++row)
        EXPECT_EQ(computed[static_cast<std::size_t>(row)].load(), 1) << "row " << row;
      EXPECT_LE(longestClaim.load(), perClaim);
    }
}

} // namespace
