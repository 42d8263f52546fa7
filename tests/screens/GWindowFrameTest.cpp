// The main window's frame on the headless back end: the sample background and
// the game's own cursor following the mouse, drawn through dirty rectangles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/OClip.h"
#include "platform/Headless.h"
#include "screens/GWindow.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

// The background as the sample data stores it: a 24-bit TGA, rows top-down.
std::vector<uint8_t> Background() {
  std::ifstream in(std::string(LD_BINARY_DIR) + "/data/800x600/Data0.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 18u + kW * kH * 3u) return {};
  return std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 18 + kW * kH * 3);
}

// Pixels of the block that differ from the background.
int Differing(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& bg, int left, int top, int w, int h) {
  int n = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) {
      const size_t at = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
      n += screen[at] != bg[at] || screen[at + 1] != bg[at + 1] || screen[at + 2] != bg[at + 2];
    }
  return n;
}

struct FrameFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(chdir(LD_BINARY_DIR "/data"), 0);
    background = Background();
    ASSERT_EQ(background.size(), static_cast<size_t>(kW * kH * 3)) << "sample data not built";
    platform::headless::Reset();
    platform::headless::SetMousePosition(100, 120);
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", kW, kH, 0), 1);
  }
  std::vector<uint8_t> background;
  GWindow window;
};

}  // namespace

// The logo screen's pictures (the title, its sparks and the loading bar)
// stand in the middle; around them the backdrop shows as it is stored.
int DifferingAround(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& bg) {
  return Differing(screen, bg, 0, 0, kW, 100) + Differing(screen, bg, 0, 470, kW, kH - 470) +
         Differing(screen, bg, 0, 100, 80, 370) + Differing(screen, bg, 710, 100, kW - 710, 370);
}

TEST_F(FrameFixture, BackgroundAndCursorFollowTheMouse) {
  // The logo screen fades its pictures in over its first frames.
  for (int i = 0; i < 12; ++i) window.OnFrame(30);
  std::vector<uint8_t> screen = platform::headless::Screen();
  ASSERT_EQ(screen.size(), background.size());
  EXPECT_EQ(DifferingAround(screen, background), 0);
  EXPECT_GT(Differing(screen, background, 100 - 7, 120 - 7, 32, 32), 20);
  EXPECT_EQ(window.GetCursorShown(), 0);
  ASSERT_NE(window.GetCursorClip(), nullptr);
  EXPECT_EQ(window.GetCursorClip()->visible, 1);
  // The pointer's tip is 7 pixels into the picture; the shadow lies 5 left, 5 down.
  EXPECT_EQ(window.GetCursorClip()->x, (100 - 7) * 256);
  EXPECT_EQ(window.GetCursorClip()->y, (120 - 7) * 256);
  EXPECT_EQ(window.GetCursorShadowClip()->x, (100 - 12) * 256);
  EXPECT_EQ(window.GetCursorShadowClip()->y, (120 - 2) * 256);

  platform::headless::ClearPresented();
  platform::headless::SetMousePosition(400, 520);
  window.OnFrame(30);
  screen = platform::headless::Screen();
  EXPECT_EQ(Differing(screen, background, 80, 100, 50, 50), 0);
  EXPECT_GT(Differing(screen, background, 400 - 7, 520 - 7, 32, 32), 20);
  // Only what changed is presented.
  const auto presented = platform::headless::PresentedRects();
  ASSERT_FALSE(presented.empty());
  for (const auto& r : presented) EXPECT_LT((r.right - r.left + 1) * (r.bottom - r.top + 1), kW * kH / 2);

  // Above the window the system cursor comes back and ours goes.
  platform::headless::SetMousePosition(400, -3);
  window.OnFrame(30);
  EXPECT_EQ(window.GetCursorShown(), 1);
  screen = platform::headless::Screen();
  EXPECT_EQ(DifferingAround(screen, background), 0);
}
