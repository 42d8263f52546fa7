/*
 * Pins the degree-indexed sine table, scaled by 256, and the 16.16 sine and cosine helpers against
 * fixed values and the true sine. It also pins the 8.8 fixed-point helpers for whole and fraction
 * parts, negation, point scaling and rotation, and the fixed and integer square roots.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/OFixed.h"
#include "engine/OSinTable.h"

TEST(SinTable, SampledValuesEvery30Degrees) {
  // Symmetric angles can differ by one, such as 128 at 30 degrees against 127 at 150 degrees, so
  // each entry is checked on its own.
  const int want8[12] = {0, 128, 221, 256, 221, 127, 0, -128, -221, -256, -221, -127};
  const int want16[12] = {0, 32767, 56755, 65536, 56755, 32767, 0, -32767, -56755, -65536, -56755, -32768};
  const OSinTable table;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(table.Sin(i * 30), want8[i]) << i * 30;
    EXPECT_EQ(SinFixed16(i * 30), want16[i]) << i * 30;
  }
}

TEST(SinTable, LookupsWrapAndMirror) {
  const OSinTable& t = OSinTable::Shared();
  EXPECT_EQ(t.Cos(0), 256);
  // 390 wraps to 30.
  EXPECT_EQ(t.Sin(390), 128);
  EXPECT_EQ(t.Sin(-30), t.Sin(30));
  EXPECT_EQ(t.Cos(270), t.Sin(0));
  EXPECT_EQ(CosFixed16(0), 65536);
  EXPECT_EQ(CosFixed16(90), 0);
  EXPECT_EQ(SinFixed16(-90), -65536);  // negative angles wrap to the true sine
  // The largest int must wrap like its remainder, without overflow.
  EXPECT_EQ(t.Sin(2147483647), t.Sin(2147483647 % 360));
}

TEST(SinTable, EveryEntryIsTheCutSine) {
  for (int d = 0; d < 360; ++d) {
    // Each entry may differ from the true sine by just over one unit.
    EXPECT_NEAR(OSinTable::Shared().Sin(d), 256 * std::sin(d * M_PI / 180), 1.001) << d;
    EXPECT_NEAR(kSinTable16[d], 65536 * std::sin(d * M_PI / 180), 1.001) << d;
  }
}

TEST(Fixed, WholeFractionAndPointOps) {
  EXPECT_EQ(FixedWhole(-1), -1);
  // 51584 = 201 * 256 + 128. FixedWhole(-1) = -1 shows the whole part rounds down, not toward
  // zero.
  EXPECT_EQ(FixedWhole(51584), 201);
  EXPECT_EQ(FixedFrac(51584), 128);
  EXPECT_EQ(FixedNeg(256), -256);
  OPoint p;
  SetPoint(p, 512, -256);
  OPoint q;
  CopyPoint(q, p);
  EXPECT_EQ(q.x, 512);
  EXPECT_EQ(q.y, -256);
  // 128 is one half in 8.8, so the point is halved.
  const OPoint s = ScalePoint(128, p);
  EXPECT_EQ(s.x, 256);
  EXPECT_EQ(s.y, -128);
}

TEST(Fixed, RotatePoint) {
  struct Case {
    OPoint in;
    int angle;
    OPoint out;
  } cases[] = {
      {{256, 0}, 0, {256, 0}},
      {{256, 0}, 90, {0, -256}},
      {{0, 256}, 90, {256, 0}},
      {{256, 0}, 180, {-256, 0}},
      {{512, 0}, 30, {442, -256}},
  };
  for (const Case& c : cases) {
    OPoint p = c.in;
    RotatePoint(p, c.angle);
    EXPECT_EQ(p.x, c.out.x) << c.angle;
    EXPECT_EQ(p.y, c.out.y) << c.angle;
  }
}

TEST(Fixed, SquareRoots) {
  struct Case {
    int32_t v;
    int32_t root;
  } fixed[] = {{0, 0}, {-5, 0}, {1, 16}, {256, 256}, {1024, 512}, {65536, 4096}, {4 * 65536, 8192}};
  for (const Case& c : fixed) EXPECT_EQ(FixedSqrt(c.v), c.root) << c.v;
  EXPECT_EQ(FixedSqrtRounded(65536), 4096);
  // 25700 is about 100.39, whose root of about 10.02 rounds to 10.0, or 2560.
  EXPECT_EQ(FixedSqrtRounded(100 * 256 + 100), 10 * 256);
  EXPECT_EQ(FixedSqrtRounded(64), 0);  // rounds to zero, no division by zero
  EXPECT_EQ(FixedSqrtRounded(127), 0);
  EXPECT_EQ(IntSqrt(0), 0u);
  EXPECT_EQ(IntSqrt(1), 1u);
  EXPECT_EQ(IntSqrt(65536), 256u);
  // IntSqrt may be off by at most one from the true root.
  for (uint32_t v : {2u, 1000u, 40000u, 123456789u}) EXPECT_NEAR(IntSqrt(v), std::sqrt(static_cast<double>(v)), 1.0) << v;
}
