#include <gtest/gtest.h>

#include <cstdint>

#include "app/ORect.h"

TEST(ORect, EdgeSharingRectanglesOverlap) {
  EXPECT_EQ(0, ORect::Overlaps(ORect(0, 0, 9, 9), ORect(10, 0, 19, 9)));
  EXPECT_EQ(1, ORect::Overlaps(ORect(0, 0, 10, 9), ORect(10, 0, 19, 9)));
}

TEST(ORect, IntersectLeavesOutputUntouchedWhenApart) {
  ORect out(1, 2, 3, 4);
  EXPECT_EQ(0, ORect::Intersect(out, ORect(0, 0, 9, 9), ORect(20, 0, 29, 9)));
  EXPECT_EQ(ORect(1, 2, 3, 4), out);
  EXPECT_EQ(1, ORect::Intersect(out, ORect(0, 0, 9, 9), ORect(5, -3, 29, 4)));
  EXPECT_EQ(ORect(5, 0, 9, 4), out);
}

// A size read from a damaged file may be as big as an int holds: the sum is
// taken without overflow (the sanitizer build checks) and keeps its low 16 bits.
TEST(ORectHuge, SizesAsBigAsAnIntDoNotOverflow) {
  ORect r;
  r.SetFromSize(100, -5, INT32_MAX, INT32_MAX);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(static_cast<int16_t>(int64_t{100} + INT32_MAX - 1), r.right);
  EXPECT_EQ(static_cast<int16_t>(int64_t{-5} + INT32_MAX - 1), r.bottom);
}
