/*
 * Draws a 24-bit picture turned by whole degrees and scaled by a factor in 1/256 units about a
 * pivot, either into a target bitmap or into a new masked slot of a slot table. MakeRotatedSource
 * turns those settings into an inverse mapping in 24.8 fixed point: the source point under the
 * pivot plus the source steps for one target column and one target row. Rows then walks each
 * target pixel in the clipped area, maps it back to a source pixel and skips pixels that fall
 * outside the source. The three blend kinds share that walk: Copy writes colour and mask as they
 * are, Through mixes by the source's mask or colour key, and Faded also scales by an opacity. Each
 * public entry point picks one blend kind.
 */
#include "engine/BitmapTransforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/BlitCore.h"
#include "engine/GPointF.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace {

enum class Blend { Copy, Through, Faded };

// Rows reads exactly three bytes per source pixel, so anything else is refused: no bitmap, an
// empty size, no bits, another pixel size or a shadow kind.
bool UsableSource(const OBitmap* b) {
  return b != nullptr && b->width > 0 && b->height > 0 && b->GetBits() != nullptr && b->GetPixelSize() == 3 &&
         b->kind != kKindShadow;
}

bool IsKeyKind(int kind) { return kind == kKindColorKey || kind == kKindColorKeyAlpha; }

// Rounds to the nearest 1/256; for example 1.5 becomes 384.
int32_t Fixed(float v) { return static_cast<int32_t>(std::lround(v * 256.0f)); }

template <Blend B>
void Rows(OBitmap& target, const GRotatedSource& src, int x, int y, const ORect& clip) {
  const OBitmap* s = src.bitmap;
  uint8_t* bits = target.GetBits();
  if (!UsableSource(s) || bits == nullptr || target.GetPixelSize() != 3) return;
  // The clip's right and bottom are inclusive, and all four edges are clamped to the target.
  const int left = std::max<int>(clip.left, 0), top = std::max<int>(clip.top, 0);
  const int right = std::min<int>(clip.right, target.width - 1), bottom = std::min<int>(clip.bottom, target.height - 1);
  const uint8_t* sBits = s->GetBits();
  const uint8_t* sPlane = s->GetAlpha();
  uint8_t* tPlane = target.GetAlpha();
  const int sw = s->width, sh = s->height, sPitch = s->GetPitch(), tPitch = target.GetPitch();
  const bool keyed = IsKeyKind(s->kind);
  const uint8_t key[3] = {static_cast<uint8_t>(s->value), static_cast<uint8_t>(s->value >> 8),
                          static_cast<uint8_t>(s->value >> 16)};
  for (int py = top; py <= bottom; ++py) {
    // Sampled at pixel centres: half a step in from the row's first pixel.
    int64_t u = src.u0 + int64_t{left - x} * src.dux + int64_t{py - y} * src.duy + (src.dux + src.duy) / 2;
    // With no turn and scale 256 the column step is 256 and the row step is 0. A pivot at column
    // 10 gives u0 = 2560, plus 128 for the half step, so the pixel at x samples source column 2688
    // >> 8 = 10.
    int64_t v = src.v0 + int64_t{left - x} * src.dvx + int64_t{py - y} * src.dvy + (src.dvx + src.dvy) / 2;
    uint8_t* t = bits + static_cast<ptrdiff_t>(py) * tPitch;
    for (int px = left; px <= right; ++px, u += src.dux, v += src.dvx) {
      const int64_t su = u >> 8, sv = v >> 8;
      // Target pixels that map outside the source are left untouched, which is what leaves a
      // turned picture's corners showing the background.
      if (su < 0 || sv < 0 || su >= sw || sv >= sh) continue;
      const uint8_t* sp = sBits + sv * sPitch + su * 3;
      uint8_t* tp = t + px * 3;
      // The target's mask plane has one byte per pixel and its rows are width bytes long, not the
      // colour pitch.
      uint8_t* tm = tPlane ? tPlane + static_cast<ptrdiff_t>(py) * target.width + px : nullptr;
      if constexpr (B == Blend::Copy) {
        std::memcpy(tp, sp, 3);
        // A source without a mask writes 0 into the target mask, the same value the mask reads
        // take when absent.
        if (tm) *tm = sPlane ? sPlane[sv * sw + su] : 0;
        continue;
      }
      // The source's own transparency: its plane, else its colour key.
      unsigned m = sPlane ? sPlane[sv * sw + su] : 0;
      // A pixel matching the key colour, compared byte by byte with the value's low, middle and
      // high bytes, counts as fully transparent and is skipped.
      if (keyed && sp[0] == key[0] && sp[1] == key[1] && sp[2] == key[2]) m = 255;
      if (m == 255) continue;
      if constexpr (B == Blend::Through) {
        for (int c = 0; c < 3; ++c) tp[c] = blit::MixU8(sp[c], tp[c], m);
        // The target mask keeps the lower of the two values, since 255 marks full transparency.
        if (tm && m < *tm) *tm = static_cast<uint8_t>(m);
      } else {
        // At most 255 * 255 = 65025, so k fits in 16 bits. For example m = 0 and opacity 128 give
        // k = 32640, and then faded = 255 - 128 = 127.
        const auto k = static_cast<uint16_t>((255 - m) * src.opacity);
        for (int c = 0; c < 3; ++c) tp[c] = blit::MixU16(tp[c], sp[c], k);
        const auto faded = static_cast<uint8_t>(255 - k / 255);
        if (tm && faded < *tm) *tm = faded;
      }
    }
  }
}

// The turned and scaled picture's bounds about its pivot, in target pixels.
struct Bounds {
  int left, top, right, bottom;  // right and bottom exclusive
};

// kPivotCentre picks half the size, so a width of 7 puts the pivot at 3.5. This always returns
// true.
bool PivotOf(const OBitmap& b, uint16_t pivotX, uint16_t pivotY, float& px, float& py) {
  px = pivotX == kPivotCentre ? b.width / 2.0f : static_cast<float>(pivotX);
  py = pivotY == kPivotCentre ? b.height / 2.0f : static_cast<float>(pivotY);
  return true;
}

// Each corner, taken relative to the pivot, is turned and then scaled, and the box spans their
// extremes. A centred 10 by 4 picture turned 90 degrees at scale 256 has corners at plus or minus
// 2 and 5, which gives a 4 by 10 box.
Bounds TurnedBounds(const OBitmap& b, int degrees, int32_t scale, float px, float py) {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    GPointF p(corners[i][0] * b.width - px, corners[i][1] * b.height - py);
    p.Rotate(degrees);
    p.x = p.x * static_cast<float>(scale) / 256.0f;
    p.y = p.y * static_cast<float>(scale) / 256.0f;
    if (i == 0 || p.x < minX) minX = p.x;
    if (i == 0 || p.y < minY) minY = p.y;
    if (i == 0 || p.x > maxX) maxX = p.x;
    if (i == 0 || p.y > maxY) maxY = p.y;
  }
  // A hair of slack, so that float noise at exact edges adds no empty row.
  constexpr float kSlack = 1e-3f;
  return {static_cast<int>(std::floor(minX + kSlack)), static_cast<int>(std::floor(minY + kSlack)),
          static_cast<int>(std::ceil(maxX - kSlack)), static_cast<int>(std::ceil(maxY - kSlack))};
}

template <Blend B>
void Draw(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale, uint16_t pivotX,
          uint16_t pivotY, uint8_t opacity, const ORect* clip) {
  GRotatedSource src;
  // This fails only for a null source or a scale of zero or less.
  if (!MakeRotatedSource(&source, degrees, scale, pivotX, pivotY, opacity, src)) return;
  const ORect whole(0, 0, target.width - 1, target.height - 1);
  Rows<B>(target, src, x, y, clip ? *clip : whole);
}

template <Blend B>
uint16_t ToSlot(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale, uint16_t pivotX,
                uint16_t pivotY, uint8_t opacity) {
  GRotatedSource src;
  // Usability is checked here because the slot would be allocated before Rows could refuse the
  // source.
  if (!UsableSource(&source) || !MakeRotatedSource(&source, degrees, scale, pivotX, pivotY, opacity, src))
    return kNoSlot;
  float px = 0, py = 0;
  PivotOf(source, pivotX, pivotY, px, py);
  const Bounds b = TurnedBounds(source, degrees, scale, px, py);
  const int w = b.right - b.left, h = b.bottom - b.top;
  // An empty box, or one wider or taller than 0x7FFF, gives no slot.
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF) return kNoSlot;
  const uint16_t slot = table.AddBitmap(w, h, 0, kKindMasked, nullptr, nullptr, -1);
  OBitmap* made = table.GetSlot(slot);
  if (slot == kNoSlot || made == nullptr || made->GetAlpha() == nullptr) return kNoSlot;
  // Transparent until the picture covers it.
  std::memset(made->GetAlpha(), 255, static_cast<size_t>(w) * h);
  // Drawing the pivot at (-left, -top) moves the box's top left onto the slot's origin. A box
  // starting at (-2, -5) places the pivot at (2, 5).
  Rows<B>(*made, src, -b.left, -b.top, ORect(0, 0, w - 1, h - 1));
  return slot;
}

}  // namespace

bool MakeRotatedSource(const OBitmap* source, int degrees, int32_t scale, uint16_t pivotX, uint16_t pivotY,
                       uint8_t opacity, GRotatedSource& out) {
  if (source == nullptr || scale <= 0) return false;
  float px = 0, py = 0;
  PivotOf(*source, pivotX, pivotY, px, py);
  // Target steps map back to the source through the opposite turn and the
  // reciprocal scale.
  GPointF column(1, 0), row(0, 1);
  // Turning the unit steps the opposite way and multiplying by 256 / scale maps target steps back
  // into the source.
  column.Rotate(-degrees);
  row.Rotate(-degrees);
  // A scale of 512 gives 0.5 here, so each target pixel advances half a source pixel.
  const float inverse = 256.0f / static_cast<float>(scale);
  out.bitmap = source;
  out.u0 = Fixed(px);
  out.v0 = Fixed(py);
  out.dux = Fixed(column.x * inverse);
  out.dvx = Fixed(column.y * inverse);
  out.duy = Fixed(row.x * inverse);
  out.dvy = Fixed(row.y * inverse);
  out.opacity = opacity;
  return true;
}

void RotateRowsA(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip) {
  Rows<Blend::Copy>(target, source, x, y, clip);
}

void RotateRowsB(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip) {
  Rows<Blend::Through>(target, source, x, y, clip);
}

void RotateRowsC(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip) {
  Rows<Blend::Faded>(target, source, x, y, clip);
}

// Only the Faded blend reads the opacity, so the Copy and Through entry points pass 255.
void DrawRotatedBitmap(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                       uint16_t pivotX, uint16_t pivotY, const ORect* clip) {
  Draw<Blend::Copy>(target, source, x, y, degrees, scale, pivotX, pivotY, 255, clip);
}

void DrawRotatedBitmapB(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                        uint16_t pivotX, uint16_t pivotY, const ORect* clip) {
  Draw<Blend::Through>(target, source, x, y, degrees, scale, pivotX, pivotY, 255, clip);
}

void DrawRotatedBitmapC(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                        uint16_t pivotX, uint16_t pivotY, uint8_t opacity, const ORect* clip) {
  Draw<Blend::Faded>(target, source, x, y, degrees, scale, pivotX, pivotY, opacity, clip);
}

// This returns kNoSlot when the source is unusable, the scale is not positive, the box is out of
// range or the slot table cannot supply a masked bitmap.
uint16_t RotateBitmapToSlot(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                            uint16_t pivotX, uint16_t pivotY) {
  return ToSlot<Blend::Copy>(table, source, degrees, scale, pivotX, pivotY, 255);
}

uint16_t RotateBitmapToSlotB(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                             uint16_t pivotX, uint16_t pivotY) {
  return ToSlot<Blend::Through>(table, source, degrees, scale, pivotX, pivotY, 255);
}

uint16_t RotateBitmapToSlotC(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                             uint16_t pivotX, uint16_t pivotY, uint8_t opacity) {
  return ToSlot<Blend::Faded>(table, source, degrees, scale, pivotX, pivotY, opacity);
}
