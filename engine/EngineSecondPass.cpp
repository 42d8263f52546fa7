// The engine's second drawing pass (line clips, no mirroring) and the whole
// redraw. The game draws through DrawDirty; these serve tools and screens that
// want lines or a full repaint.
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OSysBitmap.h"

namespace {

// This is the clip kind value that marks a line clip.
constexpr uint8_t kDrawLine = 11;

// Locks a system-bitmap target for the life of the guard.
class TargetLock {
 public:
  // Targets that are not system bitmaps get no locking, and wasLocked_ records a lock that already
  // existed.
  explicit TargetLock(OBitmap* target) : sys_(dynamic_cast<OSysBitmap*>(target)) {
    wasLocked_ = sys_ != nullptr && sys_->lockedBits != nullptr;
    if (sys_) sys_->LockBits();
  }
  ~TargetLock() {
    // The guard unlocks only if the bits were unlocked before it, so a caller's existing lock
    // survives.
    if (sys_ && !wasLocked_) sys_->UnlockBits();
  }
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

 private:
  OSysBitmap* sys_;
  bool wasLocked_ = false;
};

bool DrawnWhole(const OClip& c) { return c.changeState == kClipShown || c.changeState == kClipChanged; }

}  // namespace

// With no picture for the frame, screenRect is emptied, so later dirty-area adds cover nothing.
bool OEngine::PlaceClip(OClip& c) {
  const OBitmap* picture = GetPicture(c.FrameIndex());
  if (picture == nullptr) {
    c.screenRect = kEmptyRect;  // nothing to draw, nothing covered
    return false;
  }
  if (c.subPixel) {
    c.PlaceRectSubPixel(picture->width, picture->height);
  } else {
    c.PlaceRect(picture->width, picture->height);
  }
  return true;
}

void OEngine::TestClipWithLines(OClip& c) {
  const bool shown = c.visible != 0;
  const bool was = c.shownAtLastDraw != 0;
  bool same = shown == was && c.kind == c.lastKind;
  if (c.kind == kDrawLine) {
    // A line is where its owner put the rectangle.
    same = same && c.screenRect == c.lastScreenRect;
  } else if (c.subPixel) {
    same = same && (c.frame >> 8) == (c.lastFrame >> 8) && c.x == c.lastX && c.y == c.lastY &&
           c.opacity == c.lastOpacity;
  } else {
    // Non-sub-pixel clips compare positions in whole pixels, so a move inside one pixel is not a
    // change. Sub-pixel clips compare the full values, and only the frame bits above the low 8
    // count in either case.
    same = same && (c.frame >> 8) == (c.lastFrame >> 8) && (c.x >> 8) == (c.lastX >> 8) &&
           (c.y >> 8) == (c.lastY >> 8) && c.opacity == c.lastOpacity;
  }
  if (same) {
    c.changeState = kClipUnchanged;
    return;
  }
  // Line and self-drawn clips keep the rectangle their owner set and are never placed.
  const bool placed = c.kind != kDrawLine && c.kind != kDrawSelf;
  // A clip that appears dirties its new rectangle, one that hides dirties its old one, and one
  // that changes dirties both.
  if (shown && !was) {
    if (placed) PlaceClip(c);
    AddArea(c.screenRect);
    c.changeState = kClipShown;
  } else if (!shown) {
    AddArea(c.lastScreenRect);
    c.changeState = kClipHidden;
  } else {
    if (placed) PlaceClip(c);
    AddArea(c.screenRect);
    AddArea(c.lastScreenRect);
    c.changeState = kClipChanged;
  }
}

// The anchor picks which corners the line joins, and any other anchor draws nothing. With only,
// the line is cut to only. Otherwise it is drawn whole when shown or changed, and drawn inside
// each dirty rectangle when unchanged.
void OEngine::DrawLineClip(OClip& c, const ORect* only) {
  const ORect& r = c.screenRect;
  if (IsEmptyRect(r)) return;
  int16_t x1, y1, x2, y2;
  switch (c.anchor) {
    case 0: x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom; break;
    case 2: x1 = r.right, y1 = r.top, x2 = r.left, y2 = r.bottom; break;
    case 3: x1 = r.left, y1 = r.bottom, x2 = r.right, y2 = r.top; break;
    case 4: x1 = r.right, y1 = r.bottom, x2 = r.left, y2 = r.top; break;
    default: return;
  }
  ORect area;
  if (only != nullptr) {
    if (ORect::Intersect(area, *only, r)) DrawLineHVClipped(*target_, x1, y1, x2, y2, c.lineColour, area);
    return;
  }
  if (DrawnWhole(c)) {
    DrawLineHV(*target_, x1, y1, x2, y2, c.lineColour);
    return;
  }
  if (c.changeState != kClipUnchanged) return;
  for (int i = 0; i < dirty_->Count(); ++i)
    if (ORect::Intersect(area, (*dirty_)[i], r)) DrawLineHVClipped(*target_, x1, y1, x2, y2, c.lineColour, area);
}

void OEngine::DrawClipWithLines(OClip& c) {
  if (c.changeState == kClipHidden) return;
  uint8_t kind = c.kind;
  if (kind == kDrawSelf) {
    // Only pictures below kind 15 are redrawn inside the dirty rectangles.
    if (DrawnWhole(c)) DrawSelf(c);
    return;
  }
  OBitmap* picture = GetPicture(c.FrameIndex());
  if (picture == nullptr) return;
  // kDrawPictureKind means the picture's own kind decides how it is blitted.
  if (kind == kDrawPictureKind) kind = picture->kind;
  if (c.changeState == kClipUnchanged && kind >= kDrawSelf) return;
  Blit(c, *picture, kind, 0, c.screenRect.left, c.screenRect.top);
}

void OEngine::DrawSubPixelClipWithLines(OClip& c) {
  if (c.changeState == kClipHidden || c.kind == kDrawSelf) return;
  uint8_t kind = c.kind;
  OBitmap* picture = GetPicture(c.FrameIndex());
  if (picture == nullptr) return;
  if (kind == kDrawPictureKind) kind = picture->kind;
  const int fx = c.x & 255;
  const int fy = c.y & 255;
  // At whole-pixel positions only these kinds draw, with a plain blit one pixel up and left of
  // screenRect.
  if (fx == 0 && fy == 0) {
    switch (kind) {
      case 2: case 3: case 10: case 12: case 13: case 14:
        Blit(c, *picture, kind, 0, c.screenRect.left - 1, c.screenRect.top - 1);
        break;
      default: break;
    }
    return;
  }
  // With a fractional offset, only kinds 2, 3 and 13 draw.
  switch (kind) {
    case 2: case 3: case 13:
      BlitSubPixel(c, *picture, kind, 0, c.screenRect.left, c.screenRect.top, fx, fy);
      break;
    default: break;
  }
}

// A first pass tests the clips from start and collects dirty areas, and a second pass draws them.
// The result is 0 when nothing is dirty. Otherwise rect becomes the union of the dirty areas, the
// list is cleared and the result is 1.
int OEngine::DrawDirtyWithLines(ORect& rect, int add, int start) {
  if (clips_ == nullptr || dirty_ == nullptr) return 0;
  FollowWindow();
  if (add) AddDirtyRect(*dirty_, rect);
  const int count = clips_->Count();
  if (start < 0) start = 0;
  for (int i = start; i < count; ++i) {
    OClip& c = *(*clips_)[i];
    // Clips hidden now and at the last draw are marked unchanged without testing.
    if (!c.visible && !c.shownAtLastDraw) {
      c.changeState = kClipUnchanged;
    } else {
      TestClipWithLines(c);
    }
  }
  if (dirty_->Count() == 0) return 0;
  {
    // This scope releases the lock before the dirty areas are merged.
    TargetLock lock(target_);
    const bool canDraw = target_ != nullptr && target_->GetBits() != nullptr;
    if (canDraw && clearBackground_ == 1) {
      for (int i = 0; i < dirty_->Count(); ++i) FillRect(*target_, backgroundColour_, (*dirty_)[i]);
    }
    for (int i = start; i < count; ++i) {
      OClip& c = *(*clips_)[i];
      if (!c.visible && !c.shownAtLastDraw) continue;
      if (canDraw) {
        if (c.kind == kDrawLine) {
          DrawLineClip(c, nullptr);
        } else if (c.subPixel) {
          DrawSubPixelClipWithLines(c);
        } else {
          DrawClipWithLines(c);
        }
      }
      // The record is saved even when nothing could be drawn, so the next frame compares against
      // the new state.
      if (c.changeState != kClipUnchanged) SaveDrawnState(c, false);
    }
  }
  ORect out = (*dirty_)[0];
  for (int i = 1; i < dirty_->Count(); ++i) ORect::Union(out, out, (*dirty_)[i]);
  dirty_->Clear();
  rect = out;
  return 1;
}

// The result is 0 without clips, target or bits, and 1 otherwise, including when rect misses the
// target. A given rect is cleared and drawn without saving clip state.
int OEngine::RedrawAll(int start, const ORect* rect) {
  FollowWindow();
  if (clips_ == nullptr || target_ == nullptr) return 0;
  TargetLock lock(target_);
  if (target_->GetBits() == nullptr) return 0;
  // The rectangle is inclusive, so a 320 by 200 target gives (0, 0, 319, 199).
  const ORect full(0, 0, target_->width - 1, target_->height - 1);
  ORect area = full;
  if (rect != nullptr) {
    if (!ORect::Intersect(area, *rect, full)) return 1;
    FillRect(*target_, backgroundColour_, area);
  } else if (clearBackground_ == 1) {
    FillBitmap(*target_, backgroundColour_);
  }
  if (start < 0) start = 0;
  for (int i = start; i < clips_->Count(); ++i) {
    OClip& c = *(*clips_)[i];
    if (!c.visible) continue;
    // Every placed clip is positioned afresh, because nothing guarantees its rectangle was updated
    // since the last test.
    if (c.kind != kDrawLine && c.kind != kDrawSelf) PlaceClip(c);
    if (c.kind == kDrawLine) {
      DrawLineClip(c, &area);
    } else if (c.subPixel) {
      DrawSubPixelClipIn(c, &area);
    } else {
      DrawClipIn(c, &area);
    }
    // Drawn whole, the clip's record matches the screen, so the next frame
    // repaints its area when it moves or hides.
    if (rect == nullptr) {
      SaveDrawnState(c, true);
      c.changeState = kClipUnchanged;
    }
  }
  return 1;
}
