#include "gui/GCAnimator.h"

#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"

GCAnimator::~GCAnimator() = default;

WString GCAnimator::GetClassId() const { return WString("GCAnimator"); }

namespace {
// A rectangle of the same size with its left-top corner at (x, y).
ORect MovedTo(const ORect& r, int x, int y) {
  ORect out;
  out.SetFromSize(x, y, r.Width(), r.Height());
  return out;
}
}  // namespace

void GCAnimator::SetPos(int x, int y) {
  pos_.x = static_cast<int16_t>(x);
  pos_.y = static_cast<int16_t>(y);
  rect_ = MovedTo(rect_, pos_.x, pos_.y);
  // The region moves to the same corner; an offset it had from the rectangle is not kept.
  region_ = MovedTo(region_, pos_.x, pos_.y);
}

void GCAnimator::SetCenterPos(int x, int y) {
  const int16_t w = rect_.Width();
  const int16_t h = rect_.Height();
  GCAnimator::SetPos(static_cast<int16_t>(x - w / 2), static_cast<int16_t>(y - h / 2));
}

int GCAnimator::IsInRect(int x, int y) const {
  const int16_t px = static_cast<int16_t>(x);
  const int16_t py = static_cast<int16_t>(y);
  return rect_.left <= px && px <= rect_.right && rect_.top <= py && py <= rect_.bottom ? 1 : 0;
}

int GCAnimator::IsInRegion(int x, int y) const {
  const int16_t px = static_cast<int16_t>(x);
  const int16_t py = static_cast<int16_t>(y);
  return region_.left <= px && px <= region_.right && region_.top <= py && py <= region_.bottom ? 1 : 0;
}

namespace {
// The alpha variant of a drawing kind, or -1 when it has none.
int AlphaVariant(int kind) {
  switch (kind) {
    case kKindCopy: return kKindAlpha;
    case kKindColorKey: return kKindColorKeyAlpha;
    case kKindMasked: return kKindMaskedAlpha;
    case kKindRamp: return kKindRampAlpha;
    case kKindIndexed: return kKindIndexedAlpha;
    case kKindIndexedColorKey: return kKindIndexedColorKeyAlpha;
    case kKindIndexedMasked: return kKindIndexedMaskedAlpha;
    default: return -1;
  }
}
}  // namespace

bool SetClipAlphaMode(OClip* clip, const OGraphicsResources* bitmaps) {
  if (!clip) return false;
  int kind = clip->kind;
  if (kind == kDrawPictureKind) {
    const OBitmap* picture = bitmaps ? bitmaps->GetBitmap(clip->FrameIndex()) : nullptr;
    if (!picture) return false;
    kind = picture->kind;
  }
  const int variant = AlphaVariant(kind);
  if (variant < 0) return false;
  clip->kind = static_cast<uint8_t>(variant);
  return true;
}
