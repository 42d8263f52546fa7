// Full screen on a 1920x1080 screen with a window manager: the 800x600 picture
// shows scaled to 1440x1080 between black borders, smoothly filtered, and the
// mouse lands on the picture where the player sees it.
#include <algorithm>
#include <cstdio>

#include "XSession.h"

namespace {

using namespace e2e;

constexpr int kScreenW = 1920, kScreenH = 1080;
// Where the picture lands: scaled by 1.8, centred.
constexpr int kLeft = 240, kScaledW = 1440;

// The screen point at the middle of a picture pixel.
int ScreenX(int px) { return kLeft + (2 * px + 1) * kScaledW / 1600; }
int ScreenY(int py) { return (2 * py + 1) * kScreenH / 1200; }

// A picture of the whole screen.
class ScreenPicture {
 public:
  explicit ScreenPicture(Display* d)
      : image_(XGetImage(d, DefaultRootWindow(d), 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap)) {}
  ~ScreenPicture() {
    if (image_) XDestroyImage(image_);
  }
  ScreenPicture(const ScreenPicture&) = delete;
  ScreenPicture& operator=(const ScreenPicture&) = delete;
  bool Ok() const { return image_ != nullptr; }
  unsigned long At(int sx, int sy) const { return XGetPixel(image_, sx, sy); }
  // The screen at the middle of picture pixel (px, py) shows a mix of the
  // background's pixels around it, as a linear filter gives.
  bool ShowsBackground(const std::vector<uint8_t>& bg, int px, int py) const {
    const unsigned long p = At(ScreenX(px), ScreenY(py));
    for (int c = 0; c < 3; ++c) {
      int low = 255, high = 0;
      for (int y = std::max(py - 1, 0); y <= std::min(py + 1, 599); ++y)
        for (int x = std::max(px - 1, 0); x <= std::min(px + 1, 799); ++x) {
          const int v = bg[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3 + static_cast<size_t>(c)];
          low = std::min(low, v);
          high = std::max(high, v);
        }
      const int shown = static_cast<int>((p >> (8 * c)) & 255);
      if (shown < low - 2 || shown > high + 2) return false;
    }
    return true;
  }
  // Share in percent of the picture block's pixels (every 4th) that show the background.
  int BackgroundShare(const std::vector<uint8_t>& bg, int left, int top, int w, int h) const {
    int same = 0, all = 0;
    for (int py = top; py < top + h; py += 4)
      for (int px = left; px < left + w; px += 4, ++all) same += ShowsBackground(bg, px, py) ? 1 : 0;
    return all ? 100 * same / all : 0;
  }
  bool WritePpm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", kScreenW, kScreenH);
    for (int sy = 0; sy < kScreenH; ++sy)
      for (int sx = 0; sx < kScreenW; ++sx) {
        const unsigned long v = At(sx, sy);
        const unsigned char rgb[3] = {static_cast<unsigned char>((v >> 16) & 255),
                                      static_cast<unsigned char>((v >> 8) & 255), static_cast<unsigned char>(v & 255)};
        std::fwrite(rgb, 1, 3, f);
      }
    return std::fclose(f) == 0;
  }

 private:
  XImage* image_;
};

class FullScreen : public GameOnX {
 protected:
  FullScreen() { screen = "1920x1080x24"; }
  void SetUp() override {
    if (!WindowManager::Installed()) GTEST_SKIP() << "openbox is not installed";
    GameOnX::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(wm.Start(DisplayName())) << "the window manager did not start";
  }
  // Moves the pointer to the middle of a picture pixel.
  bool PointAt(int px, int py) const {
    return Xdo("mousemove " + std::to_string(ScreenX(px)) + " " + std::to_string(ScreenY(py)));
  }
  int Share(int left, int top, int w, int h) const {
    ScreenPicture shot(x);
    return shot.Ok() ? shot.BackgroundShare(background, left, top, w, h) : 0;
  }

  // The picture as shown, every 8th pixel each way.
  std::vector<unsigned long> Samples() const {
    ScreenPicture shot(x);
    std::vector<unsigned long> out;
    if (!shot.Ok()) return out;
    for (int py = 0; py < 600; py += 8)
      for (int px = 0; px < 800; px += 8) out.push_back(shot.At(ScreenX(px), ScreenY(py)));
    return out;
  }

  WindowManager wm;
};

TEST_F(FullScreen, ShowsThePictureScaledBetweenBlackBordersAndMapsTheMouseOntoIt) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(home.AddPlayer("Ann"));
  ASSERT_TRUE(home.ChooseFullScreen());
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(PointAt(790, 590));
  ASSERT_TRUE(Eventually([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(x, w, &a) && a.width == kScreenW && a.height == kScreenH;
  })) << "the window did not come to fill the screen";

  // The main menu's backdrop beside its controls, right to the picture's
  // right, top and bottom edges.
  ASSERT_TRUE(Eventually([&] { return Share(600, 0, 200, 600) >= 95; }, std::chrono::seconds(60)))
      << "the backdrop does not show scaled into the middle of the screen: " << Share(600, 0, 200, 600) << " %";
  // The main menu has come (its top scores button stands where the logo
  // showed the backdrop) and holds still.
  const Block button{340, 404, 120, 20};
  ASSERT_TRUE(Eventually([&] { return Share(button.left, button.top, button.width, button.height) < 50; },
                         std::chrono::seconds(60)))
      << "the main menu did not come";
  ASSERT_TRUE(Eventually([&] {
    const std::vector<unsigned long> before = Samples();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return Changed(before, Samples()) < static_cast<int>(before.size() / 100);
  }));
  {
    ScreenPicture shot(x);
    ASSERT_TRUE(shot.Ok());
    std::filesystem::create_directories(LD_SCREENSHOT_DIR);
    EXPECT_TRUE(shot.WritePpm(std::string(LD_SCREENSHOT_DIR) + "/full_screen_main_menu.ppm"));
    int lit = 0;
    for (int sy = 0; sy < kScreenH; sy += 7) {
      for (int sx : {0, 100, kLeft - 1, kLeft + kScaledW, kScreenW - 1}) lit += (shot.At(sx, sy) & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(lit, 0) << "the borders beside the picture are not black";
    int edge = 0, rows = 0;
    for (int py = 0; py < 600; py += 7, ++rows) edge += shot.ShowsBackground(background, 799, py) ? 1 : 0;
    EXPECT_GE(edge, rows * 9 / 10) << "the picture's right edge is not at the border";
  }

  // Our own cursor is drawn where the pointer is on the picture, and nowhere else.
  const Block first{640, 160, 32, 32}, second{720, 420, 32, 32};
  ASSERT_TRUE(PointAt(first.left, first.top));
  EXPECT_TRUE(Eventually([&] {
    return Share(first.left, first.top, first.width, first.height) < 80 &&
           Share(second.left, second.top, second.width, second.height) == 100;
  })) << "no cursor under the pointer";
  ASSERT_TRUE(PointAt(second.left, second.top));
  EXPECT_TRUE(Eventually([&] {
    return Share(second.left, second.top, second.width, second.height) < 80 &&
           Share(first.left, first.top, first.width, first.height) == 100;
  })) << "the cursor did not follow the pointer";

  // A click on the menu's top scores button opens them.
  const std::vector<unsigned long> menu = Samples();
  ASSERT_TRUE(Xdo("mousemove " + std::to_string(ScreenX(400)) + " " + std::to_string(ScreenY(415)) + " click 1"));
  ASSERT_TRUE(PointAt(790, 590));
  EXPECT_TRUE(Eventually([&] { return Changed(menu, Samples()) > static_cast<int>(menu.size() / 10); },
                         std::chrono::seconds(30)))
      << "the click did not reach the button under the pointer";

  CloseCleanly();
}

}  // namespace
