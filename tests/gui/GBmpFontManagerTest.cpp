/*
 * Tests the bitmap font manager by writing glyph-sheet packs and scrambled XML or cfg
 * configurations into a folder per test, then loading them through a manager bound to a graphics
 * store. The fixture collects alerts in a vector and makes exit do nothing, so a failed load can
 * be checked by its exact alert text. The cases cover configuration order, choice of the current
 * font, skipped fonts, fallback to the store by name, removal and clearing, and failure reports in
 * both forms.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/GBmpFont.h"
#include "engine/GCodePage.h"
#include "engine/OGraphicsResources.h"
#include "FontPackSupport.h"
#include "gui/GBmpFontManager.h"

namespace {

class FontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Alerts are collected rather than shown, and the exit hook does nothing, so a failing load
    // doesn't end the test run.
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    SetExitHook([](int) {});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name carries the test's name, and it is wiped first so leftovers from an earlier
    // run can't satisfy a load.
    temp = std::filesystem::temp_directory_path() / (std::string("ld_fonts_") + info->name());
    std::filesystem::remove_all(temp);
    std::filesystem::create_directories(temp / "FONTS");
    store->Init((std::string(LD_BINARY_DIR) + "/data/800x600").c_str(), 64, 0);
    // Pack 1 holds three glyphs 3, 4 and 5 wide on 9 rows, so the sheet is 3+1+4+1+5+1 = 15 pixels
    // wide. Pack 2 holds two glyphs 6 wide on 12 rows.
    fontpack::WriteSheetPack((temp / "FONTS/Data1.dat").string(), {3, 4, 5}, 9);
    fontpack::WriteSheetPack((temp / "FONTS/Data2.dat").string(), {6, 6}, 12);
  }
  void TearDown() override {
    manager.reset();
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
    std::filesystem::remove_all(temp);
  }
  // Wraps the body in a FontManager element whose attributes are top, which by default only names
  // the pack folder. It scrambles the result and loads it with the temporary folder plus '/' as
  // the base.
  bool Load(const std::string& body, const std::string& top = "CurrentDir=\"FONTS/\"") {
    fontpack::WriteScrambled((temp / "fonts.xml").string(),
                             "<?xml version=\"1.0\"?>\n<FontManager " + top + ">" + body + "</FontManager>\n");
    return manager->LoadConfig(WString("fonts.xml"), nullptr, WString((temp.string() + "/").c_str()));
  }
  // Gives "(none)" for a null font, so failed lookups show readably in the expectations.
  std::string Name(GBmpFont* f) { return f ? f->GetName().ToUTF8() : "(none)"; }

  std::vector<std::string> alerts;
  std::filesystem::path temp;
  std::unique_ptr<OGraphicsResources> store = std::make_unique<OGraphicsResources>();
  // Built from store, which is declared first and so already exists. TearDown resets the manager
  // before the store goes.
  std::unique_ptr<GBmpFontManager> manager{CreateBmpFontManager(store.get())};
};

TEST_F(FontManagerTest, FontsLoadFromPacksInConfigurationOrder) {
  // Without a store the factory makes no manager.
  EXPECT_EQ(CreateBmpFontManager(nullptr), nullptr);
  ASSERT_TRUE(Load("<Font FontName=\"Small\" FontIndex=\"1\"><CodePage Symbols=\"xyz\"/></Font>"
                   "<Font FontName=\"Big\" FontIndex=\"2\"/>"
                   "<Font FontName=\"Small\" FontIndex=\"2\"/>",
                   "CurrentDir=\"FONTS/\" CurrentFontName=\"Big\""));
  EXPECT_TRUE(alerts.empty());
  // Every Font entry loads, including both entries named Small.
  ASSERT_EQ(manager->GetFontCount(), 3);
  // CurrentFontName "Big" selects the second entry, index 1.
  EXPECT_EQ(manager->GetCurrentIndex(), 1);
  GBmpFont* small = manager->GetFont(WString("Small"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small, manager->GetFontAt(0));  // the first of two with that name
  EXPECT_EQ(small->GetGlyphCount(), 3);
  // 'z' is the third symbol of the code page "xyz", so it maps to the third glyph of pack 1, which
  // is 5 wide.
  EXPECT_EQ(small->GetCharSize(u'z').width, 5);
  // The pack has 9 rows, but the expected glyph height is 8.
  EXPECT_EQ(small->GetCharSize(u'z').height, 8);
  EXPECT_EQ(small->GetBitmapKind(), 2);
  // Names compare exactly; an unknown one gives the current font.
  EXPECT_EQ(Name(manager->GetFont(WString("small"))), "Big");
  // An index past the end also falls back to the current font.
  EXPECT_EQ(Name(manager->GetFontAt(7)), "Big");
  // A font without a code page counts its glyphs from '!'.
  GBmpFont* big = manager->GetCurrentFont();
  // With glyphs counted from '!', '"' is index 1, the second glyph of pack 2, which is 6 wide.
  EXPECT_EQ(big->GetCharSize(u'"').width, 6);
  EXPECT_EQ(big->GetCodePage()->IndexOf(u'"'), 1);
}

TEST_F(FontManagerTest, WithoutCurrentNameTheFirstLoadedFontIsCurrent) {
  ASSERT_TRUE(Load("<Font FontName=\"A\" FontIndex=\"2\"/><Font FontName=\"B\" FontIndex=\"1\"/>"));
  // With no current name, the first font loaded is current whatever its FontIndex.
  EXPECT_EQ(manager->GetCurrentIndex(), 0);
  EXPECT_EQ(Name(manager->GetCurrentFont()), "A");
}

TEST_F(FontManagerTest, AFontThatFailsIsSkipped) {
  EXPECT_TRUE(Load("<Font FontName=\"A\" FontIndex=\"1\"/><Font FontName=\"Lost\" FontIndex=\"9\"/>"
                   "<Font FontName=\"C\" FontIndex=\"2\"/>"));
  ASSERT_EQ(manager->GetFontCount(), 2);
  // The configured count includes the failed entry; the loaded fonts close up, so C moves to index
  // 1.
  EXPECT_EQ(manager->GetConfiguredCount(), 3);
  EXPECT_EQ(Name(manager->GetFontAt(1)), "C");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Cannot find bitmap Lost");
}

TEST_F(FontManagerTest, SheetFallsBackToTheStoreByName) {
  // There is no pack -1, so the sheet is looked up in the sample store by the font's name.
  ASSERT_TRUE(Load("<Font FontName=\"CURSOR\" FontIndex=\"-1\"/>"));
  EXPECT_EQ(Name(manager->GetCurrentFont()), "CURSOR");
}

TEST_F(FontManagerTest, UnknownCurrentNameOrNoFontsGiveNoCurrentFont) {
  // The font loads, but the unknown current name makes the whole load report failure and leaves no
  // current font.
  EXPECT_FALSE(Load("<Font FontName=\"A\" FontIndex=\"1\"/>", "CurrentDir=\"FONTS/\" CurrentFontName=\"Zed\""));
  EXPECT_EQ(manager->GetFontCount(), 1);
  EXPECT_EQ(manager->GetCurrentFont(), nullptr);
  EXPECT_EQ(manager->GetFont(WString("Zed")), nullptr);
  // An empty configuration fails, with no fonts and current index -1.
  EXPECT_FALSE(Load(""));
  EXPECT_EQ(manager->GetFontCount(), 0);
  EXPECT_EQ(manager->GetCurrentIndex(), -1);
}

TEST_F(FontManagerTest, ConfigurationFailuresAreReported) {
  struct Case {
    std::string file;
    std::string alert;
  };
  const Case cases[] = {
      {"", "Failed to load fonts config"},
      {"<Fonts/>", "Failed to get \"FontManager\" Node in config"},
  };
  for (const Case& c : cases) {
    alerts.clear();
    // The file is removed first, so the empty case tests a missing file rather than an empty one.
    std::filesystem::remove(temp / "fonts.xml");
    if (!c.file.empty()) fontpack::WriteScrambled((temp / "fonts.xml").string(), c.file);
    EXPECT_FALSE(manager->LoadConfig(WString("fonts.xml"), nullptr, WString((temp.string() + "/").c_str())));
    ASSERT_EQ(alerts.size(), 1u);
    // The player learns which file it is.
    EXPECT_EQ(alerts[0], c.alert + " " + temp.string() + "/fonts.xml");
  }
}

TEST_F(FontManagerTest, RemovingAndClearingFreeTheGlyphs) {
  ASSERT_TRUE(Load("<Font FontName=\"A\" FontIndex=\"1\"/><Font FontName=\"B\" FontIndex=\"2\"/>"));
  // Records the store slot of A's first glyph, to check later that removal frees it.
  const int slot = manager->GetFontAt(0)->GetGlyphSlot(0);
  // Only indices 0 and 1 exist, so 2 is refused.
  EXPECT_EQ(manager->SetCurrentFont(2), 0);
  EXPECT_EQ(manager->SetCurrentFont(1), 1);
  // Removing at an index past the end is refused.
  EXPECT_EQ(manager->RemoveFontAt(5), 0);
  EXPECT_EQ(manager->RemoveFontAt(0), 1);
  // After removal the store slot is empty and B moves to index 0.
  EXPECT_EQ(store->GetSlotTable()->GetSlot(slot), nullptr);
  EXPECT_EQ(Name(manager->GetFontAt(0)), "B");
  manager->Clear();
  EXPECT_EQ(manager->GetFontCount(), 0);
  EXPECT_EQ(manager->GetConfiguredCount(), 0);
  EXPECT_EQ(manager->GetCurrentFont(), nullptr);
}

// The cfg form: the same fonts from a scrambled cfg file, the pack folder
// given whole by "FontDir".
TEST_F(FontManagerTest, CfgFormLoadsTheSameFonts) {
  // The cfg form takes the whole pack folder as an absolute path ending in '/'.
  const std::string dir = (temp / "FONTS").string() + "/";
  fontpack::WriteScrambled((temp / "fonts.cfg").string(),
                           "FontManager {\n FontDir = \"" + dir +
                               "\"\n CurrentFontName = \"Big\"\n CurrentFontSize = 12\n"
                               " Font { FontName = \"Small\" FontIndex = 1 CodePage { Symbols = \"xyz\" } }\n"
                               " Font { FontName = \"Big\" FontIndex = 2 }\n"
                               " Font { FontName = \"Lost\" FontIndex = 9 }\n}\n");
  ASSERT_TRUE(manager->LoadCfgConfig(WString("fonts.cfg"), WString((temp.string() + "/").c_str())));
  // The folder is kept exactly as given.
  EXPECT_EQ(manager->GetFontFolder().ToUTF8(), dir);
  ASSERT_EQ(manager->GetFontCount(), 2);
  EXPECT_EQ(manager->GetConfiguredCount(), 3);
  // Lost fails and is skipped with one alert, while Big is still found as the current font.
  EXPECT_EQ(Name(manager->GetCurrentFont()), "Big");
  GBmpFont* small = manager->GetFont(WString("Small"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetCharSize(u'z').width, 5);
  EXPECT_EQ(manager->GetCurrentFont()->GetCodePage()->IndexOf(u'"'), 1);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Cannot find bitmap Lost");
}

TEST_F(FontManagerTest, CfgFormFailuresAreReported) {
  struct Case {
    std::string file;
    std::string alert;
  };
  const Case cases[] = {
      {"", "Failed to load fonts config"},
      {"FontManager { Font { FontName = \"A\" ", "Failed to load fonts config"},
      {"Fonts { }", "Failed to get \"FontManager\" Node in config"},
  };
  for (const Case& c : cases) {
    alerts.clear();
    std::filesystem::remove(temp / "fonts.cfg");
    if (!c.file.empty()) fontpack::WriteScrambled((temp / "fonts.cfg").string(), c.file);
    EXPECT_FALSE(manager->LoadCfgConfig(WString("fonts.cfg"), WString((temp.string() + "/").c_str()))) << c.file;
    ASSERT_EQ(alerts.size(), 1u) << c.file;
    EXPECT_EQ(alerts[0], c.alert + " " + temp.string() + "/fonts.cfg");
  }
}

}  // namespace
