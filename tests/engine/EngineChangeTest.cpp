/*
 * Tests the engine's per-frame change detection. The fixture registers one visible clip over a 10
 * x 10 plain picture at (100, 50), with three pictures in all. Each test edits clip fields between
 * DrawDirty calls and checks the union rectangle returned, along with the clip's changeState,
 * shownAtLastDraw and lastScreenRect. Frame() returns that rectangle only when DrawDirty reports a
 * redraw, and kEmptyRect otherwise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PictureEngine.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

struct ChangeFixture : ::testing::Test {
  ChangeFixture() {
    engine.Init(nullptr, nullptr, &clips, &dirty);
    engine.pictures.emplace_back(CreateBitmap(10, 10, 0, 0));   // 0: plain
    engine.pictures.emplace_back(CreateBitmap(20, 5, 0, 2));    // 1: masked
    engine.pictures.emplace_back(CreateBitmap(12, 12, 0, 2));   // 2: masked, with margin for sub-pixel use
    clip.visible = 1;
    // 8.8 fixed point: 100 * 256 is pixel 100.
    clip.x = 100 * 256;
    clip.y = 50 * 256;
    engine.AddClip(&clip);
  }
  // Draws a frame; returns the union rectangle or an empty one when nothing was drawn.
  ORect Frame(int add = 0, ORect in = ORect(0, 0, 799, 599)) {
    ORect r = in;
    return engine.DrawDirty(r, add, 0) ? r : kEmptyRect;
  }
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  PictureEngine engine;
  OClip clip;
};

}  // namespace

TEST_F(ChangeFixture, ShownClipIsDrawnOnceThenUnchanged) {
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
  EXPECT_EQ(clip.changeState, kClipShown);
  EXPECT_EQ(clip.shownAtLastDraw, 1);
  ORect r(1, 2, 3, 4);
  // With nothing changed, DrawDirty returns 0 and leaves the rectangle as it was passed in.
  EXPECT_EQ(engine.DrawDirty(r, 0, 0), 0);
  EXPECT_EQ(r, ORect(1, 2, 3, 4));
  EXPECT_EQ(clip.changeState, kClipUnchanged);
}

TEST_F(ChangeFixture, MovingMarksOldAndNewAreas) {
  Frame();
  clip.x += 5 * 256;
  // The old area (100..109) and the new one (105..114) are both dirty, and their union is
  // returned.
  EXPECT_EQ(Frame(), ORect(100, 50, 114, 59));
  EXPECT_EQ(clip.changeState, kClipChanged);
  EXPECT_EQ(clip.lastScreenRect, ORect(105, 50, 114, 59));
  clip.x += 100 * 256;  // far away: two separate areas, union returned
  EXPECT_EQ(Frame(), ORect(105, 50, 214, 59));
}

TEST_F(ChangeFixture, FractionalMoveRedrawsOnlySubPixelClips) {
  Frame();
  // Half a pixel still lands a whole-pixel clip on pixel 100.
  clip.x += 128;
  EXPECT_EQ(Frame(), kEmptyRect);
  OClip sub;
  sub.subPixel = 1;
  sub.visible = 1;
  sub.frame = 2 * 256;
  sub.x = 10 * 256;
  engine.AddClip(&sub);
  // Picture 2 is 12 x 12 with a one-pixel margin, so the clip covers 10 x 10 from (11, 1). The
  // half-pixel move below widens it to right 21.
  EXPECT_EQ(Frame(), ORect(11, 1, 20, 10));
  sub.x += 128;
  EXPECT_EQ(Frame(), ORect(11, 1, 21, 10));
  EXPECT_EQ(sub.changeState, kClipChanged);
}

TEST_F(ChangeFixture, HiddenClipLeavesItsLastAreaDirty) {
  Frame();
  clip.visible = 0;
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
  EXPECT_EQ(clip.changeState, kClipHidden);
  EXPECT_EQ(clip.shownAtLastDraw, 0);
  EXPECT_EQ(Frame(), kEmptyRect);
  clip.visible = 1;
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
  EXPECT_EQ(clip.changeState, kClipShown);
}

TEST_F(ChangeFixture, EachDrawnPropertyCountsAsAChange) {
  static const uint32_t rampA[256] = {};
  static const uint32_t rampB[256] = {};
  struct Case {
    const char* what;
    void (*change)(OClip&);
    ORect want;
  } cases[] = {
      {"frame", [](OClip& c) { c.frame = 256; }, ORect(100, 50, 119, 59)},
      {"frame fraction", [](OClip& c) { c.frame = 100; }, kEmptyRect},
      {"opacity", [](OClip& c) { c.opacity = 9; }, ORect(100, 50, 109, 59)},
      {"mirror", [](OClip& c) { c.mirror = 1; }, ORect(100, 50, 109, 59)},
      {"kind", [](OClip& c) { c.kind = 7; }, ORect(100, 50, 109, 59)},
      {"ramp of a tint kind", [](OClip& c) { c.kind = 12; c.lastKind = 12; c.lastTintRamp = rampA; c.tintRamp = rampB; },
       ORect(100, 50, 109, 59)},
      {"ramp of a copy kind", [](OClip& c) { c.kind = 0; c.lastKind = 0; c.tintRamp = rampB; }, kEmptyRect},
      {"anchor alone", [](OClip& c) { c.anchor = 1; }, kEmptyRect},
  };
  // Each case starts from a fresh clip drawn once, so only the edited field differs. Frame 256
  // selects picture 1 (20 x 5), whose area joins the old 10 x 10 one, while a frame of 100 still
  // selects picture 0. The two ramps are distinct arrays with equal contents, and lastKind is set
  // to the new kind, so for a tint kind the changed ramp pointer alone triggers the redraw; for
  // kind 0 the ramp is ignored.
  for (const Case& c : cases) {
    clip = OClip();
    clip.visible = 1;
    clip.x = 100 * 256;
    clip.y = 50 * 256;
    Frame();
    c.change(clip);
    EXPECT_EQ(Frame(), c.want) << c.what;
  }
}

TEST_F(ChangeFixture, AddFlagRedrawsTheGivenRectangle) {
  Frame();
  // The add flag redraws the given rectangle even with no clip change. After a one-pixel move it
  // joins the clip's old and new areas, giving (0, 0, 110, 59).
  EXPECT_EQ(Frame(1, ORect(0, 0, 9, 9)), ORect(0, 0, 9, 9));
  clip.x += 256;
  EXPECT_EQ(Frame(1, ORect(0, 0, 9, 9)), ORect(0, 0, 110, 59));
}

TEST_F(ChangeFixture, RemovedClipLeavesNoGhost) {
  Frame();
  // RemoveClip returns 1 for a listed clip and 0 once it is gone; the removed clip's last area is
  // still repainted on the next frame.
  EXPECT_EQ(engine.RemoveClip(&clip), 1);
  EXPECT_EQ(clips.Count(), 0);
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
  EXPECT_EQ(engine.RemoveClip(&clip), 0);
  // Put back, it is drawn again.
  engine.AddClip(&clip);
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
}

TEST_F(ChangeFixture, ClipWithoutPictureDrawsNothing) {
  clip.frame = kNoFrame;
  EXPECT_EQ(Frame(), kEmptyRect);
  clip.frame = 0;
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
  // Index 99 lies past the three pictures, and the area returned is the one picture 0 covered.
  clip.frame = 99 * 256;
  EXPECT_EQ(Frame(), ORect(100, 50, 109, 59));
}

TEST_F(ChangeFixture, ClipsBeforeTheStartIndexAreLeftAlone) {
  OClip second = clip;
  second.x = 0;
  engine.AddClip(&second);
  ORect r;
  // The third argument is the start index: only the clip at index 1 is looked at, so the first is
  // never marked shown.
  ASSERT_EQ(engine.DrawDirty(r, 0, 1), 1);
  EXPECT_EQ(r, ORect(0, 50, 9, 59));
  EXPECT_EQ(clip.shownAtLastDraw, 0);
}

TEST_F(ChangeFixture, FullClipListRefusesClips) {
  OClipArray small(1);
  OEngine e;
  e.Init(nullptr, nullptr, &small, &dirty);
  OClip x;
  // With its one slot taken, the list refuses the second call with 0.
  EXPECT_EQ(e.AddClip(&x), 1);
  EXPECT_EQ(e.AddClip(&x), 0);
}

TEST_F(ChangeFixture, SelfDrawingClipUsesItsOwnRectangles) {
  OClip self;
  self.kind = kDrawSelf;
  self.visible = 1;
  self.screenRect = ORect(5, 5, 6, 6);
  self.lastScreenRect = ORect(30, 30, 31, 31);
  engine.AddClip(&self);
  // A kDrawSelf clip's own screenRect and lastScreenRect are used as given; joined with the
  // fixture clip's area, they give (5, 5, 109, 59).
  EXPECT_EQ(Frame(), ORect(5, 5, 109, 59));
}

TEST_F(ChangeFixture, NoChangeDoesNotLockTheTarget) {
  std::unique_ptr<OSysBitmap> target(CreateSysBitmap(200, 100, 24));
  // The engine locks the target only for its own drawing.
  engine.SetTarget(target.get());
  Frame();
  EXPECT_EQ(target->lockedBits, nullptr);  // unlocked again after drawing
  target->LockBits();
  Frame();
  EXPECT_NE(target->lockedBits, nullptr);  // a lock taken by the caller stays
  target->UnlockBits();
}
