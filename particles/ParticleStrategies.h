#pragma once
// The small objects an effect is composed of: linear curves over a particle's
// life, colour tables, movements, emitter shapes and frame animation.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ColourRamps.h"

class OBitmap;
class GEmitterTrack;

// What the movements work on, per particle.
struct GParticleMotion {
  int32_t sx = 0, sy = 0;  // start point
  int32_t ex = 0, ey = 0;  // end point
  int32_t ox = 0, oy = 0;  // emit origin, copied at birth
  float angle = 270.0f;    // degrees
  float distance = 200.0f;
  float turns = 0.1f;
};

// What the emitter shapes are told about the burst being laid out.
struct GEmitContext {
  int32_t ox = 0, oy = 0;  // origin
  float phase = 0.0f;
  float phaseStep = 0.0f;
  int32_t burstIndex = 0;  // counts down
  int32_t burstSize = 0;
  const GEmitterTrack* shapeTrack = nullptr;  // the performer's, may be absent
};

// Piecewise-linear value over a 0..255 scale of the life.
class GLinearStrategy {
 public:
  // Six tune values: k1, k2 and q0..q3.
  void Set(const int32_t* t);
  // From a tune picture: k1 = picture, k2 = frame count, all values -1.
  void SetPicture(int32_t picture, int32_t frames);
  int32_t Value(int32_t age, int32_t lifetime) const;

  int32_t k[4] = {0, 64, 192, 255};
  int32_t q[4] = {0, 255, 255, 0};
};

class GColorStrategy {
 public:
  static constexpr int kTableCount = 8;
  GColorStrategy();
  void Build(int32_t r, int32_t g, int32_t b, int32_t mode);
  // One table per row of a 3-byte picture (at most 8); false when the picture
  // has no 3-byte pixels to read, and then the tables stay as they were.
  bool FromPalette(const OBitmap* picture);
  // Null when the lifetime is 0.
  const uint32_t* Table(int32_t age, int32_t lifetime) const;

  std::array<OColourRamp, kTableCount> tables{};
  int32_t mode = 1;
  int32_t tableCount = kTableCount;
};

class GSTRTG_Movement {
 public:
  virtual ~GSTRTG_Movement() = default;
  virtual void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const = 0;
};
class GSTRTG_DirectMove : public GSTRTG_Movement {
 public:
  void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const override;
};
class GSTRTG_ReversMove : public GSTRTG_Movement {
 public:
  void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const override;
};
class GSTRTG_GravityMove : public GSTRTG_Movement {
 public:
  void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const override;
};
class GSTRTG_VortexMove : public GSTRTG_Movement {
 public:
  void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const override;
};
class GSTRTG_TurbulentMove : public GSTRTG_Movement {
 public:
  void Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const override;
};

class GJetShapeStrategy {
 public:
  virtual ~GJetShapeStrategy() = default;
  virtual void Set(const int32_t* /*t*/) {}
  virtual void Sample(int32_t& /*x*/, int32_t& /*y*/, const GEmitContext& /*context*/, int32_t /*flag*/) {}
  virtual int32_t GetSpacing() const { return 1; }
};

class GJShCircle : public GJetShapeStrategy {
 public:
  // Seeded with the tick count.
  GJShCircle();
  // radius, jitter, count, start angle (degrees), unused, unused.
  void Set(const int32_t* t) override;
  void Sample(int32_t& x, int32_t& y, const GEmitContext& context, int32_t flag) override;
  int32_t GetSpacing() const override;
  // A random point of the disc of radius jitter / 2.
  void JitterPoint(int32_t& x, int32_t& y);
  void AddPoint(int32_t px, int32_t py) { points.push_back({px, py}); }

  struct Point {
    int32_t x, y;
  };
  std::vector<Point> points;
  std::vector<int32_t> unused;  // indices of points not drawn yet
  uint32_t random = 0;
  int32_t count = 1;
  int32_t radius = 0;
  int32_t jitter = 0;
  float startAngle = 0.0f;  // radians
};

class GAnimationStrategy {
 public:
  // Seeded with the tick count.
  GAnimationStrategy();
  void SetFrames(int32_t first, int32_t count);
  void SetRandom(int32_t rndX, int32_t offsetX);
  int32_t Frame(int32_t age, int32_t lifetime) const;
  // A new random pick, shared by every particle of the effect.
  void Redraw();

  int32_t frameCount = 0;
  int32_t firstFrame = 0;
  uint32_t random = 0;
  int32_t pick = 0;
  int32_t offset = 0;
  int32_t clipType = 15;
  int32_t range = 0;
};
