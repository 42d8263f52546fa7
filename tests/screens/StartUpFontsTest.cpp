// The start-up loads the bitmap fonts of the interface folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/GBmpFont.h"
#include "gui/GBmpFontManager.h"
#include "gui/GGlobalBase.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace {

// This test runs on the shared sample data. It checks that three fonts are loaded, that Normal16
// is current, that a font is found by its name, and that no message box is shown.
TEST(StartUpFontsTest, TheInterfaceFontsAreLoadedWithTheFirstFontCurrent) {
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  platform::headless::Reset();
  GWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  GBmpFontManager* fonts = window.GetGlobals()->GetBmpFontManager();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->GetFontCount(), 3);
  ASSERT_NE(fonts->GetCurrentFont(), nullptr);
  EXPECT_EQ(fonts->GetCurrentFont()->GetName(), WString("Normal16"));
  EXPECT_EQ(fonts->GetFont(WString("Score20"))->GetName(), WString("Score20"));
  EXPECT_TRUE(platform::headless::ShownBoxes().empty());
}

}  // namespace
