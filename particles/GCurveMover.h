#pragma once
// Smooth paths: a mover that carries a point along a four-point Catmull-Rom
// curve, and emitter tracks, smooth curves through key points resampled into
// evenly spaced points.
#include <cstddef>
#include <cstdint>
#include <vector>

struct GPointF {
  float x = 0.0f;
  float y = 0.0f;
};

// One coordinate of a four-point segment at t; the added 0.5 rounds the result
// for callers that truncate it.
float CatmullRom(float p0, float p1, float p2, float p3, float t);

class GCurveMover {
 public:
  enum Mode : int32_t { kIdle = 0, kStartRequested = 1, kFinished = 2, kRunning = 3 };

  GCurveMover() = default;

  // The path from (x1, y1) to (x2, y2) in n steps, bulging below the start and
  // above the end. The mode is kept.
  void SetPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n);
  void SetMode(int32_t mode);
  void Update();

  float X() const { return CatmullRom(xs[0], xs[1], xs[2], xs[3], t); }
  float Y() const { return CatmullRom(ys[0], ys[1], ys[2], ys[3], t); }

  int32_t changed = 0;
  int32_t mode = kIdle;
  float t = 0.0f;
  float step = 0.01f;
  float xs[4] = {0.0f, 1.0f, 2.0f, 3.0f};
  float ys[4] = {0.0f, 1.0f, 2.0f, 3.0f};
};

// A smooth curve through key points and its evenly spaced resampled points.
class GEmitterTrack {
 public:
  struct Key {
    GPointF pos;
    GPointF in;         // incoming tangent
    GPointF out;        // outgoing tangent
    int32_t samples = 0;  // of the segment that ends here; 0 for the first key
  };

  void Clear() {
    keys.clear();
    points.clear();
  }
  int KeyCount() const { return static_cast<int>(keys.size()); }

  // The resampled point at trunc((count - 1) * |phase|) into (x, y); nothing
  // changes when |phase| > 1 or there is no resampled point. True when written.
  bool Sample(float phase, float& x, float& y) const;

  std::vector<Key> keys;
  std::vector<GPointF> points;
};

// Above this many samples a hostile count would only cost time and memory.
constexpr int32_t kMaxTrackSamples = 65535;

// Builds the track through the points (scaled about the first one by sx, sy)
// with about `samples` evenly spaced points.
void BuildTrack(GEmitterTrack& track, const GPointF* points, size_t count, int32_t samples, float sx, float sy);
