/*
 * Implements the parts an effect is built from: piecewise-linear curves over a particle's life,
 * colour tables built from a colour or read from a palette picture, five movements that place a
 * particle at life fraction t, the circle emitter shape, and frame animation. Every integer result
 * passes through SatTrunc or Wrap32, so hostile values saturate or wrap instead of being
 * undefined. Random choices use RandomStep on a state held by each object, seeded from the tick
 * count.
 */
#include "particles/ParticleStrategies.h"

#include <algorithm>
#include <cmath>

#include "engine/OBitmap.h"
#include "particles/GCurveMover.h"
#include "particles/ParticleMath.h"
#include "platform/Platform.h"

namespace {

// Keeps the lowest bit of every byte clear, as the tint blends expect.
constexpr uint32_t kLowBits = 0x01010101u;

// Wraps to 32 bits, then keeps the low 16 bits as two's complement, so 70000 becomes 4464.
int16_t To16(int64_t v) { return static_cast<int16_t>(Wrap32(v)); }

}  // namespace

// --- linear ---

void GLinearStrategy::Set(const int32_t* t) {
  // The knots become 0, t[0], t[1], 255 on the 0..255 life scale, with one value per knot taken
  // from t[2..5].
  k[0] = 0;
  k[1] = t[0];
  k[2] = t[1];
  k[3] = 255;
  for (int i = 0; i < 4; ++i) q[i] = t[2 + i];
}

// The knot slots carry the picture and frame count here, so every segment with a non-zero span
// yields -1.
void GLinearStrategy::SetPicture(int32_t picture, int32_t frames) {
  k[0] = 0;
  k[1] = picture;
  k[2] = frames;
  k[3] = 255;
  for (int32_t& v : q) v = -1;
}

int32_t GLinearStrategy::Value(int32_t age, int32_t lifetime) const {
  if (age > lifetime) return 0;
  // Nothing can be placed on a life of no length.
  if (lifetime == 0) return 0;
  // Position on the 0..255 scale: age 10 of 60 gives p = 42, and with the default knots segment 0
  // gives 0 + 255 * 42 / 64 = 167.
  const int64_t p = static_cast<int64_t>(age) * 255 / lifetime;
  for (int i = 0; i < 3; ++i) {
    const int64_t span = static_cast<int64_t>(k[i + 1]) - k[i];
    if (p - k[i] <= span) {
      if (span == 0) return age;
      const int64_t dq = static_cast<int64_t>(q[i + 1]) - q[i];
      // The product of two 33-bit differences still fits in 64 bits.
      return Wrap32(q[i] + dq * (p - k[i]) / span);
    }
  }
  // Reached only when p lies past every knot, as with knots that do not ascend.
  return age;
}

// --- colour ---

GColorStrategy::GColorStrategy() { Build(10, 11, 12, 1); }

void GColorStrategy::Build(int32_t r, int32_t g, int32_t b, int32_t modeValue) {
  // Packed as 0xRRGGBB; the tint path below does not use it.
  const uint32_t colour = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
                          static_cast<uint32_t>(b & 0xFF);
  // Only the low byte of the mode counts, so 256 selects the tint path and 128 does not.
  mode = static_cast<int8_t>(modeValue & 0xFF);
  for (int i = 0; i < kTableCount; ++i) {
    tables[i].fill(0);
    if (mode != 0) {
      BuildLuminanceRamp(colour, tables[i]);
    } else {
      uint32_t c = 0;
      // Table i is tinted by a mask from the bits of i + 1: table 0 gets 0xFF, table 2 gets
      // 0xFFFF, table 7 gets 0xFF000000.
      for (int j = 0; j < 4; ++j)
        if ((i + 1) & (1 << j)) c |= 0xFFu << (8 * j);
      BuildTintRamp(c & ~kLowBits, tables[i]);
    }
  }
}

bool GColorStrategy::FromPalette(const OBitmap* picture) {
  if (!picture || picture->GetPixelSize() != 3 || !picture->GetBits()) return false;
  const int w = static_cast<uint16_t>(picture->width);
  const int h = static_cast<uint16_t>(picture->height);
  const int pitch = picture->GetPitch();
  const OBitmapPlane* plane = picture->pixelPlane;
  // A plane of known size must hold every row that is read.
  const int count = std::min(h, kTableCount);
  // The last row read starts at (count - 1) * pitch and needs w * 3 bytes: 8 rows of 256 pixels at
  // pitch 768 need 6144 bytes. A size of 0 skips the check.
  if (count > 0 && w > 0 && plane && plane->size != 0 &&
      plane->size < static_cast<size_t>(count - 1) * static_cast<size_t>(pitch) + static_cast<size_t>(w) * 3)
    return false;
  // Set only once the size check has passed, so a refused picture changes nothing.
  tableCount = count;
  const uint8_t* bits = picture->GetBits();
  for (int i = 0; i < kTableCount; ++i) {
    OColourRamp& table = tables[i];
    table.fill(0);
    // Rows past the picture's height leave their tables zeroed.
    if (i >= count || w == 0) continue;
    const uint8_t* row = bits + static_cast<size_t>(i) * static_cast<size_t>(pitch);
    auto pixel = [row](int col) {
      const uint8_t* p = row + col * 3;
      // Pixel bytes are stored blue, green, red and packed as 0xRRGGBB.
      return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    };
    // A row 256 wide is taken as a whole ramp; any other width seeds a ramp from its first pixel.
    if (w == 256) {
      for (int c = 0; c < 256; ++c) table[c] = pixel(c);
    } else if (mode != 0) {
      BuildLuminanceRamp(pixel(0), table);
    } else {
      BuildTintRamp(pixel(0), table);
    }
    for (uint32_t& c : table) c &= ~kLowBits;
  }
  return true;
}

const uint32_t* GColorStrategy::Table(int32_t age, int32_t lifetime) const {
  if (lifetime == 0) return nullptr;
  // Only lifetimes below 8 pick a table by age: age 3 of 5 gives 21 / 5 = table 4. Otherwise, and
  // past the end of life, the last table is used.
  if (age < lifetime && lifetime < 8) {
    const int64_t i = static_cast<int64_t>(age) * 7 / lifetime;
    if (i >= 0 && i < kTableCount) return tables[static_cast<size_t>(i)].data();
  }
  return tables[kTableCount - 1].data();
}

// --- movements ---

void GSTRTG_DirectMove::Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const {
  // Interpolates from start to end, with the difference taken in 64 bits: sx 0, ex 100, t 0.25
  // gives 25.
  x = To16(SatTrunc(static_cast<double>(static_cast<int64_t>(m.ex) - m.sx) * t + m.sx));
  y = To16(SatTrunc(static_cast<double>(static_cast<int64_t>(m.ey) - m.sy) * t + m.sy));
}

void GSTRTG_ReversMove::Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const {
  // Runs from the end back to the start: sx 0, ex 100, t 0.25 gives 75.
  x = To16(SatTrunc(m.ex - static_cast<double>(static_cast<int64_t>(m.ex) - m.sx) * t));
  y = To16(SatTrunc(m.ey - static_cast<double>(static_cast<int64_t>(m.ey) - m.sy) * t));
}

// Adds to the current point rather than replacing it; at the default 270 degrees and distance 200,
// t 0.5 moves y by -100.
void GSTRTG_GravityMove::Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const {
  const double d = static_cast<double>(m.distance * t);
  const double a = m.angle * kDegToRad;
  x = To16(static_cast<int64_t>(x) + SatTrunc(std::cos(a) * d));
  y = To16(static_cast<int64_t>(y) + SatTrunc(std::sin(a) * d));
}

void GSTRTG_VortexMove::Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const {
  const double a = static_cast<double>(m.turns * 360.0f * t) * kDegToRad;
  const double dx = static_cast<double>(static_cast<int64_t>(x) - m.ox);
  const double dy = static_cast<double>(static_cast<int64_t>(y) - m.oy);
  const double c = std::cos(a), s = std::sin(a);
  x = To16(static_cast<int64_t>(SatTrunc(c * dx + s * dy)) + m.ox);
  y = To16(static_cast<int64_t>(SatTrunc(c * dy - s * dx)) + m.oy);
}

// Keeps the point's distance from the start point but sets its angle outright to turns * 360 * t
// degrees.
void GSTRTG_TurbulentMove::Move(const GParticleMotion& m, int16_t& x, int16_t& y, float t) const {
  const double dx = static_cast<double>(static_cast<int64_t>(x) - m.sx);
  const double dy = static_cast<double>(static_cast<int64_t>(y) - m.sy);
  const double r = std::sqrt(dx * dx + dy * dy);
  const double a = static_cast<double>(m.turns * 360.0f * t) * kDegToRad;
  x = To16(static_cast<int64_t>(SatTrunc(r * std::cos(a))) + m.sx);
  y = To16(static_cast<int64_t>(SatTrunc(r * std::sin(a))) + m.sy);
}

// --- circle ---

GJShCircle::GJShCircle() : random(platform::TickCountMs()) {}

void GJShCircle::Set(const int32_t* t) {
  radius = t[0];
  jitter = t[1];
  // The count is kept at 1 or more, and a negative start angle becomes 0.
  count = t[2] < 1 ? 1 : t[2];
  startAngle = static_cast<float>(std::max(t[3], 0) * kDegToRad);
}

void GJShCircle::JitterPoint(int32_t& x, int32_t& y) {
  int32_t r = jitter / 2;
  // The random step gives at most 32767, so a wider disc could never be hit:
  // the rejection loop would not end.
  if (r > 16383) r = 16383;
  // A jitter of 0 or 1 gives r = 0, so there is no offset.
  if (r <= 0) {
    x = y = 0;
    return;
  }
  const int32_t span = 2 * r + 1;
  // Rejection sampling: points of the square of side 2r + 1 are drawn until one falls inside the
  // disc.
  do {
    x = RandomStep(random) % span - r;
    y = RandomStep(random) % span - r;
  } while (x * x + y * y > r * r);
}

void GJShCircle::Sample(int32_t& x, int32_t& y, const GEmitContext& context, int32_t flag) {
  const int32_t n = context.burstSize;
  if (n <= 0) return;
  const int32_t i = context.burstIndex;
  // Explicit points are drawn without replacement: the index list refills once empty, and a drawn
  // entry is replaced by the last one, so each point is used once per pass.
  if (!points.empty()) {
    int32_t jx, jy;
    JitterPoint(jx, jy);
    if (unused.empty()) {
      unused.resize(points.size());
      for (size_t k = 0; k < points.size(); ++k) unused[k] = static_cast<int32_t>(k);
    }
    const size_t at = static_cast<size_t>(RandomStep(random)) % unused.size();
    const Point& p = points[static_cast<size_t>(unused[at])];
    unused[at] = unused.back();
    unused.pop_back();
    x = Wrap32(static_cast<int64_t>(jx) + p.x + context.ox);
    y = Wrap32(static_cast<int64_t>(jy) + p.y + context.oy);
    return;
  }
  // Track position is burstIndex / burstSize: index 2 of 4 samples the track at 0.5.
  if (flag && context.shapeTrack && context.shapeTrack->KeyCount() >= 2) {
    float tx = 0.0f, ty = 0.0f;
    context.shapeTrack->Sample(static_cast<float>(i) / static_cast<float>(n), tx, ty);
    x = Wrap32(static_cast<int64_t>(SatTrunc(tx)) + context.ox);
    y = Wrap32(static_cast<int64_t>(SatTrunc(ty)) + context.oy);
    return;
  }
  if (radius == 0 && jitter == 0) {
    x = context.ox;
    y = context.oy;
    return;
  }
  // Burst members lie 2π / n apart from the start angle: n 4, index 1 sits at π/2 past it.
  const double angle = i * (6.283185307 / n) + startAngle;
  int32_t jx, jy;
  JitterPoint(jx, jy);
  x = Wrap32(static_cast<int64_t>(context.ox) + SatTrunc(std::cos(angle) * radius) + jx);
  y = Wrap32(static_cast<int64_t>(context.oy) + SatTrunc(std::sin(angle) * radius) + jy);
}

int32_t GJShCircle::GetSpacing() const {
  if (count == 0) return 1000000;
  // Radius * π / count, worked in hundredths: radius 100, count 4 gives 31415 / 400 = 78.
  const int64_t around = SatTrunc(static_cast<double>(radius) * 100.0 * kParticlePi);
  return Wrap32(around / (static_cast<int64_t>(count) * 100));
}

// --- animation ---

GAnimationStrategy::GAnimationStrategy() : random(platform::TickCountMs()) {}

void GAnimationStrategy::SetFrames(int32_t first, int32_t count) {
  firstFrame = first;
  frameCount = count;
  // Clears any random choice, so SetRandom has to come after this call.
  pick = 0;
  range = 0;
}

void GAnimationStrategy::SetRandom(int32_t rndX, int32_t offsetX) {
  const int64_t r = static_cast<int64_t>(rndX) - 1;
  // range = rndX - 1, floored at 0: rndX 4 allows picks 0..3, and rndX 1 or less turns random
  // picking off.
  range = r < 0 ? 0 : static_cast<int32_t>(r);
  offset = offsetX;
}

int32_t GAnimationStrategy::Frame(int32_t age, int32_t lifetime) const {
  // With random picking, a zero life, or a life that has run out, the frame is fixed at first +
  // offset + pick.
  if (range > 0 || lifetime == 0 || age >= lifetime)
    return Wrap32(static_cast<int64_t>(firstFrame) + offset + pick);
  // Otherwise frames run over the life: 10 frames, age 30 of 60 gives first + 5.
  return Wrap32(firstFrame + static_cast<int64_t>(frameCount) * age / lifetime);
}

void GAnimationStrategy::Redraw() {
  // pick falls in 0..range, so it stays 0 while range is 0.
  pick = static_cast<int32_t>(RandomStep(random) % (static_cast<int64_t>(range) + 1));
}
