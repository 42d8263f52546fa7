/*
 * Checks the curve and track helpers of the particle code with fixed inputs. CatmullRom results
 * carry an extra half so that a later cast to int rounds to the nearest value. GCurveMover is set
 * up with SetPath and then moves through its modes by SetMode and Update, raising changed at each
 * mode change. BuildTrack turns a list of points into keys and evenly spaced samples, and Sample
 * reads those samples by phase. The last test feeds extreme lengths and sample counts and expects
 * bounded output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "particles/GCurveMover.h"

TEST(ParticleCurve, CatmullRomIsRoundedForTruncation) {
  EXPECT_FLOAT_EQ(CatmullRom(0, 10, 20, 30, 0.0f), 10.5f);
  EXPECT_FLOAT_EQ(CatmullRom(0, 10, 20, 30, 1.0f), 20.5f);
  EXPECT_FLOAT_EQ(CatmullRom(0, 10, 20, 30, 0.5f), 15.5f);
}

TEST(ParticleCurve, MoverBulgesAndFinishesAfterPassingOne) {
  GCurveMover m;
  // The last argument sets the step as its reciprocal: 1 / 50 = 0.02, which matches the roughly 50
  // updates counted below.
  m.SetPath(0, 0, 100, 0, 50);
  EXPECT_FLOAT_EQ(m.step, 0.02f);
  EXPECT_NEAR(m.xs[0], 0.0f, 1e-3);
  EXPECT_FLOAT_EQ(m.ys[0], 50.0f);
  EXPECT_NEAR(m.xs[3], 100.0f, 1e-3);
  EXPECT_FLOAT_EQ(m.ys[3], -20.0f);
  EXPECT_EQ(m.mode, GCurveMover::kIdle);  // the path keeps the mode

  m.SetMode(GCurveMover::kStartRequested);
  EXPECT_EQ(m.changed, 1);
  // A start request only sets t to 1 and marks the change. The next Update switches to running and
  // resets t to 0.
  EXPECT_FLOAT_EQ(m.t, 1.0f);
  m.Update();
  EXPECT_EQ(m.mode, GCurveMover::kRunning);
  EXPECT_FLOAT_EQ(m.t, 0.0f);
  // X() at t = 0 is the start x of 0 plus the half that CatmullRom adds.
  EXPECT_FLOAT_EQ(m.X(), 0.5f);
  m.changed = 0;  // the caller has shown the start
  int updates = 0;
  // The cap of 1000 updates ends the loop even if the mover never finishes.
  while (m.mode == GCurveMover::kRunning && updates < 1000) {
    m.Update();
    ++updates;
  }
  EXPECT_EQ(m.mode, GCurveMover::kFinished);
  EXPECT_EQ(m.changed, 1);  // the end is a change of mode too
  EXPECT_GT(m.t, 1.0f);
  // Fifty steps of 0.02 sum to about 1, and the mover finishes only once t passes 1. Float sums
  // can land on either side of 1, so the count may be 50 or 51.
  EXPECT_NEAR(updates, 50, 1);
}

TEST(ParticleCurve, MoverWithoutStepsStillFinishes) {
  GCurveMover m;
  // With a step count of 0 the mover still reaches kFinished within three updates, so it does not
  // run forever.
  m.SetPath(0, 0, 10, 10, 0);
  m.SetMode(GCurveMover::kStartRequested);
  m.Update();
  m.Update();
  m.Update();
  EXPECT_EQ(m.mode, GCurveMover::kFinished);
}

TEST(ParticleTrack, TwoPointsResampleEvenlyFromTheFirst) {
  GEmitterTrack track;
  const GPointF pts[] = {{0, 0}, {100, 0}};
  // The arguments are the point count, the sample count and then the x and y scales. Ten samples
  // over a length of 100 would be 10 apart; the loop accepts gaps strictly between 10 and 14, all
  // on y = 0.
  BuildTrack(track, pts, 2, 10, 1.0f, 1.0f);
  ASSERT_EQ(track.KeyCount(), 2);
  EXPECT_EQ(track.keys[1].samples, 10);
  ASSERT_GE(track.points.size(), 9u);
  EXPECT_FLOAT_EQ(track.points[0].x, 0.0f);
  for (size_t i = 1; i < track.points.size(); ++i) {
    const float gap = track.points[i].x - track.points[i - 1].x;
    EXPECT_GT(gap, 10.0f) << i;
    EXPECT_LT(gap, 14.0f) << i;
    EXPECT_FLOAT_EQ(track.points[i].y, 0.0f);
  }
}

TEST(ParticleTrack, DuplicatesDropAndScaleIsAboutTheFirstPoint) {
  GEmitterTrack track;
  const GPointF pts[] = {{10, 10}, {10, 10}, {20, 10}, {20, 30}};
  // Scaling is taken about the first point. For x: 10 + (20 − 10) × 2 = 30. For y: 10 + (30 − 10)
  // × 0.5 = 20. The repeated (10, 10) is dropped, which leaves 3 keys.
  BuildTrack(track, pts, 4, 0, 2.0f, 0.5f);
  ASSERT_EQ(track.KeyCount(), 3);
  EXPECT_FLOAT_EQ(track.keys[1].pos.x, 30.0f);
  EXPECT_FLOAT_EQ(track.keys[2].pos.y, 20.0f);
  EXPECT_TRUE(track.points.empty());  // no samples asked for
  float x = 7, y = 7;
  // With no samples, Sample returns false and does not write its outputs.
  EXPECT_FALSE(track.Sample(0.5f, x, y));
  EXPECT_EQ(x, 7);
}

TEST(ParticleTrack, SamplingByPhase) {
  GEmitterTrack track;
  const GPointF pts[] = {{0, 0}, {50, 0}, {50, 50}};
  BuildTrack(track, pts, 3, 20, 1.0f, 1.0f);
  ASSERT_GT(track.points.size(), 2u);
  // More than two keys: the end keys carry the end segments as tangents.
  EXPECT_FLOAT_EQ(track.keys[0].out.x, 50.0f);
  EXPECT_FLOAT_EQ(track.keys[2].in.y, 50.0f);
  float x = -1, y = -1;
  ASSERT_TRUE(track.Sample(1.0f, x, y));
  EXPECT_EQ(x, track.points.back().x);
  EXPECT_EQ(y, track.points.back().y);
  ASSERT_TRUE(track.Sample(-1.0f, x, y));  // the magnitude counts
  EXPECT_EQ(y, track.points.back().y);
  ASSERT_TRUE(track.Sample(0.0f, x, y));
  EXPECT_EQ(x, 0.0f);
  x = y = 123;
  // A phase above 1 is rejected and the outputs stay as they were.
  EXPECT_FALSE(track.Sample(1.5f, x, y));
  EXPECT_EQ(x, 123);
}

TEST(ParticleTrack, HostileCountsStayBounded) {
  GEmitterTrack track;
  // Segment shares that wrap in 16 bits and a huge sample count.
  const GPointF pts[] = {{0, 0}, {1e9f, 0}, {1e9f, 1.0f}};
  // The segment lengths of 1e9 and 1 and the sample count of INT32_MAX must still yield a point
  // count under the cap, and no key may hold a negative sample count.
  BuildTrack(track, pts, 3, 2147483647, 1.0f, 1.0f);
  EXPECT_EQ(track.KeyCount(), 3);
  EXPECT_LE(track.points.size(), static_cast<size_t>(4 * kMaxTrackSamples + 8));
  for (const auto& k : track.keys) EXPECT_GE(k.samples, 0);
}
