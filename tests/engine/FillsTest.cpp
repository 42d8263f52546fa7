/*
 * Checks the fill routines on a 10 x 10 target. FillRect, DrawLineHV and DrawLineHVClipped must
 * cut every shape to the target, and the clipped line to its clip as well. Colours must be written
 * as blue, green, red bytes, slanted lines must draw nothing, and a target that is not locked must
 * stay untouched. GetFullRect must report the size that SetFullRectSize sets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Fills.h"
#include "engine/OSysBitmap.h"

namespace {

// A 10 x 10 target over memory of exactly its rows (padded), so that any write
// outside shows up under AddressSanitizer; pixels read back as 'x' or '.'.
struct Canvas {
  // A row needs 30 bytes, so the stride of 32 leaves 2 padding bytes after each row.
  static constexpr int kW = 10, kH = 10, kStride = 32;
  std::vector<uint8_t> mem = std::vector<uint8_t>(kStride * kH, 0);
  std::unique_ptr<OSysBitmap> bitmap{CreateSysBitmapView(mem.data(), kW, kH, kStride)};
  Canvas() { bitmap->LockBits(); }
  // Reads only the red byte, which is the one byte kRed sets.
  bool Set(int x, int y) const { return mem[y * kStride + x * 3 + 2] != 0; }
  int Count() const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += Set(x, y);
    return n;
  }
  // Right and bottom edges are inclusive, so a rectangle (0, 0, 4, 4) holds 25 pixels.
  bool OnlyIn(const ORect& r) const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (Set(x, y) != r.Contains(x, y)) return false;
    return true;
  }
};

constexpr uint32_t kRed = 0x00FF0000;

TEST(FillRect, CutsToTheTarget) {
  struct Case {
    ORect rect;
    ORect expected;
    int count;
  } cases[] = {
      {{-5, -5, 4, 4}, {0, 0, 4, 4}, 25},
      {{8, 8, 20, 20}, {8, 8, 9, 9}, 4},
      {{5, 2, 4, 6}, {}, 0},    // right before left
      {{0, 10, 9, 12}, {}, 0},  // top at the bottom of the target
      {{-30, -30, -1, 5}, {}, 0},
      {{0, 0, 9, 9}, {0, 0, 9, 9}, 100},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    // Each case draws on a fresh canvas, and a case that expects nothing is checked by its count
    // alone.
    FillRect(*canvas.bitmap, kRed, c.rect);
    EXPECT_EQ(c.count, canvas.Count());
    EXPECT_TRUE(c.count == 0 || canvas.OnlyIn(c.expected));
  }
}

TEST(FillRect, WritesBlueGreenRed) {
  Canvas canvas;
  // Only the low three bytes reach the pixel, with red last; pixel (1, 1) starts one stride plus 3
  // bytes in.
  FillRect(*canvas.bitmap, 0xAAFF8000, ORect(1, 1, 1, 1));
  const uint8_t* p = &canvas.mem[Canvas::kStride + 3];
  EXPECT_EQ(0, p[0]);
  EXPECT_EQ(128, p[1]);
  EXPECT_EQ(255, p[2]);
}

TEST(DrawLineHV, RowsColumnsAndSlants) {
  struct Case {
    int x1, y1, x2, y2;
    ORect expected;
    int count;
  } cases[] = {
      {5, 9, 5, 2, {5, 2, 5, 9}, 8},
      {9, 3, 2, 3, {2, 3, 9, 3}, 8},
      {0, 0, 3, 4, {}, 0},
      {-5, 4, 50, 4, {0, 4, 9, 4}, 10},  // cut to the target
      {3, -20, 3, 30, {3, 0, 3, 9}, 10},
      {20, 0, 20, 5, {}, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    // Endpoints may come in either order, and only a row or a column draws; the part off the
    // target is cut, so (-5, 4) to (50, 4) gives 10 pixels.
    DrawLineHV(*canvas.bitmap, c.x1, c.y1, c.x2, c.y2, kRed);
    EXPECT_EQ(c.count, canvas.Count());
    EXPECT_TRUE(c.count == 0 || canvas.OnlyIn(c.expected));
  }
}

TEST(DrawLineHVClipped, CutsToClipAndTargetBothWays) {
  struct Case {
    int x1, y1, x2, y2;
    ORect clip;
    ORect expected;
    int count;
  } cases[] = {
      {0, 3, 99, 3, {2, 0, 6, 5}, {2, 3, 6, 3}, 5},
      {0, 3, 99, 3, {2, 4, 6, 5}, {}, 0},       // row outside the clip
      {4, 0, 4, 9, {0, 2, 9, 5}, {4, 2, 4, 5}, 4},
      {4, 0, 4, 9, {5, 2, 9, 5}, {}, 0},        // column outside the clip
      {0, 3, 99, 3, {8, 0, 40, 5}, {8, 3, 9, 3}, 2},  // clip wider than the target
      {0, 3, 99, 3, {6, 0, 2, 5}, {}, 0},       // start beyond end
      {1, 1, 4, 4, {0, 0, 9, 9}, {}, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    // Pixels must lie inside both the clip and the target, so a clip reaching column 40 still
    // stops at column 9, which gives 2 pixels.
    DrawLineHVClipped(*canvas.bitmap, c.x1, c.y1, c.x2, c.y2, kRed, c.clip);
    EXPECT_EQ(c.count, canvas.Count());
    EXPECT_TRUE(c.count == 0 || canvas.OnlyIn(c.expected));
  }
}

TEST(GetFullRect, WindowClientArea) {
  ORect r;
  EXPECT_EQ(ORect(0, 0, 799, 599), GetFullRect(r));
  SetFullRectSize(640, 480);
  EXPECT_EQ(ORect(0, 0, 639, 479), GetFullRect(r));
  // Restores the 800 x 600 size that the first check expects.
  SetFullRectSize(800, 600);
}

TEST(Fills, UnlockedTargetIsLeftAlone) {
  std::unique_ptr<OSysBitmap> back(CreateSysBitmap(4, 4, 24));
  // back is never locked, so neither call writes, and the red byte of the first pixel stays 0.
  FillRect(*back, kRed, ORect(0, 0, 3, 3));
  DrawLineHV(*back, 0, 0, 3, 0, kRed);
  EXPECT_EQ(0, back->bits[2]);
}

}  // namespace
