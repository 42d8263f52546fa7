/*
 * Moves a point along a four-point Catmull-Rom curve, and builds emitter tracks: Hermite curves
 * through key points, resampled into roughly evenly spaced points. GCurveMover keeps four control
 * points per axis and a parameter t. SetPath places the points, SetMode arms the mover, and each
 * Update advances t by step until it passes 1, while X and Y read the curve at t. BuildTrack fills
 * a GEmitterTrack's keys and points, and Sample then picks one of those points by phase.
 */
#include "particles/GCurveMover.h"

#include <cmath>

#include "particles/ParticleMath.h"

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  // These are the uniform Catmull-Rom weights. At t = 0 the result is p1 + 0.5 and at t = 1 it is
  // p2 + 0.5, so the curve runs from p1 to p2, and p0 and p3 only shape it.
  return 0.5f * ((-t3 + 2.0f * t2 - t) * p0 + (3.0f * t3 - 5.0f * t2 + 2.0f) * p1 +
                 (-3.0f * t3 + 4.0f * t2 + t) * p2 + (t3 - t2) * p3) +
         0.5f;
}

void GCurveMover::SetPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  const double dx = static_cast<double>(static_cast<int64_t>(x2) - x1);
  const double dy = static_cast<double>(static_cast<int64_t>(y2) - y1);
  const double d = std::sqrt(dx * dx + dy * dy);
  // No steps at all would never finish; one step does.
  step = n > 0 ? 1.0f / static_cast<float>(n) : 1.0f;
  xs[1] = static_cast<float>(x1);
  ys[1] = static_cast<float>(y1);
  xs[2] = static_cast<float>(x2);
  ys[2] = static_cast<float>(y2);
  // cos 90° is near 0 and sin 90° is 1, so xs[0] stays about x1 while ys[0] lies half the distance
  // lower. Likewise xs[3] stays about x2 while ys[3] lies a fifth of the distance higher. From (0,
  // 0) to (300, 400): d = 500, ys[0] = 250, ys[3] = 300.
  const double r0 = std::trunc(d * 0.5);
  xs[0] = static_cast<float>(x1 + std::cos(90.0 * kDegToRad) * r0);
  ys[0] = static_cast<float>(y1 + std::sin(90.0 * kDegToRad) * r0);
  const double r3 = std::trunc(d / 5.0);
  xs[3] = static_cast<float>(x2 + std::cos(270.0 * kDegToRad) * r3);
  ys[3] = static_cast<float>(y2 + std::sin(270.0 * kDegToRad) * r3);
}

void GCurveMover::SetMode(int32_t value) {
  if (value == mode) return;
  mode = value;
  changed = 1;
  // Requesting a start or a finish puts t at 1, so X and Y give the end point until an Update
  // starts the run at t = 0.
  if (value == kStartRequested || value == kFinished) t = 1.0f;
}

// Every change of mode raises the changed flag, the end of a run included:
// whoever shows the moved thing hides it by that flag.
void GCurveMover::Update() {
  if (mode == kStartRequested) {
    t = 0.0f;
    mode = kRunning;
    changed = 1;
  } else if (mode == kRunning) {
    // With n = 4 (step 0.25), t goes 0, 0.25, 0.5, 0.75, 1.0 and then 1.25. The mode therefore
    // turns finished on the sixth Update, counting the one that started the run.
    t += step;
    if (t > 1.0f) {
      mode = kFinished;
      changed = 1;
    }
  }
}

bool GEmitterTrack::Sample(float phase, float& x, float& y) const {
  const float a = std::fabs(phase);
  // The negated test also rejects a NaN phase.
  if (!(a <= 1.0f) || points.empty()) return false;
  size_t index = static_cast<size_t>(static_cast<float>(points.size() - 1) * a);
  // This keeps the index in range if float rounding of a large count lands it at or past the end.
  if (index >= points.size()) index = points.size() - 1;
  x = points[index].x;
  y = points[index].y;
  return true;
}

namespace {

float Length(const GPointF& d) { return std::sqrt(d.x * d.x + d.y * d.y); }

}  // namespace

void BuildTrack(GEmitterTrack& track, const GPointF* points, size_t count, int32_t samples, float sx, float sy) {
  track.Clear();
  if (!points || count == 0) return;
  std::vector<GPointF> p;
  p.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Consecutive duplicates are dropped so that no segment has zero length; p always keeps the
    // first point.
    if (!p.empty() && p.back().x == points[i].x && p.back().y == points[i].y) continue;
    p.push_back(points[i]);
  }
  const GPointF first = p[0];
  for (GPointF& q : p) {
    q.x = (q.x - first.x) * sx + first.x;
    q.y = (q.y - first.y) * sy + first.y;
  }
  // segments is 0 when every point was the same, and then total stays 0.
  const size_t segments = p.size() - 1;
  std::vector<GPointF> d(segments);
  float total = 0.0f;
  for (size_t i = 0; i < segments; ++i) {
    d[i] = {p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
    total += Length(d[i]);
  }
  if (samples > kMaxTrackSamples) samples = kMaxTrackSamples;
  track.keys.resize(p.size());
  for (size_t i = 0; i < p.size(); ++i) track.keys[i].pos = p[i];
  for (size_t i = 0; i < segments; ++i) {
    int32_t n = 0;
    if (total > 0.0f && samples > 0) {
      // Each segment gets samples in proportion to its length: lengths 30 and 10 with 40 samples
      // give 30 and 10.
      const float share = Length(d[i]) * static_cast<float>(samples) / total;
      n = static_cast<int16_t>(SatTrunc(share));
    }
    // A count that wrapped below 0 would walk backwards forever.
    if (n <= 0) n = 1;
    track.keys[i + 1].samples = n;
  }
  if (samples <= 0) return;
  // Only the end keys get tangents, each along its own segment. Inner keys, and both keys of a
  // two-point track, keep zero tangents, so the curve passes them with zero velocity.
  if (p.size() > 2) {
    const size_t last = p.size() - 1;
    track.keys[0].in = track.keys[0].out = d[0];
    track.keys[last].in = track.keys[last].out = d[last - 1];
  }
  // A candidate is kept once it lies farther than spacing from the last kept point. Each segment
  // is evaluated at 4 times its sample count plus 1 values of u, giving about four candidates per
  // wanted point.
  const float spacing = total / static_cast<float>(samples);
  track.points.push_back(p[0]);
  GPointF lastOut = p[0];
  for (size_t s = 0; s < segments; ++s) {
    const GEmitterTrack::Key& k0 = track.keys[s];
    const GEmitterTrack::Key& k1 = track.keys[s + 1];
    const int32_t steps = 4 * k1.samples;
    for (int32_t i = 0; i <= steps; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(steps);
      const float u2 = u * u;
      const float u3 = u2 * u;
      const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
      const float h10 = u3 - 2.0f * u2 + u;
      const float h01 = -2.0f * u3 + 3.0f * u2;
      const float h11 = u3 - u2;
      const GPointF c{h00 * k0.pos.x + h01 * k1.pos.x + h10 * k0.out.x + h11 * k1.in.x,
                      h00 * k0.pos.y + h01 * k1.pos.y + h10 * k0.out.y + h11 * k1.in.y};
      if (Length({c.x - lastOut.x, c.y - lastOut.y}) > spacing) {
        track.points.push_back(c);
        lastOut = c;
      }
    }
  }
}
