/*
 * Redraws only what changed in a list of clips. It uses the window, picture store, clip list and
 * dirty list given to Init. DrawDirty compares each clip with its saved drawn state and adds its
 * old and new screen rectangles to the dirty list. It then fills those areas with the background,
 * draws the clips in list order, saves their state and moves the dirty rectangles into drawn_.
 * PresentDrawn, called after it, paints them to the window.
 */
#include "engine/OEngine.h"

#include <new>

#include "app/OWindow.h"
#include "engine/EngineLinks.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OSysBitmap.h"

OEngine::OEngine() = default;

OEngine::~OEngine() = default;

int OEngine::Init(OWindow* window, OGraphicsResources* resources, OClipArray* clipList, ORectArray* dirtyList) {
  window_ = window;
  resources_ = resources;
  clips_ = clipList;
  dirty_ = dirtyList;
  windowTarget_.reset();
  // With no back buffer there is no window view, and the target stays null.
  if (window != nullptr && window->GetBackBufferBits() != nullptr) {
    windowTarget_.reset(CreateSysBitmapView(window->GetBackBufferBits(), window->GetBackBufferWidth(),
                                            window->GetBackBufferHeight(), window->GetBackBufferStride()));
  }
  target_ = windowTarget_.get();
  return OnEvent1();
}

void OEngine::SetTarget(OBitmap* target) {
  // Refreshing first makes a null target fall back to the current window view, not to one over an
  // old buffer.
  FollowWindow();
  target_ = target ? target : windowTarget_.get();
}

void OEngine::FollowWindow() {
  if (window_ == nullptr || window_->GetBackBufferBits() == nullptr) return;
  const OSysBitmap* view = windowTarget_.get();
  // Only the buffer address and size are compared; a matching view is kept.
  if (view != nullptr && view->bits == window_->GetBackBufferBits() && view->width == window_->GetBackBufferWidth() &&
      view->height == window_->GetBackBufferHeight())
    return;
  // reset destroys the old view, so a target pointing at it has to move to the new one.
  const bool drawingIntoWindow = target_ == windowTarget_.get();
  windowTarget_.reset(CreateSysBitmapView(window_->GetBackBufferBits(), window_->GetBackBufferWidth(),
                                          window_->GetBackBufferHeight(), window_->GetBackBufferStride()));
  if (drawingIntoWindow) target_ = windowTarget_.get();
}

int OEngine::UpdateChildren() {
  if (clips_ == nullptr) return 1;
  for (int i = 0; i < clips_->Count(); ++i) (*clips_)[i]->Draw();
  return 1;
}

int OEngine::AddClip(OClip* clip) {
  if (clips_ == nullptr || clip == nullptr) return 0;
  return clips_->Append(clip) == kNoIndex16 ? 0 : 1;
}

int OEngine::RemoveClip(OClip* clip) {
  if (clips_ == nullptr || clips_->Count() == 0) return 0;
  // Only the first entry equal to clip is removed; a clip not on the list returns 0 and adds no
  // area.
  const int index = clips_->IndexOf(clip);
  if (index < 0) return 0;
  clips_->RemoveRange(index, 1);
  ForgetDrawnArea(*clip);
  return 1;
}

void OEngine::ForgetDrawnArea(OClip& clip) {
  if (clip.shownAtLastDraw) AddArea(clip.lastScreenRect);
  // Put back on a list later, the clip counts as newly shown.
  clip.shownAtLastDraw = 0;
  clip.changeState = kClipUnchanged;
}

void OEngine::AddArea(const ORect& r) {
  if (dirty_ != nullptr && !IsEmptyRect(r)) AddDirtyRect(*dirty_, r);
}

OBitmap* OEngine::GetPicture(int32_t index) const { return PictureAt(resources_, index); }

void OEngine::TestClip(OClip& c) {
  const bool shown = c.visible != 0;
  const bool was = c.shownAtLastDraw != 0;
  // Whole-pixel clips compare only whole parts: x moving from 25610 to 25800 stays in pixel 100
  // and counts as unchanged.
  if (shown == was && (c.frame >> 8) == (c.lastFrame >> 8) && c.mirror == c.lastMirror && c.kind == c.lastKind &&
      (c.x >> 8) == (c.lastX >> 8) && (c.y >> 8) == (c.lastY >> 8) && c.opacity == c.lastOpacity) {
    bool sameRamp = c.tintRamp == c.lastTintRamp;
    // A clip blending with kind 10 or 12 itself redraws on any change of ramp.
    if (!sameRamp && c.kind != 10 && c.kind != 12) {
      // Only the tint blends read the ramp; the picture's own kind may be one.
      const OBitmap* picture = c.kind == kDrawPictureKind ? GetPicture(c.FrameIndex()) : nullptr;
      sameRamp = picture == nullptr || (picture->kind != 10 && picture->kind != 12);
    }
    if (sameRamp) {
      c.changeState = kClipUnchanged;
      return;
    }
  }
  const OBitmap* picture = c.kind != kDrawSelf ? GetPicture(c.FrameIndex()) : nullptr;
  auto place = [&] {
    if (c.kind == kDrawSelf) return;
    if (picture) {
      c.PlaceRect(picture->width, picture->height);
    } else {
      c.screenRect = kEmptyRect;  // nothing to draw, nothing covered
    }
  };
  // A newly shown clip adds its new rectangle, a hidden one only its last one, without placing
  // again. A changed shown clip adds both, so its old spot is repainted and its new one drawn.
  if (shown && !was) {
    place();
    AddArea(c.screenRect);
    if (c.kind == kDrawSelf) AddArea(c.lastScreenRect);
    c.changeState = kClipShown;
  } else if (!shown) {
    AddArea(c.lastScreenRect);
    c.changeState = kClipHidden;
  } else {
    place();
    AddArea(c.screenRect);
    AddArea(c.lastScreenRect);
    c.changeState = kClipChanged;
  }
}

void OEngine::TestSubPixelClip(OClip& c) {
  const bool shown = c.visible != 0;
  const bool was = c.shownAtLastDraw != 0;
  // Here x and y are compared in full 8.8, so any fractional move redraws; mirror and ramp are not
  // compared.
  if (shown == was && (c.frame >> 8) == (c.lastFrame >> 8) && c.x == c.lastX && c.y == c.lastY &&
      c.opacity == c.lastOpacity && c.kind == c.lastKind) {
    c.changeState = kClipUnchanged;
    return;
  }
  const OBitmap* picture = c.kind != kDrawSelf ? GetPicture(c.FrameIndex()) : nullptr;
  auto place = [&] {
    if (c.kind == kDrawSelf) return;
    if (picture) {
      c.PlaceRectSubPixel(picture->width, picture->height);
    } else {
      c.screenRect = kEmptyRect;
    }
  };
  if (shown && !was) {
    place();
    AddArea(c.screenRect);
    c.changeState = kClipShown;
  } else if (!shown) {
    AddArea(c.lastScreenRect);
    c.changeState = kClipHidden;
  } else {
    place();
    AddArea(c.screenRect);
    AddArea(c.lastScreenRect);
    c.changeState = kClipChanged;
  }
}

int OEngine::DrawDirty(ORect& rect, int add, int start) {
  // drawn_ is emptied first, so after a call that returns 0, PresentDrawn paints nothing.
  drawn_.clear();
  if (clips_ == nullptr || dirty_ == nullptr) return 0;
  FollowWindow();
  // The list is emptied after each drawing, so what is on it now are areas
  // left by clips taken off the list since; they are repainted with this frame.
  if (add) AddDirtyRect(*dirty_, rect);
  const int count = clips_->Count();
  // Clips before start are neither tested nor drawn.
  if (start < 0) start = 0;
  for (int i = start; i < count; ++i) {
    OClip& c = *(*clips_)[i];
    // A self-drawing clip works its rectangle out before the change test.
    if (c.kind == kDrawSelf) c.Draw();
    if (!c.visible && !c.shownAtLastDraw) {
      c.changeState = kClipUnchanged;
    } else if (c.subPixel) {
      TestSubPixelClip(c);
    } else {
      TestClip(c);
    }
  }
  if (dirty_->Count() == 0) return 0;

  OSysBitmap* sys = dynamic_cast<OSysBitmap*>(target_);
  // A target already locked before this call stays locked; only a lock taken here is undone.
  const bool wasLocked = sys != nullptr && sys->lockedBits != nullptr;
  if (sys) sys->LockBits();
  const bool canDraw = target_ != nullptr && target_->GetBits() != nullptr;
  if (canDraw && clearBackground_ == 1) {
    for (int i = 0; i < dirty_->Count(); ++i) FillRect(*target_, backgroundColour_, (*dirty_)[i]);
  }
  // Every shown clip from start is drawn, not only changed ones, because a dirty area can cross
  // clips that did not change.
  for (int i = start; i < count; ++i) {
    OClip& c = *(*clips_)[i];
    if (!c.visible && !c.shownAtLastDraw) continue;
    if (canDraw) {
      if (c.subPixel) {
        DrawSubPixelClip(c);
      } else {
        DrawClip(c);
      }
    }
    // Drawn state is saved even when nothing could be drawn, so the change is used up. A hidden
    // clip saves shownAtLastDraw 0 and is skipped from then on.
    if (c.changeState != kClipUnchanged) SaveDrawnState(c, true);
  }
  if (sys && !wasLocked) sys->UnlockBits();

  // rect receives the dirty rectangles combined by ORect::Union, while each one is also kept on
  // its own in drawn_ for PresentDrawn.
  ORect out = (*dirty_)[0];
  for (int i = 1; i < dirty_->Count(); ++i) ORect::Union(out, out, (*dirty_)[i]);
  for (int i = 0; i < dirty_->Count(); ++i) drawn_.push_back((*dirty_)[i]);
  dirty_->Clear();
  rect = out;
  return 1;
}

void OEngine::PresentDrawn() {
  if (window_ == nullptr) return;
  for (const ORect& r : drawn_) window_->Paint(&r);
  drawn_.clear();
}

void OEngine::SaveDrawnState(OClip& c, bool rampAndMirror) {
  c.shownAtLastDraw = c.visible ? 1 : 0;
  c.lastFrame = c.frame;
  c.lastOpacity = c.opacity;
  c.lastX = c.x;
  c.lastY = c.y;
  c.lastScreenRect = c.screenRect;
  c.lastKind = c.kind;
  // The one call, in DrawDirty, passes true; false would keep the last ramp and mirror.
  if (rampAndMirror) {
    c.lastTintRamp = c.tintRamp;
    c.lastMirror = c.mirror;
  }
}

OEngine* CreateEngine(OWindow* window, OGraphicsResources* resources, OClipArray* clipList, ORectArray* dirtyList) {
  OEngine* engine = new (std::nothrow) OEngine();
  if (engine == nullptr) return nullptr;
  TrackObject(engine);
  // Init's result is not checked; the engine is returned either way.
  engine->Init(window, resources, clipList, dirtyList);
  return engine;
}
