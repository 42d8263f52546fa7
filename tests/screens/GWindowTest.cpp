#include <gtest/gtest.h>

#include <memory>

#include "app/AppMain.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

TEST(GWindowTest, StartsRunsFramesAndClosesWithTheCaptionKept) {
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
  for (uint8_t b : screen) ASSERT_EQ(b, 0);  // a black picture
}

}  // namespace
