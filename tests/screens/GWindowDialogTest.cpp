// The main window as window manager: the first screen opened from its dialog
// file, the backdrop beneath it and the cursor above it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/KeyCodes.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

TEST(GWindowDialogTest, OpensTheFirstScreenFromItsFileWithBackdropBelowAndCursorAbove) {
  // The working folder must be the sample data before Create, which reads the first screen's file
  // and its pictures from there; Reset gives the headless back end a fresh start for this test.
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  hl::Reset();
  GWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  ASSERT_EQ(window.GetCount(), 1);
  GDialog* logo = window.GetTop();
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetName(), WString("LogoForm"));
  EXPECT_TRUE(logo->IsNormal());
  EXPECT_EQ(logo->GetSourceName(), WString("../logo.cfg"));
  EXPECT_TRUE(hl::ShownBoxes().empty());  // fonts and pictures all found

  // The list runs from bottom to top: the backdrop is first, the cursor's shadow and the cursor
  // are the last two, and at least one of the logo screen's own clips lies between them, hence at
  // least four.
  const OClipArray& list = *window.GetGlobals()->GetClipArray();
  ASSERT_GE(list.Count(), 4);
  EXPECT_EQ(list[0], window.GetBackdropClip());
  EXPECT_EQ(list[list.Count() - 2], window.GetCursorShadowClip());
  EXPECT_EQ(list[list.Count() - 1], window.GetCursorClip());
}

TEST(GWindowDialogTest, EscapeOnTheFirstScreenRunsItsCommandAndClosesTheWindow) {
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
  hl::Reset();
  GWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  window.Show();
  // The Escape press is queued for the 100 ms mark; Run returns 0 once the screen's command has
  // closed the window, and the clock check shows the loop reached that event.
  hl::PushEventAt(hl::KeyEvent(platform::EventType::KeyDown, vk::Escape), 100);
  EXPECT_EQ(window.Run(), 0);
  EXPECT_GE(hl::NowMs(), 100u);
}

}  // namespace
