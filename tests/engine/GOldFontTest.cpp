// The old controls' font: its table read from the font picture's plane, text
// measured and painted into bitmaps with clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/GOldFont.h"
#include "engine/OBitmap.h"

namespace {

struct Glyph {
  uint16_t column, offset, width, spacing;
};

// A font picture for the characters first..last: header values, records, and
// masks (rows 1 to line height) where every glyph is a solid block of ink value
// `ink`, except its top-left pixel, which is empty.
std::unique_ptr<OBitmap> MakeFontPicture(int width, uint16_t h1, uint16_t h2, const std::vector<Glyph>& glyphs,
                                         uint8_t ink = 0) {
  const int height = 1 + h1 + h2;
  std::unique_ptr<OBitmap> b(CreateBitmap(width, height, 0, kKindMasked));
  uint8_t* p = b->GetAlpha();
  std::memset(p, 255, static_cast<size_t>(width * height));
  auto put16 = [&](int at, uint16_t v) {
    p[at] = static_cast<uint8_t>(v & 0xff);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, h1);
  put16(2, h2);
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const Glyph& g = glyphs[k];
    const int at = 4 + static_cast<int>(k) * 8;
    put16(at, g.column);
    put16(at + 2, g.offset);
    put16(at + 4, g.width);
    put16(at + 6, g.spacing);
    for (int j = 0; j < h1 + h2; ++j)
      for (int i = 0; i < g.width; ++i) {
        const int col = g.column - 1 + i;
        if (col >= 0 && col < width && !(i == 0 && j == 0)) p[(1 + j) * width + col] = ink;
      }
  }
  return b;
}

std::unique_ptr<OBitmap> MakeTarget(int w, int h) {
  std::unique_ptr<OBitmap> t(CreateBitmap(w, h, 0, kKindMasked));
  std::memset(t->GetBits(), 0x10, static_cast<size_t>(w * h * 3));
  std::memset(t->GetAlpha(), 200, static_cast<size_t>(w * h));
  return t;
}

bool Inked(const OBitmap& t, int x, int y) { return t.GetBits()[(y * t.width + x) * 3] != 0x10; }

// Characters 'A' (65) to 'C' with three glyphs at columns 100, 110, 120.
struct FontFixture : ::testing::Test {
  FontFixture() {
    picture = MakeFontPicture(200, 3, 2, {{101, 1, 4, 2}, {111, 0, 3, 1}, {121, 2, 5, 0}});
    font.Build(picture.get(), 6, 'C', 'A');
  }
  std::unique_ptr<OBitmap> picture;
  GOldFont font;
};

TEST_F(FontFixture, BuildCopiesTheTableFromThePlane) {
  EXPECT_EQ(font.GetLineHeight(), 5);
  EXPECT_EQ(font.GetHeader1(), 3);
  EXPECT_EQ(font.GetGlyphCount(), 3);
  EXPECT_EQ(font.GetSpaceWidth(), 6);
  ASSERT_NE(font.GetGlyph('B'), nullptr);
  EXPECT_EQ(font.GetGlyph('B')->column, 111);
  EXPECT_EQ(font.GetGlyph('C')->offset, 2);
  EXPECT_EQ(font.GetGlyph('@'), nullptr);
  EXPECT_EQ(font.GetGlyph('D'), nullptr);
  EXPECT_TRUE(font.name.IsEmpty());
}

TEST_F(FontFixture, MeasuresAdvancesAndSpaces) {
  const struct {
    const char* text;
    int n;
    int width;
  } cases[] = {{"", 99, 0},       {"A", 99, 7},   {"A B", 99, 7 + 6 + 4}, {"AzB", 99, 11},
               {"ABC", 2, 11},    {"ABC", 0, 0},  {"ABC", -3, 0},         {"C\xff", 99, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(font.GetTextWidthN(c.text, c.n), c.width) << c.text << " " << c.n;
    if (c.n == 99) {
      EXPECT_EQ(font.GetTextWidth(c.text), c.width) << c.text;
    }
  }
  EXPECT_EQ(font.GetCentredX("A B", 10, 40), 10 + (30 - 17) / 2);
  EXPECT_EQ(font.GetCentredY(0, 20), 7);
  font.SetGlyphSpacing(0, 0);
  EXPECT_EQ(font.GetTextWidth("ABC"), 12);
}

TEST_F(FontFixture, DrawWritesColourAndMaskWhereInked) {
  auto t = MakeTarget(40, 20);
  font.DrawText(*t, 2, 3, "A", 0x00102030, nullptr);
  // 'A' starts at pen 2 + offset 1; its first mask pixel is empty.
  EXPECT_FALSE(Inked(*t, 3, 3));
  EXPECT_TRUE(Inked(*t, 4, 3));
  const uint8_t* px = t->GetBits() + (4 * 40 + 3) * 3;
  EXPECT_EQ(px[0], 0x30);
  EXPECT_EQ(px[1], 0x20);
  EXPECT_EQ(px[2], 0x10);
  EXPECT_EQ(t->GetAlpha()[4 * 40 + 3], 0);
  EXPECT_EQ(t->GetAlpha()[3 * 40 + 3], 200);  // untouched where the mask is empty
  EXPECT_FALSE(Inked(*t, 7, 4));               // the glyph is 4 wide
  EXPECT_FALSE(Inked(*t, 4, 8));               // and 5 high
}

TEST_F(FontFixture, ClipCutsGlyphsAtBothEdgesAndEndsTheText) {
  auto t = MakeTarget(60, 20);
  const ORect clip(6, 4, 12, 19);
  // Pens: A at 1 (cols 1-4), B at 7 (7-9), C at 13 + 2 = 15: right of the clip.
  font.DrawText(*t, 0, 2, "ABCA", 0x00FFFFFF, &clip);
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y) {
      const bool inside = x >= 7 && x <= 9 && y >= 4 && y <= 6;
      EXPECT_EQ(Inked(*t, x, y), inside) << x << "," << y;
    }
  // A glyph straddling the left edge is drawn from its first visible column.
  auto u = MakeTarget(60, 20);
  const ORect left(3, 0, 59, 19);
  font.DrawText(*u, 0, 5, "A", 0x00FFFFFF, &left);
  EXPECT_FALSE(Inked(*u, 2, 6));
  EXPECT_TRUE(Inked(*u, 3, 6));
  EXPECT_TRUE(Inked(*u, 4, 6));
}

TEST_F(FontFixture, TextOutsideTheTargetIsHeldToTheTarget) {
  auto t = MakeTarget(12, 8);
  const ORect clip(0, 0, 100, 100);  // larger than the target
  font.DrawText(*t, -2, 5, "ABCABC", 0x00FFFFFF, &clip);  // starts left of it, runs past its bottom and right
  font.DrawText(*t, 3, 3, "CCCCCC", 0x00FFFFFF, nullptr);  // no clip, runs past the right edge
  font.DrawText(*t, 0, 0, "A", 0x00FFFFFF, &clip);        // the caller's clip, beyond the target
  EXPECT_TRUE(Inked(*t, 0, 6));
  EXPECT_TRUE(Inked(*t, 11, 6));
}

TEST_F(FontFixture, AlphaDrawBlendsByInkAndOpacity) {
  // 'B' at pen 2: its pixel (3, 4) is ink 0.
  auto t = MakeTarget(40, 20);
  font.DrawTextAlpha(*t, 2, 3, "B", 0x00FFFFFF, 0, nullptr);
  for (int i = 0; i < 40 * 20 * 3; ++i) ASSERT_EQ(t->GetBits()[i], 0x10);
  const struct {
    uint8_t from;
    uint32_t colour;
    int expect;
  } cases[] = {{0, 0x00FFFFFF, 253},  // a distance of 255 leaves 2
               {0x10, 0x00FFFFFF, 0x10 + (((255 - 0x10) * 65025) >> 16)},
               {255, 0x00000000, 1}};  // the shift rounds down, toward the darker colour
  for (const auto& c : cases) {
    auto u = MakeTarget(40, 20);
    std::memset(u->GetBits(), c.from, 40 * 20 * 3);
    font.DrawTextAlpha(*u, 2, 3, "B", c.colour, 255, nullptr);
    EXPECT_EQ(u->GetBits()[(4 * 40 + 3) * 3], c.expect) << int{c.from};
    EXPECT_EQ(u->GetAlpha()[4 * 40 + 3], 200);
  }
}

TEST_F(FontFixture, AlphaDrawTreatsTheFirstCharacterAsASpaceAndStopsAtTheRightEdge) {
  auto t = MakeTarget(40, 20);
  // 'A' is the first character: it advances 6 like a space; B then starts at 6.
  font.DrawTextAlpha(*t, 0, 0, "AB", 0x00FFFFFF, 255, nullptr);
  EXPECT_FALSE(Inked(*t, 2, 1));
  EXPECT_TRUE(Inked(*t, 7, 1));
  // A pen that reaches the clip's right edge stops the text.
  auto u = MakeTarget(40, 20);
  const ORect clip(0, 0, 6, 19);
  font.DrawTextAlpha(*u, 0, 0, "AB", 0x00FFFFFF, 255, &clip);
  for (int i = 0; i < 40 * 20 * 3; ++i) ASSERT_EQ(u->GetBits()[i], 0x10);
}

// The two further forms: through the colour key the pixels take the colour
// and the plane is left alone; with the plane the blend also makes the
// target's plane as opaque as the ink.
TEST_F(FontFixture, FurtherFormsDifferOnlyInWhatTheyDoToThePlane) {
  struct Case {
    bool keyed;
    uint8_t plane;
    int pixel;            // blue byte at the ink pixel (3, 4)
    uint8_t planeAtInk;   // plane at (3, 4)
  };
  const Case cases[] = {
      {true, 200, 0x30, 200},
      {false, 200, 0x10 + (((0x30 - 0x10) * 65025) >> 16), 0},
      {false, 0, 0x10 + (((0x30 - 0x10) * 65025) >> 16), 0},  // already opaque: stays
  };
  for (const Case& c : cases) {
    auto t = MakeTarget(40, 20);
    std::memset(t->GetAlpha(), c.plane, 40 * 20);
    if (c.keyed) {
      font.DrawTextKeyed(*t, 2, 3, "B", 0x00102030, nullptr);
    } else {
      font.DrawTextAlphaPlane(*t, 2, 3, "B", 0x00102030, 255, nullptr);
    }
    EXPECT_EQ(t->GetBits()[(4 * 40 + 3) * 3], c.pixel) << c.keyed;
    EXPECT_EQ(t->GetAlpha()[4 * 40 + 3], c.planeAtInk) << c.keyed;
    EXPECT_EQ(t->GetAlpha()[3 * 40 + 2], c.plane) << c.keyed;  // the glyph's empty pixel
    EXPECT_FALSE(Inked(*t, 2, 3));
  }
  // The blend with the plane walks as DrawTextAlpha does: 'A' advances like a space.
  auto u = MakeTarget(40, 20);
  font.DrawTextAlphaPlane(*u, 0, 0, "AB", 0x00FFFFFF, 0, nullptr);
  for (int i = 0; i < 40 * 20 * 3; ++i) ASSERT_EQ(u->GetBits()[i], 0x10);
  EXPECT_EQ(u->GetAlpha()[1 * 40 + 7], 0);  // opacity 0 leaves the pixels, the plane takes the ink
  EXPECT_EQ(u->GetAlpha()[1 * 40 + 2], 200);
  // Through the key, a target without a plane is painted all the same.
  std::unique_ptr<OBitmap> plain(CreateBitmap(40, 20, 0, 0));
  font.DrawTextKeyed(*plain, 2, 3, "B", 0x00102030, nullptr);
  EXPECT_EQ(plain->GetBits()[(4 * 40 + 3) * 3], 0x30);
  const ORect clip(0, 0, 3, 19);
  font.DrawTextKeyed(*plain, 2, 3, "BB", 0x00FFFFFF, &clip);
  EXPECT_EQ(plain->GetBits()[(4 * 40 + 3) * 3], 0xFF);
  EXPECT_EQ(plain->GetBits()[(4 * 40 + 4) * 3], 0x30);  // cut by the clip
}

// Records and masks outside the font picture read as nothing.
TEST(GOldFontTest, DamagedTablesStayInsideThePicture) {
  // A picture too narrow for its table, with glyphs pointing past its edges and
  // a line height beyond its rows.
  auto picture = MakeFontPicture(14, 200, 200, {{0, 0, 5, 0}, {12, 0, 40, 0}}, 0);
  picture->height = 3;  // fewer rows than the header claims
  GOldFont font;
  font.Build(picture.get(), 3, 255, 0);  // every character code
  EXPECT_EQ(font.GetGlyphCount(), 0);    // 256 characters do not fit the count
  ASSERT_NE(font.GetGlyph(255), nullptr);
  auto t = MakeTarget(30, 30);
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  font.DrawText(*t, 0, 0, all.c_str(), 0x00FFFFFF, nullptr);
  font.DrawTextAlpha(*t, 0, 0, all.c_str(), 0x00FFFFFF, 100, nullptr);
  font.GetTextWidth(all.c_str());
  GOldFont empty;
  empty.Build(nullptr, 4, 'z', 'a');
  empty.DrawText(*t, 0, 0, "abc", 0, nullptr);
  EXPECT_EQ(empty.GetTextWidth("a a"), 4);
}

}  // namespace
