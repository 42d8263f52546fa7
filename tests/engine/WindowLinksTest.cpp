// The window's own font and client size reach the engine through the links
// the engine installs at start-up.
#include <gtest/gtest.h>

#include <memory>

#include "app/OWindow.h"
#include "engine/EngineLinks.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "platform/Headless.h"
#include "platform/Platform.h"

namespace {

// A window that reports successful set-up and lets the tests read and fill its back buffer.
class TestWindow : public OWindow {
 public:
  int Init() override { return 1; }
  // Three bytes per pixel; byte 0 becomes the low byte of the returned 0xRRGGBB value.
  uint32_t At(int x, int y) const {
    const uint8_t* p = GetBackBufferBits() + y * GetBackBufferStride() + x * 3;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  // Every byte becomes 0x80, so any drawn pixel stands out from 0x808080.
  void Grey() {
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth() * 3; ++x) GetBackBufferBits()[y * GetBackBufferStride() + x] = 0x80;
  }
  // Both corners are inclusive.
  int Count(uint32_t colour, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) n += At(x, y) == colour;
    return n;
  }
};

class WindowLinks : public ::testing::Test {
 protected:
  // Clears the headless platform's recorded state before the links are installed.
  void SetUp() override {
    platform::headless::Reset();
    InstallEngineWindowLinks();
  }
  void TearDown() override {
    // Empty links and the default 800 x 600 full rectangle keep this window's state out of later
    // tests.
    SetWindowLinks(OWindowLinks());
    SetFullRectSize(800, 600);
  }
};

// "H" is two columns joined by a bar: columns 0 and 4 of the cell, rows 2 to 8.
TEST_F(WindowLinks, PrintTextDrawsWithTheWindowsOwnFontInEitherColour) {
  struct Case {
    bool wide;
    uint32_t ink;
  };
  // PrintText16 is expected to draw in black and PrintText32 in white.
  for (const Case& c : {Case{false, 0x000000}, Case{true, 0xFFFFFF}}) {
    TestWindow window;
    ASSERT_NE(window.GetSysFont(), nullptr);
    ASSERT_EQ(window.Create("t", "t", 64, 32, 0), 1);
    window.Grey();
    if (c.wide) {
      // Prints "HH7" in cells 7 pixels wide starting at x = -1. The second H therefore starts at x
      // = 6 and the 7 at x = 13.
      window.PrintText32(-1, 0, "%s%d", "HH", 7);
    } else {
      window.PrintText16(-1, 0, "%s%d", "HH", 7);
    }
    // At x = -1 the first cell is partly outside and not drawn at all.
    EXPECT_EQ(window.Count(c.ink, 0, 0, 5, 9), 0) << c.wide;
    EXPECT_EQ(window.At(6 + 0, 2), c.ink) << c.wide;
    EXPECT_EQ(window.At(6 + 4, 8), c.ink) << c.wide;
    // The middle of the H on row 2 lies between the columns, so it keeps the grey.
    EXPECT_EQ(window.At(6 + 2, 2), 0x808080u) << c.wide;
    EXPECT_GT(window.Count(c.ink, 13, 0, 19, 9), 0) << c.wide;  // the 7
    // Nothing may be drawn past the three characters.
    EXPECT_EQ(window.Count(c.ink, 20, 0, 63, 31), 0) << c.wide;
  }
}

TEST_F(WindowLinks, WithoutTheEngineTheWindowHasNoFontAndPrintsNothing) {
  // Clears the links SetUp installed.
  SetWindowLinks(OWindowLinks());
  TestWindow window;
  EXPECT_EQ(window.GetSysFont(), nullptr);
  ASSERT_EQ(window.Create("t", "t", 32, 16, 0), 1);
  window.PrintText32(0, 0, "HI");
  EXPECT_EQ(window.Count(0xFFFFFF, 0, 0, 31, 15), 0);
}

TEST_F(WindowLinks, FullRectangleAndEnginesFollowTheClientSize) {
  TestWindow window;
  ASSERT_EQ(window.Create("t", "t", 640, 480, 0), 1);
  ORect r;
  // The full rectangle is inclusive: 0..639 by 0..479.
  EXPECT_EQ(GetFullRect(r), ORect(0, 0, 639, 479));
  OClipArray clips(16);
  ORectArray dirty(16);
  OEngine engine;
  engine.Init(&window, nullptr, &clips, &dirty);
  // Column 0 of this H sits at (0, 2), and that pixel is checked after every resize.
  window.PrintText32(0, 0, "H");
  struct Case {
    uint16_t width, height;
    int expectWidth, expectHeight;
  };
  // A zero width or height keeps the previous one. {0, 0} stays 320 x 200, {0, 240} keeps width
  // 320, and {700, 0} keeps height 240.
  const Case cases[] = {{320, 200, 320, 200}, {0, 0, 320, 200}, {0, 240, 320, 240}, {700, 0, 700, 240}};
  for (const Case& c : cases) {
    window.MoveWindow(5, 6, c.width, c.height);
    EXPECT_EQ(window.GetWidth(), c.expectWidth);
    EXPECT_EQ(window.GetHeight(), c.expectHeight);
    EXPECT_EQ(GetFullRect(r), ORect(0, 0, c.expectWidth - 1, c.expectHeight - 1));
    EXPECT_EQ(platform::headless::WindowWidth(), c.expectWidth);
    EXPECT_EQ(platform::headless::WindowHeight(), c.expectHeight);
    EXPECT_EQ(platform::headless::WindowLeft(), 5);
    EXPECT_TRUE(platform::headless::WindowShown());
    // What the picture showed stays; the engine draws into the new pixels.
    EXPECT_EQ(window.At(0, 2), 0xFFFFFFu);
    ORect full(0, 0, 9999, 9999);
    // Drawing after each resize must succeed, and the engine's target must take the new client
    // size.
    ASSERT_EQ(engine.DrawDirty(full, 1, 0), 1);
    EXPECT_EQ(engine.GetTarget()->width, c.expectWidth);
    EXPECT_EQ(engine.GetTarget()->height, c.expectHeight);
  }
}

TEST_F(WindowLinks, CursorNumbersMapToThePlatformsOwnCursors) {
  TestWindow window;
  ASSERT_EQ(window.Create("t", "t", 32, 16, 0), 1);
  struct Case {
    int index;
    int result;
    int shape;
  };
  // Refused indices (12, 1000) return 0 and keep the previous shape, 11 and then 5. Every negative
  // index is taken as -1.
  const Case cases[] = {{0, 1, 0}, {11, 1, 11}, {12, 0, 11}, {-1, 1, -1}, {5, 1, 5}, {1000, 0, 5}, {-7, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(window.SetCursorShape(c.index), c.result) << c.index;
    EXPECT_EQ(platform::headless::CursorShape(), c.shape) << c.index;
    EXPECT_EQ(window.GetCursorIndex(), c.shape) << c.index;
  }
  EXPECT_EQ(static_cast<int>(platform::CursorShape::Hand), platform::kCursorShapeCount - 1);
}

TEST(Colour565, WidensEachChannelToItsFullRange) {
  EXPECT_EQ(Colour565To888(0x0000), 0x000000u);
  EXPECT_EQ(Colour565To888(0xFFFF), 0xFFFFFFu);
  // The five red bits widen to 0xFF, not 0xF8, so the top of each channel reaches full range.
  EXPECT_EQ(Colour565To888(0xF800), 0xFF0000u);
  EXPECT_EQ(Colour565To888(0x07E0), 0x00FF00u);
  EXPECT_EQ(Colour565To888(0x001F), 0x0000FFu);
}

}  // namespace
