// The engine draws into the window's back buffer and the window presents the
// rectangle it returns.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/OWindow.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "platform/Headless.h"

namespace {

// Engine whose picture lookup returns its own 4 x 3 bitmap for index 0 and null for every other
// index.
class OnePictureEngine : public OEngine {
 public:
  std::unique_ptr<OBitmap> picture{CreateBitmap(4, 3, 0, 0)};

 protected:
  OBitmap* GetPicture(int32_t index) const override { return index == 0 ? picture.get() : nullptr; }
};

// Window whose Init only returns 1, so Create can succeed on the headless platform.
class TestWindow : public OWindow {
 public:
  int Init() override { return 1; }
};

}  // namespace

TEST(EngineWindow, DrawsIntoTheBackBufferAndPresentsTheDirtyUnion) {
  platform::headless::Reset();
  TestWindow window;
  ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  OClipArray clips(NUM_CLIPS);
  ORectArray dirty(NUM_RECTS);
  OnePictureEngine engine;
  // With a window and no other target, the engine draws into the window's back buffer, as the
  // width of 800 confirms.
  engine.Init(&window, nullptr, &clips, &dirty);
  ASSERT_NE(engine.GetTarget(), nullptr);
  EXPECT_EQ(engine.GetTarget()->width, 800);
  // Fills all 12 pixels, three bytes each, in blue, green, red order.
  for (int i = 0; i < 4 * 3 * 3; i += 3) {
    engine.picture->GetBits()[i] = 0x10;      // blue
    engine.picture->GetBits()[i + 1] = 0x20;  // green
    engine.picture->GetBits()[i + 2] = 0x30;  // red
  }
  OClip clip;
  clip.visible = 1;
  // Positions count 256 units per pixel, so this places the clip at pixel (10, 20).
  clip.x = 10 * 256;
  clip.y = 20 * 256;
  engine.AddClip(&clip);
  ORect r;
  ASSERT_EQ(engine.DrawDirty(r, 0, 0), 1);
  // The 4 x 3 picture at (10, 20) covers columns 10 to 13 and rows 20 to 22, inclusive.
  EXPECT_EQ(r, ORect(10, 20, 13, 22));
  window.Paint(&r);
  const std::vector<uint8_t> screen = platform::headless::Screen();
  ASSERT_EQ(screen.size(), 800u * 600u * 3u);
  // Pixel (12, 21) lies inside the picture, at byte (21 * 800 + 12) * 3 = 50436.
  const size_t at = (21u * 800u + 12u) * 3u;
  EXPECT_EQ(screen[at], 0x10);
  EXPECT_EQ(screen[at + 1], 0x20);
  EXPECT_EQ(screen[at + 2], 0x30);
  // Column 14 is right of the picture's last column, 13, so its red byte stays 0.
  EXPECT_EQ(screen[(21u * 800u + 14u) * 3u + 2], 0);

  // Drawing into another bitmap and back.
  std::unique_ptr<OBitmap> other(CreateBitmap(8, 8, 0, 0));
  engine.SetTarget(other.get());
  EXPECT_EQ(engine.GetTarget(), other.get());
  // A null target sends drawing back to the window's back buffer.
  engine.SetTarget(nullptr);
  EXPECT_EQ(engine.GetTarget()->width, 800);
}
