/*
 * Runs the per-particle strategies directly on fixed numbers. The linear strategy maps age within
 * a life to a value through its keys. The movement strategies move a point between the motion's
 * start, end and origin by a factor t. The circle shape places burst members on a ring, at shape
 * points or along a shape track, with bounded jitter. The colour strategy builds ramp tables from
 * colours or a palette picture, and the animation strategy picks a frame from the life or at
 * random. Extreme inputs are fed in to check that the calls still return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "engine/ColourRamps.h"
#include "engine/OBitmap.h"
#include "particles/GCurveMover.h"
#include "particles/ParticleStrategies.h"

TEST(ParticleLinear, DefaultKeysRiseHoldAndFall) {
  GLinearStrategy s;
  const struct {
    int age, life, want;
  } cases[] = {{0, 100, 0},    {10, 100, 99},  {25, 100, 251}, {26, 100, 255}, {50, 100, 255},
               {75, 100, 255}, {90, 100, 106}, {100, 100, 0},  {101, 100, 0}};
  // With the default keys the value rises from 0 to 255 by age 26 of 100, holds, falls back to 106
  // at 90, and is 0 at and past the end of life.
  for (const auto& c : cases) EXPECT_EQ(s.Value(c.age, c.life), c.want) << c.age;
}

TEST(ParticleLinear, TuneAndEqualKeys) {
  GLinearStrategy s;
  const int32_t tune[6] = {0, 0, 7, 8, 9, 10};
  s.Set(tune);
  EXPECT_EQ(s.k[0], 0);
  EXPECT_EQ(s.k[3], 255);
  // The first two tune values are equal, so the value equals the age: 0 and 10.
  EXPECT_EQ(s.Value(0, 10), 0);  // equal keys give the age itself
  EXPECT_EQ(s.Value(10, 10), 10);
  s.SetPicture(40, 3);
  EXPECT_EQ(s.k[1], 40);
  EXPECT_EQ(s.q[2], -1);
}

TEST(ParticleLinear, NoLifeAndExtremeValuesAreSafe) {
  GLinearStrategy s;
  // A life of 0 gives 0 instead of dividing by zero.
  EXPECT_EQ(s.Value(0, 0), 0);
  const int32_t tune[6] = {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
  // These calls only need to return; their results are not checked.
  s.Set(tune);
  (void)s.Value(INT32_MAX - 1, INT32_MAX);
  (void)s.Value(5, 9);
}

TEST(ParticleMovement, DirectReverseGravityVortexTurbulent) {
  GParticleMotion m;
  m.sx = 0;
  m.sy = 0;
  m.ex = 100;
  m.ey = 50;
  int16_t x = 0, y = 0;
  // Direct movement goes from start to end, so t = 0.5 gives half of (100, 50). Reverse movement
  // goes from end to start, so t = 0 gives the end point.
  GSTRTG_DirectMove().Move(m, x, y, 0.5f);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);
  GSTRTG_ReversMove().Move(m, x, y, 0.5f);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);
  GSTRTG_ReversMove().Move(m, x, y, 0.0f);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);

  x = 10, y = 10;
  // Gravity leaves x alone and lifts y by 200 × t: 200 at t = 1 and 50 at t = 0.25.
  GSTRTG_GravityMove().Move(m, x, y, 1.0f);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10 - 200);  // straight up by the whole distance
  x = 10, y = 10;
  GSTRTG_GravityMove().Move(m, x, y, 0.25f);
  EXPECT_EQ(y, 10 - 50);

  // A tenth of a turn at t = 1 is 36 degrees around the origin.
  m.ox = 0;
  m.oy = 0;
  x = 100, y = 0;
  GSTRTG_VortexMove().Move(m, x, y, 1.0f);
  const double a = 36.0 * 0.017453292519444445;
  EXPECT_EQ(x, static_cast<int16_t>(std::cos(a) * 100));
  EXPECT_EQ(y, static_cast<int16_t>(-std::sin(a) * 100));

  m.sx = 5;
  m.sy = 5;
  x = 8, y = 9;  // 5 from the start point
  // (8, 9) lies 5 from (5, 5), since 3, 4, 5 is a right triangle. At t = 0 the point is put 5
  // along x from the start, at (10, 5).
  GSTRTG_TurbulentMove().Move(m, x, y, 0.0f);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 5);
}

TEST(ParticleMovement, FarPointsWrapInsteadOfOverflowing) {
  GParticleMotion m;
  m.sx = INT32_MIN;
  m.ex = INT32_MAX;
  int16_t x = 0, y = 0;
  // The start and end span the whole int32 range, so any difference overflows int32. These calls
  // only need to return.
  GSTRTG_DirectMove().Move(m, x, y, 0.75f);
  GSTRTG_ReversMove().Move(m, x, y, 0.25f);
  GSTRTG_TurbulentMove().Move(m, x, y, 0.5f);
  SUCCEED();
}

TEST(ParticleCircle, FourOnARingTheLastAtTheStartAngle) {
  GJShCircle c;
  const int32_t tune[6] = {10, 0, 4, 0, 0, 0};
  c.Set(tune);
  GEmitContext ctx;
  ctx.ox = 100;
  ctx.oy = 200;
  ctx.burstSize = 4;
  // With radius 10 and 4 members, index i sits at i × 90 degrees around (100, 200), and y grows
  // with the angle.
  const std::pair<int, int> want[4] = {{110, 200}, {100, 210}, {90, 200}, {100, 190}};
  for (int i = 3; i >= 0; --i) {
    ctx.burstIndex = i;
    int32_t x = 0, y = 0;
    c.Sample(x, y, ctx, 0);
    EXPECT_EQ(x, want[i].first) << i;
    EXPECT_EQ(y, want[i].second) << i;
  }
  // The spacing is the integer quotient 3141 / 400 = 7.
  EXPECT_EQ(c.GetSpacing(), 3141 / 400);
}

TEST(ParticleCircle, CountAngleAndJitter) {
  GJShCircle c;
  const int32_t tune[6] = {0, 0, -5, -90, 0, 0};
  c.Set(tune);
  // A negative count becomes 1 and an angle of −90 becomes 0.
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.startAngle, 0.0f);
  GEmitContext ctx;
  ctx.ox = 3;
  ctx.oy = 4;
  ctx.burstSize = 1;
  int32_t x = 0, y = 0;
  c.Sample(x, y, ctx, 0);  // no radius, no jitter: the origin
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  ctx.burstSize = 0;
  x = y = 77;
  c.Sample(x, y, ctx, 0);  // an empty burst places nothing
  EXPECT_EQ(x, 77);

  c.random = 12345;
  for (int32_t jitter : {1, 2, 9, 40, 1000000, INT32_MAX, -8}) {
    c.jitter = jitter;
    // The jitter radius is jitter / 2 clamped to 0..16383. For example, INT32_MAX gives 16383 and
    // −8 gives 0, so every point must stay on or inside that circle.
    const int32_t r = jitter / 2 > 16383 ? 16383 : (jitter / 2 < 0 ? 0 : jitter / 2);
    for (int i = 0; i < 50; ++i) {
      c.JitterPoint(x, y);
      EXPECT_LE(static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y, static_cast<int64_t>(r) * r);
    }
  }
}

TEST(ParticleCircle, ShapePointsAreDrawnWithoutRepetition) {
  GJShCircle c;
  for (int i = 0; i < 5; ++i) c.AddPoint(i, 10 * i);
  GEmitContext ctx;
  ctx.burstSize = 5;
  std::set<int> seen;
  // In each round of 5 samples, every added point is used once before any repeats.
  for (int round = 0; round < 2; ++round) {
    seen.clear();
    for (int i = 0; i < 5; ++i) {
      int32_t x = 0, y = 0;
      c.Sample(x, y, ctx, 0);
      EXPECT_EQ(y, 10 * x);
      seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 5u);
  }
}

TEST(ParticleCircle, EndShapeFollowsTheShapeTrack) {
  GJShCircle c;
  GEmitterTrack track;
  const GPointF pts[] = {{0, 0}, {100, 0}};
  BuildTrack(track, pts, 2, 10, 1.0f, 1.0f);
  GEmitContext ctx;
  ctx.ox = 1000;
  ctx.burstSize = 2;
  ctx.burstIndex = 0;
  ctx.shapeTrack = &track;
  int32_t x = 0, y = 0;
  // A last argument of 1 places the end shape. Index 0 of 2 takes the track's first point, which
  // is 0 here.
  c.Sample(x, y, ctx, 1);
  EXPECT_EQ(x, 1000);
  ctx.burstIndex = 1;  // halfway along the track
  c.Sample(x, y, ctx, 1);
  // Index 1 of 2 takes the middle sample, (size − 1) / 2.
  EXPECT_EQ(x, 1000 + static_cast<int32_t>(track.points[(track.points.size() - 1) / 2].x));
  c.Sample(x, y, ctx, 0);  // the begin shape ignores the track
  EXPECT_EQ(x, 1000);
}

TEST(ParticleColour, TablesByLifeAndByMode) {
  GColorStrategy s;
  OColourRamp lum;
  BuildLuminanceRamp(0x0A0B0C, lum);
  EXPECT_EQ(s.tables[0], lum);
  // A life of 0 gives no table.
  EXPECT_EQ(s.Table(0, 0), nullptr);
  EXPECT_EQ(s.Table(3, 20), s.tables[7].data());
  EXPECT_EQ(s.Table(19, 20), s.tables[7].data());
  EXPECT_EQ(s.Table(3, 7), s.tables[3].data());
  EXPECT_EQ(s.Table(0, 1), s.tables[0].data());

  s.Build(0, 0, 0, 0);
  EXPECT_EQ(s.mode, 0);
  const uint32_t colours[8] = {0xFE, 0xFE00, 0xFEFE, 0xFE0000, 0xFE00FE, 0xFEFE00, 0xFEFEFE, 0xFE000000u};
  // Build(0, 0, 0, 0) sets mode 0 and fills the eight tables with tint ramps of these eight
  // colours.
  for (int i = 0; i < 8; ++i) {
    OColourRamp tint;
    BuildTintRamp(colours[i], tint);
    EXPECT_EQ(s.tables[i], tint) << i;
  }
  s.Build(0x1FF, 0, 0, 0x1FF);  // bytes only: mode -1 counts as set
  EXPECT_EQ(s.mode, -1);
  BuildLuminanceRamp(0xFF0000, lum);
  // The same colour passed in both masks is used only by its low bytes, so table 5 becomes the
  // luminance ramp of 0xFF0000.
  EXPECT_EQ(s.tables[5], lum);
}

TEST(ParticleColour, PaletteRowsBecomeTables) {
  GColorStrategy s;
  std::unique_ptr<OBitmap> wide(CreateBitmap(256, 2, 0, 0));
  ASSERT_TRUE(wide);
  uint8_t* bits = wide->GetBits();
  for (int c = 0; c < 256; ++c) {
    bits[c * 3 + 0] = static_cast<uint8_t>(c);  // blue
    bits[c * 3 + 1] = 0x11;
    bits[c * 3 + 2] = 0x81;  // red
  }
  ASSERT_TRUE(s.FromPalette(wide.get()));
  EXPECT_EQ(s.tableCount, 2);
  // Each of the 2 rows becomes a table with the low bit of every byte cleared: 0x81 → 0x80, 0x11 →
  // 0x10, and blue 5 → 4. Table 2 stays 0.
  EXPECT_EQ(s.tables[0][5], 0x801004u);  // lowest bit of every byte cleared
  EXPECT_EQ(s.tables[0][255], 0x8010FEu);
  EXPECT_EQ(s.tables[2][0], 0u);

  std::unique_ptr<OBitmap> narrow(CreateBitmap(3, 1, 0, 0));
  narrow->GetBits()[0] = 0x40;
  narrow->GetBits()[1] = 0x20;
  narrow->GetBits()[2] = 0x10;
  ASSERT_TRUE(s.FromPalette(narrow.get()));
  OColourRamp lum;
  // The narrow palette's pixel bytes 0x40, 0x20, 0x10 are blue, green, red, which gives 0x102040.
  BuildLuminanceRamp(0x102040, lum);
  for (uint32_t& c : lum) c &= ~0x01010101u;
  EXPECT_EQ(s.tables[0], lum);
  EXPECT_EQ(s.tableCount, 1);

  std::unique_ptr<OBitmap> indexed(CreateBitmap(4, 4, 0, kKindIndexed));
  // An indexed picture or null is refused.
  EXPECT_FALSE(s.FromPalette(indexed.get()));
  EXPECT_FALSE(s.FromPalette(nullptr));
}

TEST(ParticleAnimation, FramesOverLifeOrRandomPick) {
  GAnimationStrategy a;
  a.SetFrames(100, 10);
  EXPECT_EQ(a.Frame(0, 20), 100);
  // Age 10 of 20 is half of the life, so the frame is 5 past the first of 10 frames.
  EXPECT_EQ(a.Frame(10, 20), 105);
  // Once age reaches the life, or when the life is 0, the frame is first + offset + pick, all 0
  // here.
  EXPECT_EQ(a.Frame(20, 20), 100);  // the life is over: the pick
  EXPECT_EQ(a.Frame(3, 0), 100);
  a.SetRandom(4, 7);
  // SetRandom(4, 7) sets the range to 4 − 1 = 3 and the offset to 7.
  EXPECT_EQ(a.range, 3);
  a.random = 0;
  a.Redraw();  // the step from state 0 gives 0, the next 21468
  EXPECT_EQ(a.pick, 0);
  a.Redraw();
  EXPECT_EQ(a.pick, 21468 % 4);
  EXPECT_EQ(a.Frame(10, 20), 100 + 7 + 21468 % 4);
  a.SetRandom(INT32_MIN, 0);
  // INT32_MIN gives a range of 0. INT32_MAX still has to give a pick that is not negative.
  EXPECT_EQ(a.range, 0);
  a.SetRandom(INT32_MAX, 0);
  a.Redraw();
  EXPECT_GE(a.pick, 0);
}
