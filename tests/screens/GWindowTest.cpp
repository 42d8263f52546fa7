#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "app/AppMain.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

TEST(GWindowTest, StartsRunsFramesAndClosesWithTheCaptionKept) {
  ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);  // the sample data the window draws from
  hl::Reset();
  std::unique_ptr<OWindow> window(CreateMainWindow());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  EXPECT_EQ(window->GetFrameInterval(), 30);
  window->Show();
  hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 100);
  EXPECT_EQ(window->Run(), 0);
  EXPECT_EQ(hl::Caption(), "LanternDusk");  // the frame meter is off
  const auto screen = hl::Screen();
  ASSERT_EQ(screen.size(), 800u * 600u * 3u);
  EXPECT_TRUE(std::any_of(screen.begin(), screen.end(), [](uint8_t b) { return b != 0; }));  // the background
}

// The main window is made with the engine's links in place, so it owns its
// built-in font.
TEST(GWindowTest, MainWindowHasItsOwnFont) {
  std::unique_ptr<OWindow> window(CreateMainWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->GetSysFont(), nullptr);
}

}  // namespace
