/*
 * Tests the clip, list and rectangle primitives. They cover how a clip turns its 8.8 fixed-point
 * position, anchor and picture size into an inclusive screen rectangle, how the fixed-capacity
 * clip and rectangle lists add, refuse and remove entries, and how AddDirtyRect folds overlapping
 * rectangles into one. Each test builds its own objects, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/ORectArray.h"

namespace {
// Rectangles are inclusive: right and bottom are the last covered pixel, so a 12-wide picture at
// left 201 ends at 212.
ORect Rect(int l, int t, int r, int b) { return ORect(l, t, r, b); }
}  // namespace

TEST(Clip, ConstructorDefaults) {
  const OClip c;
  EXPECT_EQ(c.kind, kDrawPictureKind);
  EXPECT_EQ(c.visible, 0);
  EXPECT_EQ(c.frame, 0);
  EXPECT_EQ(c.tintRamp, nullptr);
}

// Anchor 1 centres by half the size (201 - 6 = 195, 30 - 3 = 27), 2 puts the right edge at x, 3
// the bottom edge at y, 4 does both, and 7 centres x with the bottom at y.
TEST(Clip, AnchorsPlaceTheScreenRectangle) {
  // A 12 x 6 picture at x = 201.5, y = 30.
  struct Case {
    uint8_t anchor;
    ORect want;
  } cases[] = {
      {0, Rect(201, 30, 212, 35)}, {1, Rect(195, 27, 206, 32)}, {2, Rect(190, 30, 201, 35)},
      {3, Rect(201, 25, 212, 30)}, {4, Rect(190, 25, 201, 30)}, {7, Rect(195, 25, 206, 30)},
  };
  for (const Case& c : cases) {
    OClip clip;
    // 51584 / 256 = 201.5 and 7680 / 256 = 30; the half pixel is dropped, so anchor 0 starts at
    // (201, 30).
    clip.x = 51584;
    clip.y = 7680;
    clip.anchor = c.anchor;
    clip.PlaceRect(12, 6);
    EXPECT_EQ(clip.screenRect, c.want) << int(c.anchor);
  }
}

TEST(Clip, UnknownAnchorKeepsTheCorner) {
  for (uint8_t anchor : {5, 6, 9}) {
    OClip clip;
    clip.anchor = anchor;
    clip.x = 51584;
    // These anchors ignore x: the left and top already in screenRect stay, and only right and
    // bottom follow from the size (7 + 11, 8 + 5).
    clip.screenRect = Rect(7, 8, 100, 100);
    clip.PlaceRect(12, 6);
    EXPECT_EQ(clip.screenRect, Rect(7, 8, 18, 13));
  }
}

TEST(Clip, SubPixelAnchors) {
  // 12 x 6 picture with its margin, whole and fractional positions.
  struct Case {
    uint8_t anchor;
    int32_t x, y;
    ORect want;
  } cases[] = {
      {0, 2560, 5120, Rect(11, 21, 20, 24)},
      {0, 2560 + 128, 5120, Rect(11, 21, 21, 24)},
      {0, 2560, 5120 + 1, Rect(11, 21, 20, 25)},
      {1, 51584, 7680, Rect(196, 28, 206, 31)},
      {2, 2560, 5120, Rect(0, 21, 9, 24)},
      {3, 2560, 5120, Rect(12, 16, 21, 19)},  // one further right than anchor 0
      {4, 2560, 5120, Rect(0, 16, 9, 19)},
      {7, 2560, 5120, Rect(5, 16, 14, 19)},
  };
  for (const Case& c : cases) {
    OClip clip;
    clip.subPixel = 1;
    clip.anchor = c.anchor;
    clip.x = c.x;
    clip.y = c.y;
    // The rectangle leaves out the one-pixel margin, 10 x 4 here; x = 2560 is 10.0, giving left 11
    // and right 20, and any non-zero fraction, even 1/256, widens it by one pixel on that axis.
    clip.PlaceRectSubPixel(12, 6);
    EXPECT_EQ(clip.screenRect, c.want) << int(c.anchor) << " " << c.x;
  }
}

TEST(Clip, SetAnchorFromRect) {
  struct Case {
    ORect in;
    uint8_t anchor;
  } cases[] = {{Rect(0, 0, 5, 5), 0}, {Rect(5, 0, 0, 5), 2}, {Rect(0, 5, 5, 0), 3}, {Rect(5, 5, 0, 0), 4}};
  for (const Case& c : cases) {
    OClip clip;
    clip.screenRect = c.in;
    // Swapped edges are put in order and the swap goes into the anchor: left past right gives 2,
    // top past bottom gives 3, both give 4.
    clip.SetAnchorFromRect();
    EXPECT_EQ(clip.anchor, c.anchor);
    EXPECT_EQ(clip.screenRect, Rect(0, 0, 5, 5));
  }
}

TEST(Clip, SetFlagStoresAndReturns) {
  OClip clip;
  EXPECT_EQ(clip.SetFlag(7), 7);
  EXPECT_EQ(clip.flag, 7);
}

TEST(ClipArray, AppendInsertRemoveFind) {
  OClip a, b, c, d;
  OClipArray list(3);
  EXPECT_EQ(list.Append(&a), 0);
  EXPECT_EQ(list.Append(&b), 1);
  EXPECT_EQ(list.InsertAt(1, &c), 1);  // a c b
  // Capacity 3 is reached. Append refuses with kNoIndex16, and the following checks show that
  // InsertAt returns 0 and leaves a c b unchanged.
  EXPECT_EQ(list.Append(&d), kNoIndex16);
  EXPECT_EQ(list.InsertAt(0, &d), 0);
  EXPECT_EQ(list[1], &c);
  // FindBetween includes its end index, so b at 2 is missed by 0..1 and found by 0..2; IndexOf
  // reports a miss as -1.
  EXPECT_EQ(list.FindBetween(&b, 0, 1), kNoIndex16);
  EXPECT_EQ(list.FindBetween(&b, 0, 2), 2);
  EXPECT_EQ(list.IndexOf(&d), -1);
  list.RemoveRange(1, 5);  // cut at the end
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], &a);
  list.RemoveRange(3, 1);  // past the end: nothing
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ClipArray, SharedListsHaveTheirCapacities) {
  const OClipArray clips(NUM_CLIPS);
  const ORectArray rects(NUM_RECTS);
  EXPECT_EQ(clips.Capacity(), 20000);
  EXPECT_EQ(rects.Capacity(), 10000);
}

TEST(RectArray, RemoveAtMovesTheLastIn) {
  ORectArray list(3);
  list.Append(Rect(1, 1, 1, 1));
  list.Append(Rect(2, 2, 2, 2));
  list.Append(Rect(3, 3, 3, 3));
  EXPECT_EQ(list.Append(Rect(4, 4, 4, 4)), kNoIndex16);
  // The last entry fills the hole, so order is not kept.
  list.RemoveAt(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], Rect(3, 3, 3, 3));
}

TEST(DirtyRects, MergeUntilNoneOverlap) {
  struct Case {
    std::vector<ORect> added;
    std::vector<ORect> want;
  } cases[] = {
      {{Rect(0, 0, 9, 9), Rect(20, 0, 29, 9), Rect(5, 5, 24, 6)}, {Rect(0, 0, 29, 9)}},
      {{Rect(0, 0, 9, 9), Rect(10, 0, 19, 9)}, {Rect(0, 0, 9, 9), Rect(10, 0, 19, 9)}},
      {{Rect(0, 0, 10, 9), Rect(10, 0, 19, 9)}, {Rect(0, 0, 19, 9)}},
      // The union of a merge can reach an entry the first pass already passed.
      {{Rect(0, 20, 5, 25), Rect(0, 0, 5, 5), Rect(0, 5, 5, 12), Rect(3, 12, 4, 20)}, {Rect(0, 0, 5, 25)}},
  };
  for (const Case& c : cases) {
    ORectArray list(10);
    // Edges are inclusive. Rectangles ending at 9 and starting at 10 stay apart, while two that
    // share column 10 merge. In the last case (0,5,5,12) joins (0,0,5,5), and (3,12,4,20) then
    // touches both the result and (0,20,5,25).
    for (const ORect& r : c.added) AddDirtyRect(list, r);
    ASSERT_EQ(list.Count(), static_cast<int>(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(list[static_cast<int>(i)], c.want[i]);
  }
}

TEST(DirtyRects, FullListDropsAnIsolatedRectangle) {
  ORectArray list(1);
  AddDirtyRect(list, Rect(0, 0, 1, 1));
  // No overlap and no free slot, so the rectangle is dropped.
  AddDirtyRect(list, Rect(5, 5, 6, 6));
  ASSERT_EQ(list.Count(), 1);
  AddDirtyRect(list, Rect(1, 1, 2, 2));  // absorbs the entry, so there is room
  EXPECT_EQ(list[0], Rect(0, 0, 2, 2));
}

TEST(Rect, EdgeCases) {
  EXPECT_EQ(ORect::Overlaps(Rect(0, 0, 9, 9), Rect(10, 0, 19, 9)), 0);
  EXPECT_EQ(ORect::Overlaps(Rect(0, 0, 10, 9), Rect(10, 0, 19, 9)), 1);
  ORect out = Rect(1, 2, 3, 4);
  // With no overlap the output keeps its old value.
  EXPECT_EQ(ORect::Intersect(out, Rect(0, 0, 9, 9), Rect(10, 0, 19, 9)), 0);
  EXPECT_EQ(out, Rect(1, 2, 3, 4));
}
