#include <gtest/gtest.h>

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
