// The built-in 7 x 10 font: its table, the cells it can draw whole, and its
// drawing into 16- and 32-bit surfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/OSysBitmap.h"
#include "engine/OSysFont.h"

namespace {

// Surface pairs a system bitmap with readers for checking drawn pixels; bytes is the pixel size in
// bytes, bpp / 8, so a 24-bit surface reads 3 bytes a pixel.
struct Surface {
  Surface(int w, int h, int bpp) : bitmap(CreateSysBitmap(w, h, bpp)), bytes(bpp / 8) {}
  // Copies only the pixel's own bytes into a zeroed word, so the bytes beyond the pixel size stay
  // zero; rows are stride bytes apart, not width times bytes.
  uint32_t At(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, bitmap->bits + y * bitmap->stride + x * bytes, static_cast<size_t>(bytes));
    return v;
  }
  // Pixels set in the cell whose top-left is (x, y).
  int InkIn(int x, int y) const {
    // Columns stop at the surface's right edge, but the ten rows are not clamped, so callers must
    // keep y + 9 inside the height.
    int n = 0;
    for (int j = 0; j < 10; ++j)
      for (int i = 0; i < 7 && x + i < bitmap->width; ++i) n += At(x + i, y + j) != 0;
    return n;
  }
  int Ink() const {
    // Counts every non-zero pixel on the whole surface.
    int n = 0;
    for (int y = 0; y < bitmap->height; ++y)
      for (int x = 0; x < bitmap->width; ++x) n += At(x, y) != 0;
    return n;
  }
  std::unique_ptr<OSysBitmap> bitmap;
  int bytes;
};

TEST(OSysFontTest, InitBuildsTheTable) {
  OSysFont font;
  EXPECT_EQ(font.glyphWidth, 7);
  EXPECT_EQ(font.glyphHeight, 10);
  // Each glyph takes 10 row bytes, so glyph g starts at glyphBits + g * 10; glyph 1 therefore
  // starts at byte 10.
  EXPECT_EQ(font.glyphCount, 95);
  EXPECT_EQ(font.colour16, 0u);
  EXPECT_EQ(font.colour32, 0x00FFFFFFu);
  const uint8_t bang[10] = {0x00, 0x00, 0x20, 0x70, 0x70, 0x20, 0x20, 0x00, 0x20, 0x00};
  EXPECT_EQ(0, std::memcmp(font.glyphBits + 10, bang, 10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(font.glyphBits[i], 0) << "space row " << i;
  // Glyph 0 is checked blank above; glyphs 1 to 94 must each have a non-empty row and never set
  // bit 0x80 in any row.
  for (int g = 1; g < 95; ++g) {
    int ink = 0;
    for (int r = 0; r < 10; ++r) {
      EXPECT_EQ(font.glyphBits[g * 10 + r] & 0x80, 0) << g;
      ink += font.glyphBits[g * 10 + r] != 0;
    }
    EXPECT_GT(ink, 0) << "glyph " << g << " is blank";
  }
}

// With x = -8, cell 0 spans -8 to -2 and cell 1 spans -1 to 5, both cut, so the first whole cell
// is 2; an empty text gives lastColumn -1, an empty range.
TEST(OSysFontTest, VisibleCellsAreTheWholeCellsInsideTheTarget) {
  OSysFont font;
  auto target = std::unique_ptr<OSysBitmap>(CreateSysBitmap(40, 25, 32));
  const struct {
    const char* text;
    int x, y;
    int c0, r0, c1, r1;
  } cases[] = {
      {"", 0, 0, 0, 0, -1, 0},
      {"abc", 0, 0, 0, 0, 2, 0},
      {"abcdefgh", 0, 0, 0, 0, 4, 0},     // 5 * 7 = 35 fits, 42 does not
      {"abcdefgh", 5, 0, 0, 0, 4, 0},     // cell 4 ends at pixel 39
      {"abcdefgh", 6, 0, 0, 0, 3, 0},     // and here at 40, outside
      {"abc", -1, 0, 1, 0, 2, 0},
      {"abc", -7, 0, 1, 0, 2, 0},
      {"abc", -8, 0, 2, 0, 2, 0},
      {"a\nbbbbbbbbbb\nc", 0, 0, 0, 0, 4, 1},  // the longest line decides; 3 rows of 10 exceed 25
      {"a\nb\nc", 0, -3, 0, 1, 0, 1},  // row 2 would end at 26
  };
  for (const auto& c : cases) {
    const OSysFontCells cells = font.GetVisibleCells(*target, c.text, c.x, c.y);
    EXPECT_EQ(cells.firstColumn, c.c0) << c.text << " at " << c.x;
    EXPECT_EQ(cells.firstRow, c.r0) << c.text << " at " << c.x;
    EXPECT_EQ(cells.lastColumn, c.c1) << c.text << " at " << c.x;
    EXPECT_EQ(cells.lastRow, c.r1) << c.text << " at " << c.x;
  }
}

// At x = -1 the first cell spans pixels -1 to 5 and is skipped whole; the second spans 6 to 12.
TEST(OSysFontTest, ACellPartlyOutsideIsNotDrawn) {
  OSysFont font;
  Surface s(30, 12, 32);
  font.DrawText32(*s.bitmap, -1, 0, "!!");
  // The second '!' is drawn at pixel column 6: its bar is columns 6 to 8.
  EXPECT_EQ(s.At(7, 2), 0x00FFFFFFu);
  EXPECT_EQ(s.At(6, 3), 0x00FFFFFFu);
  EXPECT_EQ(s.At(0, 3), 0u);  // the first, partly outside, left nothing
  EXPECT_EQ(s.Ink(), 10);
  // DrawText32 locks the bitmap itself and must release the lock before returning.
  EXPECT_EQ(s.bitmap->lockedBits, nullptr);  // unlocked again
}

TEST(OSysFontTest, LinesStopAtTheLastWholeCell) {
  OSysFont font;
  // A 25-pixel width holds 3 whole cells (pixels 0 to 20); a fourth would span 21 to 27.
  Surface s(25, 40, 16);
  font.colour16 = 0xF81F;
  // The middle line is the longest (5 cells = 35 > 25): 3 cells fit on every line.
  font.DrawText16(*s.bitmap, 0, 0, "HH\nHHHHH\nHHHH");
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Columns 0 to 2 carry ink on every row except row 0, whose text has only two characters.
      const bool expected = col < 3 && (row != 0 || col < 2);
      EXPECT_EQ(s.InkIn(col * 7, row * 10) > 0, expected) << row << "," << col;
    }
  // The 16-bit pixel holds colour16 exactly.
  EXPECT_EQ(s.At(0, 3), 0xF81Fu);
}

TEST(OSysFontTest, UnprintableCharactersTakeACellButDrawNothing) {
  OSysFont font;
  Surface s(80, 12, 32);
  // Control bytes, bytes 0x7f and above, tab and space each use one cell and draw nothing, which
  // puts '!' in cell 6 and 'A' in cell 7.
  font.DrawText32(*s.bitmap, 0, 0, "\x01\x7f\x80\xff\t !A");
  for (int col = 0; col < 6; ++col) EXPECT_EQ(s.InkIn(col * 7, 0), 0) << col;
  EXPECT_GT(s.InkIn(7 * 7, 0), 0);
  EXPECT_GT(s.InkIn(6 * 7, 0), 0) << "the '!' in cell 6";
}

TEST(OSysFontTest, FormattedTextIsDrawnAndCut) {
  OSysFont font;
  Surface s(80, 12, 32);
  // The formatted string goes to textBuffer before drawing: 12.5 with "%.2f ms" gives "12.50 ms".
  font.DrawTextF32(*s.bitmap, 0, 0, "%.2f ms", 12.5);
  EXPECT_STREQ(font.textBuffer, "12.50 ms");
  EXPECT_GT(s.InkIn(0, 0), 0);
  const std::string longText(400, 'x');
  font.DrawTextF16(*s.bitmap, 0, 0, "%s", longText.c_str());
  // Formatting 400 characters keeps 255 plus the terminator, so longer output is cut.
  EXPECT_EQ(std::strlen(font.textBuffer), 255u);
}

TEST(OSysFontTest, SurfacesTooNarrowForThePixelSizeAreLeftAlone) {
  OSysFont font;
  // A 24-bit surface has 3 bytes a pixel, fewer than the 4 that DrawText32 writes, so nothing is
  // drawn.
  Surface s(20, 12, 24);
  font.DrawText32(*s.bitmap, 0, 0, "AB");
  EXPECT_EQ(s.Ink(), 0);
}

}  // namespace
