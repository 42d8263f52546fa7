/*
 * Checks how GBmpFont::LoadGlyphs cuts a sheet from fonttest::MakeSheet into glyph bitmaps in the
 * store's slot table. Separator columns in marker row 1 bound each glyph, adjacent separators give
 * none, and glyph row r is sheet row r + 1. Lookups go through the default GCodePage, so '!' is
 * glyph 0 and a character whose index is past the glyph count gets -1 and width 0. Grey sheets are
 * cut by the marks in their alpha plane, and deleting a font frees its glyph slots.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GBmpFont.h"
#include "engine/GCodePage.h"
#include "FontTestSupport.h"

namespace {

using fonttest::MakeSheet;
using fonttest::MakeStore;

TEST(GBmpFont, SeparatorsCutGlyphsAndAdjacentOnesGiveNone) {
  auto store = MakeStore();
  // Separators 2, 6 and 7 give glyphs at columns 0-1 and 3-5; 6 and 7 touch and leave nothing
  // between them, and column 8 after the last separator makes no glyph.
  OBitmap* sheet = MakeSheet(*store, 9, 5, kKindMasked, {2, 6, 7});
  ASSERT_NE(sheet, nullptr);
  GCodePage page;
  std::unique_ptr<GBmpFont> font(GBmpFont::LoadGlyphs(sheet, store.get(), &page, 0));
  ASSERT_TRUE(font);
  ASSERT_EQ(font->GetGlyphCount(), 2);
  EXPECT_EQ(font->GetBitmapKind(), kKindMasked);
  const OBitmap* g0 = store->GetSlotTable()->GetSlot(font->GetGlyphSlot(0));
  const OBitmap* g1 = store->GetSlotTable()->GetSlot(font->GetGlyphSlot(1));
  ASSERT_TRUE(g0 && g1);
  EXPECT_EQ(g0->width, 2);
  EXPECT_EQ(g1->width, 3);
  EXPECT_EQ(g0->height, 4);
  EXPECT_EQ(g0->value, 0x123456u);
  // Glyph row r is sheet row r + 1, from the glyph's first column.
  for (int r = 1; r < 4; ++r)
    for (int x = 0; x < 3; ++x) {
      // g1 begins at sheet column 3, so its blue byte is 3 + x, and its green byte and its alpha
      // are both the sheet row r + 1.
      const uint8_t* p = g1->GetBits() + (r * 3 + x) * 3;
      EXPECT_EQ(p[0], 3 + x);
      EXPECT_EQ(p[1], r + 1);
      EXPECT_EQ(g1->GetAlpha()[r * 3 + x], r + 1);
    }
  // A glyph's bitmap index is its slot offset by the store's stored count.
  EXPECT_EQ(font->GetGlyphBitmapIndex(u'!'), store->GetStoredCount() + font->GetGlyphSlot(0));
  EXPECT_EQ(font->GetCharSize(u'"').width, 3);
  // The code page names glyphs the sheet does not have.
  EXPECT_EQ(font->GetGlyphBitmapIndex(u'A'), -1);
  EXPECT_EQ(font->GetCharSize(u'A').width, 0);
}

TEST(GBmpFont, GreySheetsAreMarkedInTheirAlphaPlane) {
  auto store = MakeStore();
  // Separators 3 and 6 on a sheet 7 wide give glyphs at columns 0-2 and 4-5, so glyph 1 is 2 wide.
  OBitmap* sheet = MakeSheet(*store, 7, 4, kKindRamp, {3, 6});
  ASSERT_NE(sheet, nullptr);
  GCodePage page;
  std::unique_ptr<GBmpFont> font(GBmpFont::LoadGlyphs(sheet, store.get(), &page, 0));
  ASSERT_EQ(font->GetGlyphCount(), 2);
  const OBitmap* g = store->GetSlotTable()->GetSlot(font->GetGlyphSlot(1));
  ASSERT_TRUE(g && g->GetAlpha());
  EXPECT_EQ(g->width, 2);
  EXPECT_EQ(g->kind, kKindRamp);
  // One grey byte per pixel, as the ramp blits read it.
  EXPECT_EQ(g->GetBits()[2 * 2 + 1], 5);
  EXPECT_EQ(g->GetAlpha()[2 * 2 + 1], 3);
}

TEST(GBmpFont, SheetsWithoutGlyphs) {
  auto store = MakeStore();
  GCodePage page;
  EXPECT_EQ(GBmpFont::LoadGlyphs(nullptr, store.get(), &page, 0), nullptr);
  struct Case {
    int width, height;
    std::vector<int> separators;
  };
  // A sheet with no separators, a sheet one row high that has no marker row, and a sheet with a
  // separator in every column each give no glyphs.
  for (const Case& c : {Case{8, 5, {}}, Case{8, 1, {3}}, Case{3, 5, {0, 1, 2}}}) {
    OBitmap* sheet = MakeSheet(*store, c.width, c.height, kKindCopy, c.separators);
    ASSERT_NE(sheet, nullptr);
    std::unique_ptr<GBmpFont> font(GBmpFont::LoadGlyphs(sheet, store.get(), &page, 0));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetGlyphCount(), 0);
    EXPECT_EQ(font->GetGlyphBitmapIndex(u'!'), -1);
  }
}

TEST(GBmpFont, FullStoreKeepsTheGlyphsMadeAndDeletingFreesThem) {
  auto store = MakeStore(3);
  OBitmap* sheet = MakeSheet(*store, 12, 4, kKindCopy, {2, 5, 8, 11});
  ASSERT_NE(sheet, nullptr);
  GCodePage page;
  // The store made with 3 has room for only two of the four glyphs the separators mark.
  auto* font = GBmpFont::LoadGlyphs(sheet, store.get(), &page, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetGlyphCount(), 2);
  const int slot = font->GetGlyphSlot(1);
  delete font;
  EXPECT_EQ(store->GetSlotTable()->GetSlot(slot), nullptr);
  EXPECT_NE(store->GetSlotTable()->GetSlot(0), nullptr);  // the sheet stays
}

}  // namespace
