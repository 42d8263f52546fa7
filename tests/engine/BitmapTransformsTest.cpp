// Whole-bitmap rotation and scaling: quarter turns land every pixel where it
// belongs, scales repeat or skip pixels, and the three blends treat the
// source's transparency as documented.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/BitmapTransforms.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace {

// Reads the pixel at (x, y) as 0xRRGGBB. Its three bytes sit at x * 3 within row y * pitch in
// blue, green, red order, so the bytes {0x10, 0x20, 0x30} read as 0x302010.
uint32_t At(const OBitmap& b, int x, int y) {
  const uint8_t* p = b.GetBits() + y * b.GetPitch() + x * 3;
  return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// Does the inverse of At: the low byte of c goes to p[0] (blue) and bits 16 to 23 go to p[2]
// (red), so Put followed by At returns c without its top byte.
void Put(OBitmap& b, int x, int y, uint32_t c) {
  uint8_t* p = b.GetBits() + y * b.GetPitch() + x * 3;
  p[0] = static_cast<uint8_t>(c);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c >> 16);
}

// A 4 x 2 picture whose every pixel has its own colour.
std::unique_ptr<OBitmap> Source(uint8_t kind = kKindCopy) {
  // Gives pixel (x, y) the red byte 0x10 * (x + 1) and the blue byte 0x10 * (y + 1), so all eight
  // colours differ. For example, (2, 1) is 0x300020.
  std::unique_ptr<OBitmap> b(CreateBitmap(4, 2, 0, kind));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) Put(*b, x, y, 0x100000u * (x + 1) + 0x10u * (y + 1));
  return b;
}

// The table is built over the two arrays above it, so they must be declared first. Its count of 2
// matches the two slots, and ScalesRepeatOrSkipPixels fills both before expecting kNoSlot.
struct SlotTable {
  OBitmap* slots[2] = {};
  OBitmapPlane* planes[4] = {};
  OBitmapSlotTable table{slots, planes, nullptr, 2};
};

// Each case maps a source pixel to the pixel it must become. At 90 degrees, source (3, 0) goes to
// (0, 0) because tx = y = 0 and ty = 3 - 3 = 0. The -90 case uses the same mapping as 270.
TEST(BitmapTransforms, QuarterTurnsPlaceEveryPixel) {
  struct Case {
    int degrees;
    int width, height;
    std::function<void(int, int, int&, int&)> to;  // source pixel -> new pixel
  };
  const Case cases[] = {
      {0, 4, 2, [](int x, int y, int& tx, int& ty) { tx = x, ty = y; }},
      {90, 2, 4, [](int x, int y, int& tx, int& ty) { tx = y, ty = 3 - x; }},  // the right edge goes up
      {180, 4, 2, [](int x, int y, int& tx, int& ty) { tx = 3 - x, ty = 1 - y; }},
      {270, 2, 4, [](int x, int y, int& tx, int& ty) { tx = 1 - y, ty = x; }},
      {-90, 2, 4, [](int x, int y, int& tx, int& ty) { tx = 1 - y, ty = x; }},
  };
  auto source = Source();
  for (const Case& c : cases) {
    SlotTable t;
    // A scale of 256 keeps the size, since 512 doubles it and 128 halves it in the next test. An
    // empty table hands out slot 0 first.
    const uint16_t slot = RotateBitmapToSlot(t.table, *source, c.degrees, 256, kPivotCentre, kPivotCentre);
    ASSERT_EQ(slot, 0) << c.degrees;
    const OBitmap& made = *t.table.GetSlot(slot);
    ASSERT_EQ(made.width, c.width) << c.degrees;
    ASSERT_EQ(made.height, c.height) << c.degrees;
    // A quarter turn leaves no uncovered corner, so every pixel of the made bitmap must carry
    // plane value 0. The 45 degree test shows uncovered pixels getting 255.
    EXPECT_EQ(made.kind, kKindMasked);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        int tx = 0, ty = 0;
        c.to(x, y, tx, ty);
        EXPECT_EQ(At(made, tx, ty), At(*source, x, y)) << c.degrees << ": " << x << "," << y;
        EXPECT_EQ(made.GetAlpha()[ty * made.width + tx], 0) << c.degrees;
      }
  }
}

TEST(BitmapTransforms, ScalesRepeatOrSkipPixels) {
  auto source = Source();
  SlotTable t;
  // At scale 512 each source pixel becomes a 2 x 2 block, so the target pixel (5, 3) must equal
  // source (5 / 2, 3 / 2) = (2, 1).
  const uint16_t big = RotateBitmapToSlot(t.table, *source, 0, 512, kPivotCentre, kPivotCentre);
  ASSERT_NE(big, kNoSlot);
  const OBitmap& b = *t.table.GetSlot(big);
  ASSERT_EQ(b.width, 8);
  ASSERT_EQ(b.height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(b, x, y), At(*source, x / 2, y / 2)) << x << "," << y;
  // At scale 128 with pivot (0, 0), new pixel 1 covers source columns 2 to 3 and rows 0 to 1. Its
  // centre, (1.5, 0.5) in new coordinates, maps to (3, 1) in source coordinates, which is the
  // pixel it takes.
  const uint16_t small = RotateBitmapToSlot(t.table, *source, 0, 128, 0, 0);
  ASSERT_NE(small, kNoSlot);
  const OBitmap& s = *t.table.GetSlot(small);
  ASSERT_EQ(s.width, 2);
  ASSERT_EQ(s.height, 1);
  EXPECT_EQ(At(s, 0, 0), At(*source, 1, 1));  // sampled at the pixel's centre
  EXPECT_EQ(At(s, 1, 0), At(*source, 3, 1));
  // The table is full now.
  EXPECT_EQ(RotateBitmapToSlot(t.table, *source, 0, 256, 0, 0), kNoSlot);
}

// A 10 x 10 square turned 45 degrees reaches 5 * sqrt(2) = 7.07 from its centre. That is rounded
// out to 8 on each side, giving 16. The box corners fall outside the turned square and get plane
// 255 and colour 0, while the centre (8, 8) is covered.
TEST(BitmapTransforms, TurnsBetweenQuartersLeaveTransparentCorners) {
  std::unique_ptr<OBitmap> square(CreateBitmap(10, 10, 0, kKindCopy));
  // Every channel is 0x80, so any covered pixel reads 0x808080 whichever source pixel it samples.
  std::memset(square->GetBits(), 0x80, 10 * 10 * 3);
  SlotTable t;
  const uint16_t slot = RotateBitmapToSlot(t.table, *square, 45, 256, kPivotCentre, kPivotCentre);
  ASSERT_NE(slot, kNoSlot);
  const OBitmap& made = *t.table.GetSlot(slot);
  EXPECT_EQ(made.width, 16);  // 7.07 each side of the centre, rounded out
  EXPECT_EQ(made.height, 16);
  EXPECT_EQ(made.GetAlpha()[0], 255);
  EXPECT_EQ(made.GetAlpha()[15 * 16 + 15], 255);
  EXPECT_EQ(made.GetAlpha()[8 * 16 + 8], 0);
  EXPECT_EQ(At(made, 8, 8), 0x808080u);
  EXPECT_EQ(At(made, 0, 0), 0u);
}

// The source is drawn at (10, 10). DrawRotatedBitmap draws the key pixel like any other,
// DrawRotatedBitmapB leaves the target showing where the key matches, and DrawRotatedBitmapC with
// its extra argument 0 leaves both checked pixels unchanged.
TEST(BitmapTransforms, BlendsTreatTheSourcesTransparency) {
  // A colour-key source whose key is the pixel (1, 0).
  auto keyed = Source(kKindColorKey);
  // The key is the colour of source (1, 0), which lands at target (11, 10). The other seven pixels
  // are different colours, so only that one pixel matches.
  keyed->value = At(*keyed, 1, 0);
  struct Case {
    const char* name;
    std::function<void(OBitmap&)> draw;
    uint32_t atKey;     // the target pixel under the source's key pixel
    uint32_t atOther;   // under the source's pixel (2, 1)
  };
  const uint32_t under = 0x00404040;
  const Case cases[] = {
      {"copy", [&](OBitmap& t) { DrawRotatedBitmap(t, *keyed, 10, 10, 0, 256, 0, 0, nullptr); }, keyed->value,
       At(*keyed, 2, 1)},
      {"through", [&](OBitmap& t) { DrawRotatedBitmapB(t, *keyed, 10, 10, 0, 256, 0, 0, nullptr); }, under,
       At(*keyed, 2, 1)},
      {"faded out", [&](OBitmap& t) { DrawRotatedBitmapC(t, *keyed, 10, 10, 0, 256, 0, 0, 0, nullptr); }, under,
       under},
  };
  for (const Case& c : cases) {
    std::unique_ptr<OBitmap> target(CreateBitmap(20, 20, 0, kKindCopy));
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) Put(*target, x, y, under);
    c.draw(*target);
    // (11, 10) lies under source (1, 0) and (12, 11) under source (2, 1). (14, 10) is one column
    // past the 4-pixel-wide picture that starts at x = 10.
    EXPECT_EQ(At(*target, 11, 10), c.atKey) << c.name;
    EXPECT_EQ(At(*target, 12, 11), c.atOther) << c.name;
    EXPECT_EQ(At(*target, 14, 10), under) << c.name;  // right of the picture
  }
  // Through the plane, half transparent: half of each.
  std::unique_ptr<OBitmap> masked(CreateBitmap(1, 1, 0, kKindMasked));
  Put(*masked, 0, 0, 0x00FF0000);
  masked->GetAlpha()[0] = 128;
  std::unique_ptr<OBitmap> target(CreateBitmap(3, 3, 0, kKindMasked));
  std::memset(target->GetAlpha(), 255, 9);
  DrawRotatedBitmapB(*target, *masked, 1, 1, 0, 256, 0, 0, nullptr);
  EXPECT_EQ(At(*target, 1, 1), 0x007F0000u);
  EXPECT_EQ(target->GetAlpha()[4], 128);
  EXPECT_EQ(target->GetAlpha()[0], 255);
}

TEST(BitmapTransforms, ClipAndUnusableInputsDrawNothingOutside) {
  auto source = Source();
  std::unique_ptr<OBitmap> target(CreateBitmap(20, 20, 0, kKindCopy));
  // This clip is the single column x = 11, so only source column 1 is drawn, at rows 10 and 11.
  // Source colours are all nonzero, so a nonzero target pixel marks a drawn one.
  const ORect clip(11, 0, 11, 19);
  DrawRotatedBitmap(*target, *source, 10, 10, 0, 256, 0, 0, &clip);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool drawn = x == 11 && (y == 10 || y == 11);
      EXPECT_EQ(At(*target, x, y) != 0, drawn) << x << "," << y;
    }
  // Past the target's edges nothing is written.
  DrawRotatedBitmap(*target, *source, -3, 19, 0, 256, 0, 0, nullptr);
  EXPECT_EQ(At(*target, 0, 19), At(*source, 3, 0));
  SlotTable t;
  std::unique_ptr<OBitmap> indexed(CreateBitmap(4, 4, 0, kKindIndexed));
  // A scale of 0, a negative scale, and an indexed source each give kNoSlot, and none of these
  // calls fills slot 0. MakeRotatedSource likewise refuses a null source.
  EXPECT_EQ(RotateBitmapToSlot(t.table, *source, 0, 0, kPivotCentre, kPivotCentre), kNoSlot);
  EXPECT_EQ(RotateBitmapToSlotB(t.table, *source, 30, -5, kPivotCentre, kPivotCentre), kNoSlot);
  EXPECT_EQ(RotateBitmapToSlotC(t.table, *indexed, 0, 256, kPivotCentre, kPivotCentre, 255), kNoSlot);
  EXPECT_EQ(t.table.GetSlot(0), nullptr);
  GRotatedSource rs;
  EXPECT_FALSE(MakeRotatedSource(nullptr, 0, 256, 0, 0, 255, rs));
}

}  // namespace
