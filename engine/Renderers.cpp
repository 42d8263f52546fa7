// The renderers: one clip of the engine's list becomes blitter calls. The blend
// and walk are chosen once per clip (by drawing kind, then by mirror); the clip
// is drawn whole when it changed, else only inside the dirty rectangles it meets.
#include <array>
#include <cstdint>

#include "engine/Blitters.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/SubpixelBlitters.h"

namespace {

struct BlitArgs {
  const uint32_t* ramp;
  uint8_t opacity;
};

using BlitFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const BlitArgs&, const ORect*);
using SubFn = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, const BlitArgs&, const ORect*);

using PlainBlit = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const ORect*);
using AlphaBlit = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, uint8_t, const ORect*);
using RampBlit = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, const ORect*);
using RampAlphaBlit = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, uint8_t, const ORect*);
using SubPlain = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, const ORect*);
using SubAlpha = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, int16_t, int16_t, uint8_t, const ORect*);

template <PlainBlit F>
void Plain(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const BlitArgs&, const ORect* area) {
  F(t, s, x, y, area);
}
template <AlphaBlit F>
void Alpha(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const BlitArgs& a, const ORect* area) {
  F(t, s, x, y, a.opacity, area);
}
template <RampBlit F>
void Ramp(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const BlitArgs& a, const ORect* area) {
  F(t, s, x, y, a.ramp, area);
}
template <RampAlphaBlit F>
void RampAlpha(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, const BlitArgs& a, const ORect* area) {
  F(t, s, x, y, a.ramp, a.opacity, area);
}
template <SubPlain F>
void SubP(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, const BlitArgs&, const ORect* area) {
  F(t, s, x, y, fx, fy, area);
}
template <SubAlpha F>
void SubA(OBitmap& t, const OBitmap& s, int16_t x, int16_t y, int16_t fx, int16_t fy, const BlitArgs& a,
          const ORect* area) {
  F(t, s, x, y, fx, fy, a.opacity, area);
}

#define LD_WALKS(wrap, name) {wrap<name>, wrap<name##FlipX>, wrap<name##FlipY>, wrap<name##FlipXY>}
#define LD_NONE {nullptr, nullptr, nullptr, nullptr}

// Whole-pixel blends by drawing kind and mirror; null where a kind draws nothing.
constexpr BlitFn kBlends[22][4] = {
    LD_WALKS(Plain, BlitCopy),                    // 0
    LD_WALKS(Plain, BlitColorKey),                // 1
    LD_WALKS(Plain, BlitMasked),                  // 2
    LD_WALKS(Alpha, BlitMaskedAlpha),             // 3
    LD_NONE,                                      // 4
    LD_NONE,                                      // 5
    LD_NONE,                                      // 6: resolved to the picture's kind
    LD_WALKS(Alpha, BlitAlpha),                   // 7
    LD_WALKS(Alpha, BlitColorKeyAlpha),           // 8
    LD_NONE,                                      // 9
    LD_WALKS(RampAlpha, BlitRampAlpha),           // 10
    LD_NONE,                                      // 11
    LD_WALKS(Ramp, BlitRamp),                     // 12
    LD_WALKS(Plain, BlitLight),                   // 13
    LD_WALKS(Plain, BlitShadow),                  // 14
    LD_NONE,                                      // 15: the clip draws itself
    LD_WALKS(Plain, BlitIndexed),                 // 16
    LD_WALKS(Alpha, BlitIndexedAlpha),            // 17
    LD_WALKS(Plain, BlitIndexedColorKey),         // 18
    LD_WALKS(Alpha, BlitIndexedColorKeyAlpha),    // 19
    LD_WALKS(Plain, BlitIndexedMasked),           // 20
    LD_WALKS(Alpha, BlitIndexedMaskedAlpha),      // 21
};

constexpr SubFn kSubMasked[4] = LD_WALKS(SubP, BlitSubpixelMasked);
constexpr SubFn kSubMaskedAlpha[4] = LD_WALKS(SubA, BlitSubpixelMaskedAlpha);
constexpr SubFn kSubLight[4] = LD_WALKS(SubA, BlitSubpixelLightAlpha);
constexpr SubFn kSubShadow[4] = LD_WALKS(SubP, BlitSubpixelShadow);

#undef LD_WALKS
#undef LD_NONE

bool IsIndexedKind(int k) { return k >= 16 && k <= 21; }

// The blend for a clip's kind over its picture, or null when it draws nothing:
// an unknown kind or mirror, a tint blend without a ramp, or a palette blend
// over a picture that has no palette.
BlitFn ChooseBlend(uint8_t kind, uint8_t mirror, const uint32_t* ramp, const OBitmap& picture) {
  if (kind >= 22 || mirror > 3) return nullptr;
  if ((kind == kKindRampAlpha || kind == kKindRamp) && ramp == nullptr) return nullptr;
  if (IsIndexedKind(kind) && !IsIndexedKind(picture.kind)) return nullptr;
  return kBlends[kind][mirror];
}

bool IsColourKind(int k) { return k == kKindCopy || k == kKindColorKey || k == kKindMasked || k == kKindMaskedAlpha ||
                                  k == kKindAlpha || k == kKindColorKeyAlpha; }

// A one-byte picture (palette indexes or grey) read as three-byte colours would
// be read far past its end: the colour kinds become their palette
// counterparts, or over grey the ramp kinds (drawn through GreyRamp). A
// picture without a transparency plane counts as opaque (a screen's JPEG
// background asked for with a mask would otherwise draw nothing).
uint8_t KindForPicture(uint8_t kind, const OBitmap& picture) {
  const bool plane = picture.GetAlpha() != nullptr;
  if (picture.kind == kKindRamp && IsColourKind(kind)) {
    const bool opacity = kind == kKindMaskedAlpha || kind == kKindAlpha || kind == kKindColorKeyAlpha;
    return opacity ? kKindRampAlpha : kKindRamp;
  }
  if (!OBitmap::IsOneBytePixelKind(picture.kind)) {
    if (plane) return kind;
    if (kind == kKindMasked) return kKindCopy;
    if (kind == kKindMaskedAlpha) return kKindAlpha;
    return kind;
  }
  switch (kind) {
    case kKindCopy: return kKindIndexed;
    case kKindColorKey: return kKindIndexedColorKey;
    case kKindMasked: return plane ? kKindIndexedMasked : kKindIndexed;
    case kKindMaskedAlpha: return plane ? kKindIndexedMaskedAlpha : kKindIndexedAlpha;
    case kKindAlpha: return kKindIndexedAlpha;
    case kKindColorKeyAlpha: return kKindIndexedColorKeyAlpha;
    default: return kind;
  }
}

// Grey levels as they are: a grey picture drawn with a colour kind shows grey.
const uint32_t* GreyRamp() {
  static const auto ramp = [] {
    std::array<uint32_t, 256> r{};
    for (uint32_t i = 0; i < r.size(); ++i) r[i] = i * 0x010101u;
    return r;
  }();
  return ramp.data();
}

// The ramp a clip's picture is drawn through: the clip's own tint, or greys
// where a colour kind was turned into a ramp kind over a grey picture.
const uint32_t* RampFor(const OClip& clip, uint8_t asked, uint8_t drawn) {
  return asked != drawn && (drawn == kKindRamp || drawn == kKindRampAlpha) ? GreyRamp() : clip.tintRamp;
}

SubFn ChooseSubBlend(uint8_t kind, uint8_t mirror) {
  if (mirror > 3) return nullptr;
  switch (kind) {
    case 2: return kSubMasked[mirror];
    case 3: return kSubMaskedAlpha[mirror];
    case 13: return kSubLight[mirror];
    case 14: return kSubShadow[mirror];
    default: return nullptr;
  }
}

bool DrawnWhole(const OClip& c) { return c.changeState == kClipShown || c.changeState == kClipChanged; }

}  // namespace

void OEngine::DrawSelf(OClip& clip, const ORect* only) {
  if (only != nullptr) {
    clip.DrawClipped(target_, only);
    return;
  }
  if (DrawnWhole(clip)) {
    ORect full;
    full.Set(0, 0, target_->width - 1, target_->height - 1);
    clip.DrawClipped(target_, &full);
    return;
  }
  ORect area;
  for (int i = 0; i < dirty_->Count(); ++i)
    if (ORect::Intersect(area, (*dirty_)[i], clip.screenRect)) clip.DrawClipped(target_, &area);
}

void OEngine::DrawClip(OClip& clip) { DrawClipIn(clip, nullptr); }

void OEngine::DrawClipIn(OClip& clip, const ORect* only) {
  if (only == nullptr && clip.changeState == kClipHidden) return;
  uint8_t kind = clip.kind;
  if (kind == kDrawSelf) {
    DrawSelf(clip, only);
    return;
  }
  OBitmap* picture = GetPicture(clip.FrameIndex());
  if (picture == nullptr) return;
  if (kind == kDrawPictureKind) kind = picture->kind;
  Blit(clip, *picture, kind, clip.mirror, clip.screenRect.left, clip.screenRect.top, only);
}

void OEngine::Blit(OClip& clip, OBitmap& picture, uint8_t kind, uint8_t mirror, int x, int y, const ORect* only) {
  const uint8_t drawn = KindForPicture(kind, picture);
  const BlitArgs args{RampFor(clip, kind, drawn), clip.opacity};
  const BlitFn fn = ChooseBlend(drawn, mirror, args.ramp, picture);
  if (fn == nullptr) return;
  const auto px = static_cast<int16_t>(x);
  const auto py = static_cast<int16_t>(y);
  if (only != nullptr) {
    fn(*target_, picture, px, py, args, only);
    return;
  }
  if (DrawnWhole(clip)) {
    fn(*target_, picture, px, py, args, nullptr);
    return;
  }
  ORect area;
  for (int i = 0; i < dirty_->Count(); ++i)
    if (ORect::Intersect(area, (*dirty_)[i], clip.screenRect)) fn(*target_, picture, px, py, args, &area);
}

void OEngine::BlitSubPixel(OClip& clip, OBitmap& picture, uint8_t kind, uint8_t mirror, int x, int y, int fx, int fy,
                           const ORect* only) {
  // The sub-pixel blends read colours or planes only; a one-byte picture is
  // drawn at the whole pixel by its palette counterpart.
  if (KindForPicture(kind, picture) != kind) {
    Blit(clip, picture, kind, mirror, x, y, only);
    return;
  }
  const SubFn fn = ChooseSubBlend(kind, mirror);
  if (fn == nullptr) return;
  const BlitArgs args{clip.tintRamp, clip.opacity};
  const auto px = static_cast<int16_t>(x);
  const auto py = static_cast<int16_t>(y);
  const auto sfx = static_cast<int16_t>(fx);
  const auto sfy = static_cast<int16_t>(fy);
  if (only != nullptr) {
    fn(*target_, picture, px, py, sfx, sfy, args, only);
    return;
  }
  if (DrawnWhole(clip)) {
    fn(*target_, picture, px, py, sfx, sfy, args, nullptr);
    return;
  }
  ORect area;
  for (int i = 0; i < dirty_->Count(); ++i)
    if (ORect::Intersect(area, (*dirty_)[i], clip.screenRect)) fn(*target_, picture, px, py, sfx, sfy, args, &area);
}

void OEngine::DrawSubPixelClip(OClip& clip) { DrawSubPixelClipIn(clip, nullptr); }

void OEngine::DrawSubPixelClipIn(OClip& clip, const ORect* only) {
  if (only == nullptr && clip.changeState == kClipHidden) return;
  uint8_t kind = clip.kind;
  OBitmap* picture = nullptr;
  if (kind != kDrawSelf) {
    picture = GetPicture(clip.FrameIndex());
    if (picture == nullptr) return;
    if (kind == kDrawPictureKind) kind = picture->kind;
  }
  const int fx = clip.x & 255;
  const int fy = clip.y & 255;
  if (kind == kDrawSelf) {
    DrawSelf(clip, only);
    return;
  }
  if (fx == 0 && fy == 0) {
    // At a whole position the picture's margin lies one pixel up and left.
    switch (kind) {
      case 2: case 3: case 10: case 12: case 13: case 14:
        Blit(clip, *picture, kind, clip.mirror, clip.screenRect.left - 1, clip.screenRect.top - 1, only);
        break;
      default: break;
    }
    return;
  }
  BlitSubPixel(clip, *picture, kind, clip.mirror, clip.screenRect.left, clip.screenRect.top, fx, fy, only);
}
