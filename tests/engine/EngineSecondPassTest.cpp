// The engine's second drawing pass (line clips, nothing mirrored), the whole
// redraw, the bitmap fill and the grown dirty rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PictureEngine.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

constexpr int kW = 40;
constexpr int kH = 30;
constexpr uint32_t kLine = 0x00FF8000;
constexpr uint32_t kBack = 0x00102030;
constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kBlue = 0x000000FF;

void SetPixel(OBitmap& b, int x, int y, uint32_t c) {
  uint8_t* p = b.GetBits() + y * b.GetPitch() + x * 3;
  p[0] = static_cast<uint8_t>(c);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c >> 16);
}

struct SecondPass : ::testing::Test {
  SecondPass() {
    engine.Init(nullptr, nullptr, &clips, &dirty);
    engine.SetTarget(target.get());
    // Picture 0: two columns, red then blue, three rows.
    engine.pictures.emplace_back(CreateBitmap(2, 3, 0, 0));
    for (int y = 0; y < 3; ++y) {
      SetPixel(*engine.pictures[0], 0, y, kRed);
      SetPixel(*engine.pictures[0], 1, y, kBlue);
    }
  }
  uint32_t At(int x, int y) {
    OSysBitmapLock lock(*target);
    const uint8_t* p = target->GetBits() + y * target->GetPitch() + x * 3;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  int CountOf(uint32_t colour) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += At(x, y) == colour;
    return n;
  }
  OClip& Line(ORect r, uint8_t anchor) {
    line.kind = 11;
    line.visible = 1;
    line.lineColour = kLine;
    line.screenRect = r;
    line.anchor = anchor;
    if (clips.IndexOf(&line) < 0) engine.AddClip(&line);
    return line;
  }
  ORect Frame(int add = 0) {
    ORect r(0, 0, kW - 1, kH - 1);
    return engine.DrawDirtyWithLines(r, add, 0) ? r : kEmptyRect;
  }
  std::unique_ptr<OSysBitmap> target{CreateSysBitmap(kW, kH, 24)};
  OClipArray clips{64};
  ORectArray dirty{64};
  PictureEngine engine;
  OClip line;
  OClip sprite;
};

// The anchor names the line's ends; only rows and columns draw, as the line
// routine does, and a slanted rectangle marks its area but draws nothing.
TEST_F(SecondPass, LineClipsDrawAcrossTheirRectangleByAnchor) {
  struct Case {
    ORect rect;
    uint8_t anchor;
    int pixels;
  };
  const Case cases[] = {
      {ORect(10, 5, 19, 5), 0, 10}, {ORect(10, 5, 19, 5), 2, 10}, {ORect(10, 5, 19, 5), 3, 10},
      {ORect(10, 5, 19, 5), 4, 10}, {ORect(3, 2, 3, 9), 0, 8},    {ORect(10, 5, 19, 5), 1, 0},
      {ORect(10, 5, 19, 8), 0, 0},
  };
  for (const Case& c : cases) {
    target.reset(CreateSysBitmap(kW, kH, 24));
    engine.SetTarget(target.get());
    line.shownAtLastDraw = 0;
    Line(c.rect, c.anchor);
    EXPECT_EQ(Frame(), c.rect) << int(c.anchor);
    EXPECT_EQ(CountOf(kLine), c.pixels) << int(c.anchor);
    if (c.pixels) {
      EXPECT_EQ(At(c.rect.left, c.rect.top), kLine);
      EXPECT_EQ(At(c.rect.right, c.rect.bottom), kLine);
    }
  }
}

TEST_F(SecondPass, LineChangesByItsRectangleAndLeavesNoTrail) {
  engine.SetClearBackground(1);
  engine.SetBackgroundColour(kBack);
  Line(ORect(0, 4, 9, 4), 0);
  EXPECT_EQ(Frame(), ORect(0, 4, 9, 4));
  EXPECT_EQ(Frame(), kEmptyRect);  // same rectangle: unchanged
  line.lineColour = kRed;          // the colour alone is not a change
  EXPECT_EQ(Frame(), kEmptyRect);
  line.screenRect = ORect(0, 6, 9, 6);
  EXPECT_EQ(Frame(), ORect(0, 4, 9, 6));
  EXPECT_EQ(line.changeState, kClipChanged);
  EXPECT_EQ(At(5, 4), kBack);
  EXPECT_EQ(At(5, 6), kRed);
  line.visible = 0;
  EXPECT_EQ(Frame(), ORect(0, 6, 9, 6));
  EXPECT_EQ(line.changeState, kClipHidden);
  EXPECT_EQ(At(5, 6), kBack);
  EXPECT_EQ(line.shownAtLastDraw, 0);
}

// A line under a dirty rectangle is redrawn only inside it.
TEST_F(SecondPass, UnchangedLineIsRedrawnInsideDirtyRectangles) {
  Line(ORect(0, 10, 39, 10), 0);
  Frame();
  {
    OSysBitmapLock lock(*target);
    FillBitmap(*target, 0);
  }
  ORect r(5, 8, 9, 12);
  ASSERT_EQ(engine.DrawDirtyWithLines(r, 1, 0), 1);
  EXPECT_EQ(CountOf(kLine), 5);
  EXPECT_EQ(At(5, 10), kLine);
  EXPECT_EQ(At(10, 10), 0u);
}

// The first pass mirrors a picture; the second never does, and keeps the
// clip's last tint ramp and mirror as they were.
TEST_F(SecondPass, PicturesAreDrawnWithoutMirroring) {
  sprite.visible = 1;
  sprite.kind = 0;
  sprite.mirror = 1;
  sprite.x = 20 * 256;
  sprite.y = 10 * 256;
  engine.AddClip(&sprite);
  ORect r(0, 0, kW - 1, kH - 1);
  ASSERT_EQ(engine.DrawDirty(r, 0, 0), 1);
  EXPECT_EQ(At(20, 10), kBlue);
  EXPECT_EQ(sprite.lastMirror, 1);
  sprite.x = 24 * 256;
  sprite.mirror = 3;
  ASSERT_NE(Frame(), kEmptyRect);
  EXPECT_EQ(At(24, 10), kRed);
  EXPECT_EQ(At(25, 10), kBlue);
  EXPECT_EQ(sprite.lastMirror, 1);
  EXPECT_EQ(sprite.lastX, 24 * 256);
}

TEST_F(SecondPass, RedrawAllConfinedToARectangle) {
  sprite.visible = 1;
  sprite.kind = 0;
  sprite.x = 10 * 256;
  sprite.y = 10 * 256;
  engine.AddClip(&sprite);
  engine.SetBackgroundColour(kBack);
  const ORect cut(11, 0, 50, 11);  // runs past the target's right edge
  ASSERT_EQ(engine.RedrawAll(0, &cut), 1);
  EXPECT_EQ(At(10, 10), 0u);     // left of the rectangle: untouched
  EXPECT_EQ(At(11, 10), kBlue);  // inside: drawn
  EXPECT_EQ(At(11, 12), 0u);     // below it: untouched
  EXPECT_EQ(At(39, 0), kBack);
  EXPECT_EQ(CountOf(kBack), 29 * 12 - 2);
  EXPECT_EQ(sprite.shownAtLastDraw, 0);  // only part of it was drawn
}

TEST_F(SecondPass, RedrawAllWholeRecordsWhatItDrew) {
  struct Case {
    uint8_t clear;
    uint32_t corner;
  };
  for (const Case& c : {Case{1, kBack}, Case{0, 0u}}) {
    target.reset(CreateSysBitmap(kW, kH, 24));
    engine.SetTarget(target.get());
    engine.SetClearBackground(c.clear);
    engine.SetBackgroundColour(kBack);
    sprite = OClip();
    sprite.visible = 1;
    sprite.kind = 0;
    sprite.anchor = 0;
    sprite.x = 30 * 256;
    sprite.y = 20 * 256;
    if (clips.IndexOf(&sprite) < 0) engine.AddClip(&sprite);
    Line(ORect(0, 29, 39, 29), 0);
    line.shownAtLastDraw = 0;
    ASSERT_EQ(engine.RedrawAll(0, nullptr), 1);
    EXPECT_EQ(At(0, 0), c.corner);
    EXPECT_EQ(At(30, 20), kRed);
    EXPECT_EQ(At(31, 22), kBlue);
    EXPECT_EQ(CountOf(kLine), kW);
    // Hidden afterwards, the sprite's area is repainted by the next frame.
    sprite.visible = 0;
    ORect r(0, 0, kW - 1, kH - 1);
    ASSERT_EQ(engine.DrawDirty(r, 0, 0), 1);
    EXPECT_EQ(r, ORect(30, 20, 31, 22));
  }
  EXPECT_EQ(engine.RedrawAll(0, nullptr), 1);
  PictureEngine unbound;
  EXPECT_EQ(unbound.RedrawAll(0, nullptr), 0);
}

TEST(FillBitmap, FillsEveryPixelAndLeavesThePadding) {
  std::unique_ptr<OSysBitmap> b(CreateSysBitmap(3, 2, 24));
  OSysBitmapLock lock(*b);
  ASSERT_EQ(b->GetPitch(), 12);
  for (int i = 0; i < 12 * 3; ++i) b->GetBits()[i] = 0xAB;
  FillBitmap(*b, 0x00C08040);
  for (int y = 0; y < 2; ++y) {
    const uint8_t* row = b->GetBits() + y * 12;
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(row[x * 3], 0x40);
      EXPECT_EQ(row[x * 3 + 1], 0x80);
      EXPECT_EQ(row[x * 3 + 2], 0xC0);
    }
    for (int i = 9; i < 12; ++i) EXPECT_EQ(row[i], 0xAB) << y;
  }
  EXPECT_EQ(b->GetBits()[24], 0xAB);  // the spare row below
}

TEST(AddDirtyRectGrown, GrowsAndAbsorbsInOnePass) {
  struct Case {
    std::vector<ORect> before;
    ORect added;
    std::vector<ORect> after;
    int16_t capacity;
  };
  const Case cases[] = {
      {{}, ORect(5, 5, 9, 9), {ORect(4, 4, 10, 10)}, 4},
      // Touching side by side counts once grown.
      {{ORect(10, 5, 12, 9)}, ORect(5, 5, 9, 9), {ORect(4, 4, 12, 10)}, 4},
      // One pass: the far entry meets the union only after it was passed over.
      {{ORect(11, 0, 14, 5), ORect(10, 8, 12, 8)}, ORect(5, 5, 9, 9), {ORect(11, 0, 14, 5), ORect(4, 4, 12, 10)}, 4},
      // No room: dropped.
      {{ORect(20, 20, 21, 21)}, ORect(0, 0, 1, 1), {ORect(20, 20, 21, 21)}, 1},
  };
  for (const Case& c : cases) {
    ORectArray list(c.capacity);
    for (const ORect& r : c.before) list.Append(r);
    AddDirtyRectGrown(list, c.added);
    ASSERT_EQ(list.Count(), static_cast<int16_t>(c.after.size()));
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(list[static_cast<int>(i)], c.after[i]) << i;
  }
}

}  // namespace
