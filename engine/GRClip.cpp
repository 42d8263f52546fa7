#include "engine/GRClip.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Blitters.h"
#include "engine/EngineLinks.h"
#include "engine/OBitmap.h"
#include "engine/OFixed.h"
#include "engine/OSinTable.h"
#include "engine/SubpixelBlitters.h"

namespace {

int16_t ClampToInt16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// A zero divisor would stop the game; a picture scaled to nothing draws nothing anyway.
int64_t SafeDiv(int64_t n, int64_t dv) { return dv == 0 ? 0 : n / dv; }

// The own bitmap's side is a 16-bit size.
constexpr int64_t kLargestSide = std::numeric_limits<int16_t>::max();

// Bilinear sample of one channel: along x in both rows, then along y.
inline int Lerp2(int p00, int p01, int p10, int p11, int fx, int fy) {
  const int top = p00 + (((p01 - p00) * fx) >> 8);
  const int bottom = p10 + (((p11 - p10) * fx) >> 8);
  return top + (((bottom - top) * fy) >> 8);
}

// A pixel's blue, green, red and plane value in the 16-bit lanes of one word.
inline uint64_t Lanes(const uint8_t* p, const uint8_t* plane) {
  return uint64_t{p[0]} | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 32) | (uint64_t{*plane} << 48);
}

// Lerp2 of the four values at once: p + ((q - p) * f >> 8) equals
// (p * (256 - f) + q * f) >> 8, and that sum never leaves a 16-bit lane.
inline uint64_t LerpLanes(const uint8_t* p0, const uint8_t* p1, const uint8_t* a0, const uint8_t* a1, int fx,
                          int fy) {
  constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
  const uint64_t gx = static_cast<uint64_t>(256 - fx);
  const uint64_t hx = static_cast<uint64_t>(fx);
  const uint64_t top = ((Lanes(p0, a0) * gx + Lanes(p0 + 3, a0 + 1) * hx) >> 8) & kLow;
  const uint64_t bottom = ((Lanes(p1, a1) * gx + Lanes(p1 + 3, a1 + 1) * hx) >> 8) & kLow;
  return ((top * static_cast<uint64_t>(256 - fy) + bottom * static_cast<uint64_t>(fy)) >> 8) & kLow;
}

struct PictureView {
  const uint8_t* bits;
  const uint8_t* alpha;
  int pitch;
  int w;
  int h;
};

PictureView ViewOf(const OBitmap& p) {
  return {p.GetBits(), p.GetAlpha(), p.GetPitch(), p.width, p.height};
}

// Bilinear lanes of the four samples around (u, v), from the picture's bytes or
// from the picture already spread into lanes.
inline uint64_t LerpCached(const uint64_t* lanes, int w, int px, int py, int fx, int fy) {
  constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
  const uint64_t* q0 = lanes + static_cast<ptrdiff_t>(py) * w + px;
  const uint64_t* q1 = q0 + w;
  const uint64_t gx = static_cast<uint64_t>(256 - fx);
  const uint64_t hx = static_cast<uint64_t>(fx);
  const uint64_t top = ((q0[0] * gx + q0[1] * hx) >> 8) & kLow;
  const uint64_t bottom = ((q1[0] * gx + q1[1] * hx) >> 8) & kLow;
  return ((top * static_cast<uint64_t>(256 - fy) + bottom * static_cast<uint64_t>(fy)) >> 8) & kLow;
}

// One run of a row: every sample lies inside the picture.
template <bool Additive, bool Cached>
void DrawRun(uint8_t* t, int64_t count, int64_t u, int64_t v, int64_t du, int64_t dv, int pivotX, int pivotY,
             const PictureView& src, const uint64_t* lanes, int op) {
  for (int64_t i = 0; i < count; ++i, u += du, v += dv, t += 3) {
    const int px = static_cast<int>((u >> 16) + pivotX);
    const int py = static_cast<int>((v >> 16) + pivotY);
    const int fx = static_cast<int>((u >> 8) & 255);
    const int fy = static_cast<int>((v >> 8) & 255);
    // A clear sample weighs 0 and leaves the pixel as it is; drawing it
    // anyway is cheaper than guessing at the round sprites' edges.
    uint64_t colour;
    if constexpr (Cached) {
      colour = LerpCached(lanes, src.w, px, py, fx, fy);
    } else {
      const uint8_t* a0 = src.alpha + static_cast<ptrdiff_t>(py) * src.w + px;
      const uint8_t* p0 = src.bits + static_cast<ptrdiff_t>(py) * src.pitch + px * 3;
      colour = LerpLanes(p0, p0 + src.pitch, a0, a0 + src.w, fx, fy);
    }
    const int w = (255 - static_cast<int>(colour >> 48)) * op;
    for (int ch = 0; ch < 3; ++ch) {
      const int s = static_cast<int>((colour >> (16 * ch)) & 255);
      if constexpr (Additive)
        t[ch] = static_cast<uint8_t>(std::min(255, t[ch] + ((s * w) >> 16)));
      else
        t[ch] = static_cast<uint8_t>(t[ch] + (((s - t[ch]) * w) >> 16));
    }
  }
}

// The picture spread into lanes, reused from drawing to drawing.
std::vector<uint64_t>& LaneBuffer() {
  thread_local std::vector<uint64_t> buffer;
  return buffer;
}

// Colour (blue, green, red) and plane value at (px, py) with fractions; the 2 x 2
// block must lie inside the picture.
inline void SampleBilinear(const PictureView& v, int px, int py, int fx, int fy, int out[4]) {
  const uint8_t* p0 = v.bits + static_cast<ptrdiff_t>(py) * v.pitch + px * 3;
  const uint8_t* p1 = p0 + v.pitch;
  for (int ch = 0; ch < 3; ++ch) out[ch] = Lerp2(p0[ch], p0[ch + 3], p1[ch], p1[ch + 3], fx, fy);
  const uint8_t* a0 = v.alpha + static_cast<ptrdiff_t>(py) * v.w + px;
  const uint8_t* a1 = a0 + v.w;
  out[3] = Lerp2(a0[0], a0[1], a1[0], a1[1], fx, fy);
}

// Cubic through four samples, between the second and the third.
inline int Cubic(int q0, int q1, int q2, int q3, int t, int t2, int t3) {
  const int a = q2 - q1;
  const int b = q0 - q1;
  const int c = q3 - q1;
  return q1 + ((((c - 3 * a - b) * t3 + 3 * (a + b) * t2 + (3 * (2 * a - b) - c) * t) >> 8) / 6);
}

// Narrows [first, end) to the steps i with lo <= start + i * step < hi. The
// quotient comes from a floating-point guess that exact integer tests then
// settle, so no row pays for 64-bit divisions.
// inv is 1 / step, worked out once per drawing.
inline void ClipSpan(int64_t start, int64_t step, double inv, int64_t lo, int64_t hi, int64_t& first, int64_t& end) {
  if (step == 0) {
    if (start < lo || start >= hi) end = first;
    return;
  }
  // Along the run, "start + i * step >= lo" holds from some i on when the step is
  // positive and up to some i otherwise; the same for "< hi" the other way.
  const auto above = [&](int64_t i) { return start + i * step >= lo; };
  const auto below = [&](int64_t i) { return start + i * step < hi; };
  auto guess = [&](int64_t bound) {
    const double q = static_cast<double>(bound - start) * inv;
    return static_cast<int64_t>(std::clamp(q, -1e15, 1e15));
  };
  int64_t from, to;  // the run is [from, to)
  if (step > 0) {
    from = guess(lo);
    while (above(from - 1)) --from;
    while (!above(from)) ++from;
    to = guess(hi);
    while (!below(to - 1)) --to;
    while (below(to)) ++to;
  } else {
    from = guess(hi);
    while (below(from - 1)) --from;
    while (!below(from)) ++from;
    to = guess(lo);
    while (!above(to - 1)) --to;
    while (above(to)) ++to;
  }
  first = std::max(first, from);
  end = std::min(end, to);
}

}  // namespace

GRClip::GRClip(OGraphicsResources* store) : resources(store) {
  kind = kDrawSelf;
  opacity = 255;
  lastFrame = kNoFrame;
}

GRClip::~GRClip() { delete ownBitmap_; }

OBitmap* GRClip::GetPicture() const { return PictureAt(resources, FrameIndex()); }

const OBitmap* GRClip::GetUsablePicture() const {
  const OBitmap* p = GetPicture();
  if (p == nullptr || p->width <= 0 || p->height <= 0) return nullptr;
  // Only the kinds with three-byte colours and a transparency plane; grey and
  // palette pictures hold one byte per pixel.
  if (p->kind < kKindMasked || p->kind > 5 || p->GetPixelSize() != 3) return nullptr;
  if (p->GetBits() == nullptr || p->GetAlpha() == nullptr) return nullptr;
  const size_t pixels = static_cast<size_t>(p->width) * static_cast<size_t>(p->height);
  if (p->pixelPlane && p->pixelPlane->size != 0 &&
      p->pixelPlane->size < static_cast<size_t>(p->GetPitch()) * static_cast<size_t>(p->height))
    return nullptr;
  if (p->alphaPlane && p->alphaPlane->size != 0 && p->alphaPlane->size < pixels) return nullptr;
  return p;
}

void GRClip::ComputeMatrices() {
  const int64_t cosA = kSinTable16[(450 - angle) % 360];
  const int64_t minusSinA = kSinTable16[(360 - angle) % 360];
  inverseScale = static_cast<int32_t>(SafeDiv(65536, scale));
  const int64_t i = inverseScale;
  a = static_cast<int32_t>((SafeDiv(cosA << 8, scaleX) * i) >> 8);
  b = static_cast<int32_t>((SafeDiv(cosA << 8, scaleY) * i) >> 8);
  c = static_cast<int32_t>((SafeDiv(minusSinA << 8, scaleX) * i) >> 8);
  d = static_cast<int32_t>((SafeDiv(minusSinA << 8, scaleY) * i) >> 8);
  e = static_cast<int32_t>((((cosA * scaleX) >> 8) * scale) >> 8);
  f = static_cast<int32_t>((((cosA * scaleY) >> 8) * scale) >> 8);
  g = static_cast<int32_t>((((minusSinA * scaleX) >> 8) * scale) >> 8);
  h = static_cast<int32_t>((((minusSinA * scaleY) >> 8) * scale) >> 8);
}

void GRClip::Draw() {
  if (!visible && !shownAtLastDraw) return;
  angle %= 360;
  if (angle < 0) angle += 360;
  // Only the whole part of the frame picks the picture. Compared with the last
  // preparation, not the last drawing: the owner and the engine may both
  // prepare the clip in one frame, and lastFrame is cleared below to make the
  // engine redraw, which would otherwise render the picture a second time.
  const bool frameChanged = FrameIndex() != preparedFrame_;
  preparedFrame_ = FrameIndex();
  const bool same = angle == lastAngle && x == lastX && y == lastY && scale == lastScale && !frameChanged &&
                    scaleX == lastScaleX && scaleY == lastScaleY && quality == lastQuality;
  if (!same) {
    bool recompute = angle != lastAngle || scale != lastScale || scaleX != lastScaleX || scaleY != lastScaleY;
    if (frameChanged || quality != lastQuality) {
      delete ownBitmap_;
      ownBitmap_ = nullptr;
      recompute = true;
    }
    if (recompute) {
      ComputeMatrices();
      // The engine's change test does not look at angle or scale.
      lastFrame = kNoFrame;
    }
    UpdateBounds();
    if (prerender) Prerender(recompute);
  }
  lastQuality = quality;
  lastPivotX = pivotX;
  lastPivotY = pivotY;
  lastAngle = angle;
  lastScale = scale;
  lastScaleX = scaleX;
  lastScaleY = scaleY;
}

void GRClip::UpdateBounds() {
  const OBitmap* picture = GetPicture();
  const int64_t w = picture ? picture->width : 0;
  const int64_t ht = picture ? picture->height : 0;
  pivotX = static_cast<int32_t>(w / 2);
  pivotY = static_cast<int32_t>(ht / 2);
  if (angle != 0) {
    const int64_t corners[4][2] = {{0, 0}, {w, 0}, {0, ht}, {w, ht}};
    int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
    int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
    for (const auto& corner : corners) {
      const int64_t dx = corner[0] - pivotX;
      const int64_t dy = corner[1] - pivotY;
      const int64_t px = int64_t{e} * dx + int64_t{h} * dy + (int64_t{pivotX} << 16);
      const int64_t py = int64_t{f} * dy - int64_t{g} * dx + (int64_t{pivotY} << 16);
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
    bounds = ORect();
    bounds.left = ClampToInt16(minX >> 16);
    bounds.top = ClampToInt16(minY >> 16);
    bounds.right = ClampToInt16((maxX >> 16) + 1);
    bounds.bottom = ClampToInt16((maxY >> 16) + 1);
  } else {
    const int64_t hw = (((w * scaleX) >> 8) * scale) >> 9;
    const int64_t hh = (((ht * scaleY) >> 8) * scale) >> 9;
    bounds.left = ClampToInt16(pivotX - hw);
    bounds.top = ClampToInt16(pivotY - hh);
    bounds.right = ClampToInt16(pivotX + hw);
    bounds.bottom = ClampToInt16(pivotY + hh);
  }
  const int bw = bounds.right - bounds.left;
  const int bh = bounds.bottom - bounds.top;
  const int64_t left = (int64_t{x} >> 8) - bw / 2;
  const int64_t top = (int64_t{y} >> 8) - bh / 2;
  screenRect.left = ClampToInt16(left);
  screenRect.top = ClampToInt16(top);
  screenRect.right = ClampToInt16(std::max(left, left + bw - 2));
  screenRect.bottom = ClampToInt16(std::max(top, top + bh - 2));
}

void GRClip::Prerender(bool recomputed) {
  const OBitmap* picture = GetUsablePicture();
  if (picture == nullptr) return;
  const int bw = bounds.right - bounds.left;
  const int bh = bounds.bottom - bounds.top;
  // Besides a larger scale, a per-axis scale can make the transformed picture
  // outgrow the diagonal the bitmap was sized for.
  if (ownBitmap_ && (allocatedScale < scale || ownBitmap_->width < bw || ownBitmap_->height < bh)) {
    delete ownBitmap_;
    ownBitmap_ = nullptr;
  }
  bool created = false;
  if (ownBitmap_ == nullptr) {
    allocatedScale = std::max(scale, 256);
    const uint32_t w = static_cast<uint32_t>(picture->width);
    const uint32_t ht = static_cast<uint32_t>(picture->height);
    int64_t side = (((int64_t{IntSqrt(w * w + ht * ht)} + 1) * allocatedScale) >> 8) + 1;
    side = std::max<int64_t>({side, bw, bh});
    if (side > kLargestSide) return;  // too large to hold; drawn directly instead
    ownBitmap_ = CreateBitmap(static_cast<int>(side), static_cast<int>(side), 0, kKindMasked);
    created = ownBitmap_ != nullptr;
  }
  // A bitmap made without new matrices is still blank and must be filled too.
  if (ownBitmap_ && (recomputed || created)) {
    if (quality == 0)
      RenderBilinear(*ownBitmap_, *picture);
    else
      RenderBicubic(*ownBitmap_, *picture);
  }
}

void GRClip::RenderBilinear(OBitmap& own, const OBitmap& picture) {
  uint8_t* bits = own.GetBits();
  uint8_t* alpha = own.GetAlpha();
  const PictureView src = ViewOf(picture);
  if (!bits || !alpha || !src.bits || !src.alpha || own.GetPixelSize() != 3) return;
  const int ow = own.width;
  const int pitch = own.GetPitch();
  // Whatever the block does not cover stays transparent.
  std::memset(alpha, 255, static_cast<size_t>(ow) * static_cast<size_t>(own.height));
  const int bw = std::min<int>(bounds.right - bounds.left, ow);
  const int bh = std::min<int>(bounds.bottom - bounds.top, own.height);
  const int64_t dx0 = bounds.left - pivotX;
  const int64_t dy0 = bounds.top - pivotY;
  for (int j = 0; j < bh; ++j) {
    const int64_t dy = dy0 + j;
    int64_t u = a * dx0 - c * dy;
    int64_t v = d * dx0 + b * dy;
    uint8_t* out = bits + static_cast<ptrdiff_t>(j) * pitch;
    uint8_t* outA = alpha + static_cast<ptrdiff_t>(j) * ow;
    for (int i = 0; i < bw; ++i, u += a, v += d, out += 3) {
      const int64_t px = (u >> 16) + pivotX;
      const int64_t py = (v >> 16) + pivotY;
      if (px < 0 || py < 0 || px >= src.w - 1 || py >= src.h - 1) {
        out[0] = out[1] = out[2] = 0;
        outA[i] = 255;
        continue;
      }
      int s[4];
      SampleBilinear(src, static_cast<int>(px), static_cast<int>(py), static_cast<int>((u >> 8) & 255),
                     static_cast<int>((v >> 8) & 255), s);
      out[0] = static_cast<uint8_t>(s[0]);
      out[1] = static_cast<uint8_t>(s[1]);
      out[2] = static_cast<uint8_t>(s[2]);
      outA[i] = static_cast<uint8_t>(s[3]);
    }
  }
}

void GRClip::RenderBicubic(OBitmap& own, const OBitmap& picture) {
  uint8_t* bits = own.GetBits();
  uint8_t* alpha = own.GetAlpha();
  const PictureView src = ViewOf(picture);
  if (!bits || !alpha || !src.bits || !src.alpha || own.GetPixelSize() != 3) return;
  const int ow = own.width;
  const int pitch = own.GetPitch();
  std::memset(alpha, 255, static_cast<size_t>(ow) * static_cast<size_t>(own.height));
  const int bw = std::min<int>(bounds.right - bounds.left, ow);
  const int bh = std::min<int>(bounds.bottom - bounds.top, own.height);
  const int64_t dx0 = bounds.left - pivotX;
  const int64_t dy0 = bounds.top - pivotY;
  for (int j = 0; j < bh; ++j) {
    const int64_t dy = dy0 + j;
    int64_t u = a * dx0 - c * dy;
    int64_t v = d * dx0 + b * dy;
    uint8_t* out = bits + static_cast<ptrdiff_t>(j) * pitch;
    uint8_t* outA = alpha + static_cast<ptrdiff_t>(j) * ow;
    for (int i = 0; i < bw; ++i, u += a, v += d, out += 3) {
      const int64_t px = (u >> 16) + pivotX;
      const int64_t py = (v >> 16) + pivotY;
      if (px < 0 || py < 0 || px >= src.w - 3 || py >= src.h - 3) {
        outA[i] = 255;
        continue;
      }
      const int tx = static_cast<int>((u >> 8) & 255);
      const int tx2 = (tx * tx) >> 8;
      const int tx3 = (tx2 * tx) >> 8;
      const int ty = static_cast<int>((v >> 8) & 255);
      const int ty2 = (ty * ty) >> 8;
      const int ty3 = (ty2 * ty) >> 8;
      const uint8_t* p = src.bits + static_cast<ptrdiff_t>(py) * src.pitch + px * 3;
      const uint8_t* m = src.alpha + static_cast<ptrdiff_t>(py) * src.w + px;
      for (int ch = 0; ch < 4; ++ch) {
        int rows[4];
        for (int r = 0; r < 4; ++r) {
          if (ch < 3) {
            const uint8_t* q = p + static_cast<ptrdiff_t>(r) * src.pitch + ch;
            rows[r] = Cubic(q[0], q[3], q[6], q[9], tx, tx2, tx3);
          } else {
            const uint8_t* q = m + static_cast<ptrdiff_t>(r) * src.w;
            rows[r] = Cubic(q[0], q[1], q[2], q[3], tx, tx2, tx3);
          }
        }
        const auto value = static_cast<uint8_t>(std::clamp(Cubic(rows[0], rows[1], rows[2], rows[3], ty, ty2, ty3), 0, 255));
        if (ch < 3)
          out[ch] = value;
        else
          outA[i] = value;
      }
    }
  }
}

template <bool Additive>
void GRClip::DrawDirect(OBitmap& target, const OBitmap& picture, const ORect* area) {
  uint8_t* bits = target.GetBits();
  const PictureView src = ViewOf(picture);
  if (!bits || !src.bits || !src.alpha || target.GetPixelSize() != 3) return;
  const int tw = target.width;
  const int th = target.height;
  const ORect r = area ? *area : ORect(0, 0, tw, th);
  drawingRect = r;
  // The area is one column and one row short of the screen rectangle; the
  // rectangle's edges are inclusive, and the target's own edges hold too.
  const int64_t x0 = screenRect.left;
  const int64_t y0 = screenRect.top;
  const int64_t x1 = x0 + (bounds.right - bounds.left - 2);
  const int64_t y1 = y0 + (bounds.bottom - bounds.top - 2);
  const int64_t cx0 = std::max<int64_t>({x0, r.left, 0});
  const int64_t cy0 = std::max<int64_t>({y0, r.top, 0});
  const int64_t cx1 = std::min<int64_t>({x1, int64_t{r.right} + 1, tw});
  const int64_t cy1 = std::min<int64_t>({y1, int64_t{r.bottom} + 1, th});
  if (cx0 >= cx1 || cy0 >= cy1) return;
  if (src.w < 2 || src.h < 2) return;  // no 2 x 2 block to sample anywhere
  const int64_t dx0 = bounds.left - pivotX + (cx0 - x0);
  const int64_t dy0 = bounds.top - pivotY + (cy0 - y0);
  const int pitch = target.GetPitch();
  const int op = opacity;
  const int64_t columns = cx1 - cx0;
  // A sample stays inside the picture while its whole part lies in
  // [-pivot, size - 1 - pivot); in 16.16 that is a half-open range of u (and v).
  const int64_t uLo = -int64_t{pivotX} * 65536;
  const int64_t uHi = (int64_t{src.w} - 1 - pivotX) * 65536;
  const int64_t vLo = -int64_t{pivotY} * 65536;
  const int64_t vHi = (int64_t{src.h} - 1 - pivotY) * 65536;
  // A drawing that takes more samples than the picture has pixels spreads the
  // picture into lanes once (a burst of sparks shares one small picture).
  const uint64_t* lanes = nullptr;
  const int64_t pixels = int64_t{src.w} * src.h;
  if ((cx1 - cx0) * (cy1 - cy0) >= pixels) {
    std::vector<uint64_t>& buffer = LaneBuffer();
    buffer.resize(static_cast<size_t>(pixels));
    for (int py = 0; py < src.h; ++py)
      for (int px = 0; px < src.w; ++px)
        buffer[static_cast<size_t>(py) * src.w + px] =
            Lanes(src.bits + static_cast<ptrdiff_t>(py) * src.pitch + px * 3, src.alpha + static_cast<ptrdiff_t>(py) * src.w + px);
    lanes = buffer.data();
  }
  const double invA = a != 0 ? 1.0 / a : 0.0;
  const double invD = d != 0 ? 1.0 / d : 0.0;
  for (int64_t ty = cy0; ty < cy1; ++ty) {
    const int64_t dy = dy0 + (ty - cy0);
    const int64_t u0 = a * dx0 - c * dy;
    const int64_t v0 = d * dx0 + b * dy;
    // The columns whose sample falls inside the picture form one run: both
    // coordinates move linearly along the row.
    int64_t first = 0;
    int64_t end = columns;
    ClipSpan(u0, a, invA, uLo, uHi, first, end);
    ClipSpan(v0, d, invD, vLo, vHi, first, end);
    if (first >= end) continue;
    uint8_t* t = bits + static_cast<ptrdiff_t>(ty) * pitch + (cx0 + first) * 3;
    if (lanes)
      DrawRun<Additive, true>(t, end - first, u0 + first * a, v0 + first * d, a, d, pivotX, pivotY, src, lanes, op);
    else
      DrawRun<Additive, false>(t, end - first, u0 + first * a, v0 + first * d, a, d, pivotX, pivotY, src, lanes, op);
  }
}

void GRClip::DrawTransformed(OBitmap& target, const OBitmap& picture, const ORect* area) {
  DrawDirect<false>(target, picture, area);
}

void GRClip::DrawTransformedAdditive(OBitmap& target, const OBitmap& picture, const ORect* area) {
  DrawDirect<true>(target, picture, area);
}

void GRClip::AddOwnThroughPlane(OBitmap& target, const ORect& area) const {
  uint8_t* bits = target.GetBits();
  const OBitmap& own = *ownBitmap_;
  const uint8_t* src = own.GetBits();
  const uint8_t* alpha = own.GetAlpha();
  if (!bits || !src || !alpha || target.GetPixelSize() != 3) return;
  const int ox = screenRect.left;
  const int oy = screenRect.top;
  const int x0 = std::max({int{area.left}, 0, ox});
  const int y0 = std::max({int{area.top}, 0, oy});
  const int x1 = std::min({area.right + 1, int{target.width}, ox + own.width});
  const int y1 = std::min({area.bottom + 1, int{target.height}, oy + own.height});
  const int pitch = target.GetPitch();
  const int srcPitch = own.GetPitch();
  const int op = opacity;
  for (int ty = y0; ty < y1; ++ty) {
    uint8_t* t = bits + static_cast<ptrdiff_t>(ty) * pitch + x0 * 3;
    const uint8_t* s = src + static_cast<ptrdiff_t>(ty - oy) * srcPitch + (x0 - ox) * 3;
    const uint8_t* m = alpha + static_cast<ptrdiff_t>(ty - oy) * own.width + (x0 - ox);
    for (int tx = x0; tx < x1; ++tx, t += 3, s += 3, ++m) {
      if (*m == 255) continue;
      const int w = (255 - *m) * op;
      for (int ch = 0; ch < 3; ++ch) t[ch] = static_cast<uint8_t>(std::min(255, t[ch] + ((s[ch] * w) >> 16)));
    }
  }
}

void GRClip::DrawClipped(OBitmap* target, const ORect* area) {
  if (target == nullptr) return;
  const int tw = target->width;
  const int th = target->height;
  ORect r(0, 0, tw, th);
  if (area) {
    r = *area;
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > tw) r.right = static_cast<int16_t>(tw);
    if (r.bottom > th) r.bottom = static_cast<int16_t>(th);
  }
  ORect in;
  if (!ORect::Intersect(in, screenRect, r) || IsEmptyRect(in)) return;
  if (scale == 0 || scaleX == 0 || scaleY == 0) return;
  const auto sx = static_cast<int16_t>(screenRect.left);
  const auto sy = static_cast<int16_t>(screenRect.top);
  const auto fx = static_cast<int16_t>(x & 255);
  const auto fy = static_cast<int16_t>(y & 255);
  if (prerender && ownBitmap_) {
    if (subPixel)
      BlitSubpixelMaskedAlpha(*target, *ownBitmap_, sx, sy, fx, fy, opacity, &in);
    else if (additive == 0)
      BlitMaskedAlpha(*target, *ownBitmap_, sx, sy, opacity, &in);
    else
      AddOwnThroughPlane(*target, in);
    return;
  }
  const OBitmap* picture = GetUsablePicture();
  if (picture == nullptr) return;
  if (angle == 0 && scale == 256 && scaleX == 256 && scaleY == 256) {
    if (mirror > 3) return;
    // The picture's last column and row stay out, as in the transformed drawing;
    // narrowing only at the screen rectangle's edge keeps partial redraws whole.
    if (in.right == screenRect.right && in.right > in.left) --in.right;
    if (in.bottom == screenRect.bottom && in.bottom > in.top) --in.bottom;
    using Whole = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, uint8_t, const ORect*);
    using Sub = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*);
    static constexpr Whole kWhole[4] = {BlitMaskedAlpha, BlitMaskedAlphaFlipX, BlitMaskedAlphaFlipY,
                                        BlitMaskedAlphaFlipXY};
    static constexpr Sub kSub[4] = {BlitSubpixelMaskedAlpha, BlitSubpixelMaskedAlphaFlipX,
                                    BlitSubpixelMaskedAlphaFlipY, BlitSubpixelMaskedAlphaFlipXY};
    if (subPixel)
      kSub[mirror](*target, *picture, sx, sy, fx, fy, opacity, &in);
    else
      kWhole[mirror](*target, *picture, sx, sy, opacity, &in);
    return;
  }
  if (additive)
    DrawTransformedAdditive(*target, *picture, &in);
  else
    DrawTransformed(*target, *picture, &in);
}
