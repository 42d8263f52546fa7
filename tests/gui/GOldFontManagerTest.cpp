// The old controls' font manager: fonts built from store pictures by name, the
// current font, lookups and removal.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/GOldFont.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GOldFontManager.h"

namespace {

class OldFontManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    SetExitHook([](int) {});
    store = std::make_unique<OGraphicsResources>();
    ASSERT_TRUE(store->Init((std::string(LD_BINARY_DIR) + "/data/800x600").c_str(), 4, 0));
    // Two font pictures in run-time slots: line heights 7 and 9.
    AddFontPicture("FONT_A", 7);
    AddFontPicture("FONT_B", 9);
    // Without this binding AddFont has no pictures to look up, as the unbound manager below shows.
    manager.SetGraphicsResources(store.get());
  }
  void TearDown() override {
    SetAlertHook(nullptr);
    SetExitHook(nullptr);
  }

  void AddFontPicture(const char* name, uint8_t lineHeight) {
    // A masked 800x12 picture in a run-time slot of the store.
    const uint16_t slot = store->GetSlotTable()->AddBitmap(800, 12, 0, kKindMasked, nullptr, nullptr, -1);
    // kNoSlot means the store gave no slot.
    ASSERT_NE(slot, kNoSlot);
    OBitmap* b = store->GetSlotTable()->GetSlot(slot);
    b->SetName(name);
    // Alpha is first set to 255 over the whole picture, then the header and glyph records at its
    // start are cleared. 96 records match the characters 32 to 127 that the tests pass to AddFont.
    std::memset(b->GetAlpha(), 255, 800 * 12);
    // Header values lineHeight and 0, then zeroed glyph records.
    std::memset(b->GetAlpha(), 0, 4 + 96 * 8);
    b->GetAlpha()[0] = lineHeight;
  }

  std::unique_ptr<OGraphicsResources> store;
  GOldFontManager manager;
  std::vector<std::string> alerts;
};

TEST_F(OldFontManagerTest, AddsFontsBuiltFromStorePictures) {
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  // Arguments after the picture name are the space width, 127 and the first character 32.
  ASSERT_EQ(manager.AddFont("Small", "FONT_A", 10, 127, 32), 1);
  ASSERT_EQ(manager.AddFont("Large", "FONT_B", 12, 127, 32), 1);
  EXPECT_EQ(manager.GetCount(), 2);
  GOldFont* small = manager.GetFont("Small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetLineHeight(), 7);
  EXPECT_EQ(small->GetSpaceWidth(), 10);
  EXPECT_EQ(small->GetFirstChar(), 32);
  EXPECT_EQ(manager.GetFontAt(1)->GetLineHeight(), 9);
  // The first font added becomes current.
  EXPECT_EQ(manager.GetCurrentFont(), small);
  EXPECT_EQ(manager.GetFont("Medium"), nullptr);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(OldFontManagerTest, MissingPictureOrNameAddsNothing) {
  EXPECT_EQ(manager.AddFont("Gone", "NO_SUCH_FONT", 10, 127, 32), 0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Cannot find bitmap NO_SUCH_FONT");
  EXPECT_EQ(manager.AddFont("Gone", nullptr, 10, 127, 32), 0);
  // An empty name is refused even though the picture exists.
  EXPECT_EQ(manager.AddFont(CString(), "FONT_A", 10, 127, 32), 0);  // a name without text
  EXPECT_EQ(manager.GetFont(CString()), nullptr);
  GOldFontManager unbound;
  // A manager without a store adds nothing.
  EXPECT_EQ(unbound.AddFont("Small", "FONT_A", 10, 127, 32), 0);
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(OldFontManagerTest, SelectionAndLookupsTakeTheFirstOfAName) {
  manager.AddFont("Twice", "FONT_A", 1, 127, 32);
  manager.AddFont("Other", "FONT_B", 2, 127, 32);
  manager.AddFont("Twice", "FONT_B", 3, 127, 32);
  // A lookup by name takes the first of the duplicates, the one with space width 1.
  EXPECT_EQ(manager.GetFont("Twice")->GetSpaceWidth(), 1);
  EXPECT_EQ(manager.SelectFont("Other"), 1);
  EXPECT_EQ(manager.GetCurrentFont()->GetSpaceWidth(), 2);
  // A failed select leaves the current index at 1.
  EXPECT_EQ(manager.SelectFont("None"), 0);
  EXPECT_EQ(manager.GetCurrentIndex(), 1);
  EXPECT_EQ(manager.SetCurrentFont(2), 1);
  EXPECT_EQ(manager.GetCurrentFont()->GetSpaceWidth(), 3);
  // With three fonts, 3 is past the end and -1 is refused, so the index stays 2.
  EXPECT_EQ(manager.SetCurrentFont(3), 0);
  EXPECT_EQ(manager.SetCurrentFont(-1), 0);
  EXPECT_EQ(manager.GetCurrentIndex(), 2);
  EXPECT_EQ(manager.GetFontAt(3), nullptr);
  EXPECT_EQ(manager.GetFontAt(-1), nullptr);
}

TEST_F(OldFontManagerTest, RemovalClosesTheGapAndClearKeepsTheCurrentIndex) {
  manager.AddFont("One", "FONT_A", 1, 127, 32);
  manager.AddFont("Two", "FONT_A", 2, 127, 32);
  manager.AddFont("Three", "FONT_A", 3, 127, 32);
  manager.SetCurrentFont(2);
  EXPECT_EQ(manager.RemoveFontAt(0), 1);
  EXPECT_EQ(manager.GetCount(), 2);
  EXPECT_EQ(manager.GetFontAt(0)->GetSpaceWidth(), 2);
  EXPECT_EQ(manager.GetFontAt(1)->GetSpaceWidth(), 3);
  // Removal shifts the fonts down but leaves the current index at 2, which is past the end of two
  // fonts.
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);  // index 2 names nothing now
  EXPECT_EQ(manager.RemoveFontAt(2), 0);
  EXPECT_EQ(manager.RemoveFont("Three"), 1);
  EXPECT_EQ(manager.RemoveFont("Three"), 0);
  // Clear empties the list but keeps the current index at 2.
  EXPECT_EQ(manager.Clear(), 0);
  EXPECT_EQ(manager.GetCount(), 0);
  EXPECT_EQ(manager.GetCurrentIndex(), 2);
  manager.AddFont("A", "FONT_A", 1, 127, 32);
  manager.AddFont("B", "FONT_A", 2, 127, 32);
  // Two fonts still leave index 2 empty; adding a third makes it name C, with space width 3.
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  manager.AddFont("C", "FONT_A", 3, 127, 32);
  ASSERT_NE(manager.GetCurrentFont(), nullptr);
  EXPECT_EQ(manager.GetCurrentFont()->GetSpaceWidth(), 3);
}

// The font the resource loading adds, from the sample data's picture store.
TEST_F(OldFontManagerTest, SampleDataFontMeasuresAndPaints) {
  // The picture named ArialBlack20 comes from the sample data's store, not from AddFontPicture.
  ASSERT_EQ(manager.AddFont("ArialBlack20", "ArialBlack20", 10, 127, 32), 1);
  const GOldFont* font = manager.GetFont("ArialBlack20");
  ASSERT_NE(font, nullptr);
  EXPECT_GE(font->GetLineHeight(), 16);
  const int play = font->GetTextWidth("Play");
  EXPECT_GT(play, 20);
  // The space adds exactly its configured width of 10 and nothing more: 2 × width("Play") + 10.
  EXPECT_EQ(font->GetTextWidth("Play Play"), 2 * play + 10);
  std::unique_ptr<OBitmap> target(CreateBitmap(120, 40, 0, kKindMasked));
  std::memset(target->GetBits(), 0, 120 * 40 * 3);
  std::memset(target->GetAlpha(), 255, 120 * 40);
  // Draws "Play" in white at (4, 4) onto the masked target, whose alpha starts at 255.
  font->DrawText(*target, 4, 4, "Play", 0x00FFFFFF, nullptr);
  int ink = 0;
  // Counts the pixels whose alpha the drawing turned to 0, as a measure of how much ink was
  // painted.
  for (int i = 0; i < 120 * 40; ++i) ink += target->GetAlpha()[i] == 0;
  EXPECT_GT(ink, 40);
  EXPECT_TRUE(alerts.empty());
}

}  // namespace
