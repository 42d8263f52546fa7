/*
 * Loads the sample data's bitmap fonts from fonts.xml through the font manager. It checks how many
 * glyphs each font has, which characters fall back to a shared bitmap, and that glyph bitmaps are
 * stored the right way up. The fixture routes alerts into a list so that any warning during a load
 * shows up, and it initialises the graphics store on the sample folder. The manager is made over
 * the store while the fixture is built, before SetUp runs, and TearDown destroys it before
 * removing the alert hook.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Alert.h"
#include "engine/GBmpFont.h"
#include "engine/GString.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"

namespace {

// The sample data's fonts, as the game loads them.
class SampleFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    store->Init(folder.c_str(), 1000, 0);
  }
  void TearDown() override {
    manager.reset();
    SetAlertHook(nullptr);
  }
  const std::string folder = std::string(LD_BINARY_DIR) + "/data/800x600";
  const std::string interface = folder + "/INTERFACE/";
  std::vector<std::string> alerts;
  std::unique_ptr<OGraphicsResources> store = std::make_unique<OGraphicsResources>();
  std::unique_ptr<GBmpFontManager> manager{CreateBmpFontManager(store.get())};
};

TEST_F(SampleFontsTest, EveryFontLoadsWithItsGlyphs) {
  ASSERT_TRUE(manager->LoadConfig(WString("fonts.xml"), nullptr, WString(interface.c_str())));
  EXPECT_TRUE(alerts.empty());
  ASSERT_EQ(manager->GetFontCount(), 3);
  EXPECT_EQ(manager->GetCurrentFont()->GetName(), WString("Normal16"));
  // Printable ASCII and the upper half of the code page.
  EXPECT_EQ(manager->GetFont(WString("Normal16"))->GetGlyphCount(), 94 + 123);
  GBmpFont* score = manager->GetFont(WString("Score20"));
  EXPECT_EQ(score->GetGlyphCount(), 15);
  // 'W' is not among Score20's 15 glyphs, so it is given the same bitmap as '?'.
  EXPECT_EQ(score->GetGlyphBitmapIndex(u'W'), score->GetGlyphBitmapIndex(u'?'));
  GBmpFont* title = manager->GetFont(WString("Title24"));
  EXPECT_EQ(title->GetGlyphCount(), 94 + 123 + 2);
  // U+0431 is one of Title24's two extra glyphs and has a bitmap of its own rather than the '?'
  // one.
  EXPECT_GE(title->GetGlyphBitmapIndex(u'\x0431'), 0);
  EXPECT_NE(title->GetGlyphBitmapIndex(u'\x0431'), title->GetGlyphBitmapIndex(u'?'));
}

// The glyph of 'T' has its bar at the top: the sheet is read the right way up.
TEST_F(SampleFontsTest, GlyphsStandUpright) {
  ASSERT_TRUE(manager->LoadConfig(WString("fonts.xml"), nullptr, WString(interface.c_str())));
  GBmpFont* font = manager->GetFont(WString("Normal16"));
  const OBitmap* t = store->GetBitmap(font->GetGlyphBitmapIndex(u'T'));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->kind, 2);
  int bestRow = -1, best = 0;
  for (int y = 0; y < t->height; ++y) {
    int ink = 0;
    // A pixel counts as ink when its alpha is below 128. The row with the most ink must span more
    // than half the width and lie in the top half; a sheet read upside down would put that bar in
    // the bottom half.
    for (int x = 0; x < t->width; ++x) ink += t->GetAlpha()[y * t->width + x] < 128 ? 1 : 0;
    if (y == 0) {
      EXPECT_EQ(ink, 0);  // the marker row is never seen
    }
    if (ink > best) {
      best = ink;
      bestRow = y;
    }
  }
  EXPECT_GT(best, t->width / 2);
  EXPECT_LT(bestRow, t->height / 2);

  std::unique_ptr<GString> s(CreateGString(font, 16));
  s->Layout(WString("Lantern Dusk"));
  // The twelve characters of "Lantern Dusk" must lay out wider than 60, and the line must be
  // exactly as tall as the glyph of 'L'.
  EXPECT_GT(s->GetWidth(), 60);
  EXPECT_EQ(s->GetHeight(), font->GetCharSize(u'L').height);
}

}  // namespace
