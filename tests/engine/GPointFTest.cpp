// Plane geometry: turning points, crossings, point-in-shape tests, point lists.
#include <gtest/gtest.h>

#include "engine/GPointF.h"

namespace {

// SinDeg and CosDeg take degrees and wrap whole turns, so 450 gives the sine of 90. By the noted
// formula a quarter turn has c = 0 and s = 1, so (10, 0) becomes (0, −10).
TEST(GPointFTest, SinesAndTurns) {
  EXPECT_FLOAT_EQ(SinDeg(90), 1.0f);
  EXPECT_FLOAT_EQ(SinDeg(450), 1.0f);
  EXPECT_FLOAT_EQ(CosDeg(-90), 0.0f);
  EXPECT_FLOAT_EQ(CosDeg(180), -1.0f);
  EXPECT_FLOAT_EQ(SinDeg(-30), -0.5f);
  GPointF p(10, 0);
  p.Rotate(90);  // x' = x c + y s, y' = y c - x s
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, -10.0f, 1e-5f);
  GPointF q(3, 4);
  q.Rotate(0);
  EXPECT_FLOAT_EQ(q.x, 3.0f);
  EXPECT_FLOAT_EQ(q.Length(), 5.0f);
  // Cross gives 1·4 − 2·3 = −2; DotAlong is expected to give the component along the second
  // vector, the dot product 6 over its length 2.
  EXPECT_FLOAT_EQ(GPointF(1, 2).Cross(GPointF(3, 4)), -2.0f);
  EXPECT_FLOAT_EQ(GPointF(3, 4).DotAlong(GPointF(2, 0)), 3.0f);
  // (1,1) + (2,3) − (1,0) is (2,4), halved in place to (1,2).
  GPointF r = GPointF(1, 1) + GPointF(2, 3) - GPointF(1, 0);
  r /= 2;
  EXPECT_FLOAT_EQ(r.x, 1.0f);
  EXPECT_FLOAT_EQ(r.y, 2.0f);
}

TEST(GPointFTest, LineCrossings) {
  const struct {
    GPointF a1, a2, b1, b2;
    int result;
    float x, y;
  } cases[] = {
      {{0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, 2, 2},     // two slopes
      {{1, -5}, {1, 5}, {0, 2}, {4, 2}, 1, 1, 2},    // vertical and horizontal
      {{0, 3}, {6, 3}, {2, 0}, {2, 9}, 1, 2, 3},     // horizontal and vertical
      {{1, 0}, {1, 5}, {0, 0}, {2, 4}, 1, 1, 2},     // vertical and slope
      {{0, 0}, {2, 2}, {0, 1}, {2, 3}, 0, 0, 0},     // parallel
      {{3, 0}, {3, 1}, {5, 0}, {5, 1}, 0, 0, 0},     // both vertical
  };
  // out starts far from every expected point, so a crossing that never wrote it fails; parallel
  // lines, a vertical pair included, return 0 and their out is not checked.
  for (const auto& c : cases) {
    GPointF out(-99, -99);
    ASSERT_EQ(LineIntersection(c.a1, c.a2, c.b1, c.b2, out), c.result);
    if (c.result) {
      EXPECT_FLOAT_EQ(out.x, c.x);
      EXPECT_FLOAT_EQ(out.y, c.y);
    }
  }
}

TEST(GPointFTest, PointsInShapes) {
  const GPointF centre(10, 10), size(8, 4);
  // Unturned, the 8 by 4 rectangle spans x 6 to 14 and y 8 to 12; a 90° turn makes that x 8 to 12
  // and y 6 to 14, which flips both answers.
  EXPECT_EQ(PointInRotatedRect(centre, size, 0, GPointF(13, 11)), 1);
  EXPECT_EQ(PointInRotatedRect(centre, size, 0, GPointF(10, 13)), 0);
  EXPECT_EQ(PointInRotatedRect(centre, size, 90, GPointF(10, 13)), 1);
  EXPECT_EQ(PointInRotatedRect(centre, size, 90, GPointF(13, 10)), 0);
  const GPointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(PointInConvexPolygon(5, 5, square, 4), 1);
  EXPECT_EQ(PointInConvexPolygon(11, 5, square, 4), 0);
  EXPECT_EQ(PointInConvexPolygon(10, 5, square, 4), 0);  // on an edge is not strictly inside
  // A vertex count of 0 is expected to report any point as inside.
  EXPECT_EQ(PointInConvexPolygon(99, 99, square, 0), 1);
}

// AddPoint returns the new point's index, or the count when no room is left, as for the fourth
// point here.
TEST(GPointFTest, PointListKeepsItsRoomAndBounds) {
  GPointList list;
  EXPECT_EQ(list.AddPoint(1, 1), 0);  // no room yet
  ASSERT_EQ(list.SetCapacity(3), 1);
  EXPECT_EQ(list.AddPoint(2, -1), 0);
  EXPECT_EQ(list.AddPoint(-3, 5), 1);
  EXPECT_EQ(list.AddPoint(4, 0), 2);
  EXPECT_EQ(list.AddPoint(9, 9), 3);  // full: the count
  EXPECT_EQ(list.GetCount(), 3);
  // Only the three stored points count, so the rejected (9, 9) lies outside the bounds.
  list.ComputeBounds();
  EXPECT_FLOAT_EQ(list.minX, -3);
  EXPECT_FLOAT_EQ(list.maxX, 4);
  EXPECT_FLOAT_EQ(list.minY, -1);
  EXPECT_FLOAT_EQ(list.maxY, 5);
  GPointList empty;
  empty.ComputeBounds();
  EXPECT_FLOAT_EQ(empty.maxX, 0);
}

}  // namespace
