// Full screen's scaling of the picture: where it lands, how the mouse maps
// onto it, and that scaling a changed band gives the same pixels as scaling
// the whole picture again (no seams), each within one level of a linear filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/PictureScaler.h"
#include "tests/ParamNames.h"

namespace {

using platform::detail::Box;
using platform::detail::FitPicture;
using platform::detail::PictureScaler;

// placed is the Box, x, y, w and h, where FitPicture puts an 800x600 picture on a screen of this
// size.
struct FitCase {
  const char* name;
  int screenW, screenH;
  Box placed;
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFit, KeepsTheShapeCentredBetweenBlackBorders) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FitPicture(800, 600, c.screenW, c.screenH), c.placed);
}

// Wide: the height limits it, 1080*4/3 = 1440 wide, x = (1920-1440)/2 = 240. Tall: 1280*3/4 = 960
// high, y = 32. Smaller: 400*4/3 = 533.3 becomes 534, and x = (640-534)/2 = 53.
INSTANTIATE_TEST_SUITE_P(Screens, PictureFit,
                         ::testing::Values(FitCase{"Wide", 1920, 1080, Box{240, 0, 1440, 1080}},
                                           FitCase{"SameShape", 1024, 768, Box{0, 0, 1024, 768}},
                                           FitCase{"Tall", 1280, 1024, Box{0, 32, 1280, 960}},
                                           FitCase{"Smaller", 640, 400, Box{53, 0, 534, 400}}),
                         ld_test::NameBy<&FitCase::name>());

TEST(PictureScalerMouse, EveryPicturePixelMapsBackAndTheBordersFallOutside) {
  PictureScaler s;
  s.SetGeometry(800, 600, FitPicture(800, 600, 1920, 1080));
  // Every picture column, paired with row p % 600, goes to the screen and back to the same pixel,
  // even though the 1.8 scale is not a whole number.
  for (int p = 0; p < 800; ++p) {
    int tx = 0, ty = 0, px = -1, py = -1;
    s.ToTarget(p, p % 600, tx, ty);
    s.ToPicture(tx, ty, px, py);
    ASSERT_EQ(px, p);
    ASSERT_EQ(py, p % 600);
  }
  int px = 0, py = 0;
  // Column 240 is the first placed column and 1679 = 240+1440-1 the last. Row 1079 maps to row
  // 599.
  s.ToPicture(240, 0, px, py);
  EXPECT_EQ(px, 0);
  s.ToPicture(1679, 1079, px, py);
  EXPECT_EQ(px, 799);
  EXPECT_EQ(py, 599);
  // Screen columns left of 240 or from 1680 map outside 0 to 799, so a caller can tell a click on
  // a border.
  s.ToPicture(239, 0, px, py);
  EXPECT_LT(px, 0);
  s.ToPicture(0, 0, px, py);
  EXPECT_LT(px, 0);
  s.ToPicture(1680, 0, px, py);
  EXPECT_GE(px, 800);
}

struct ScaleCase {
  const char* name;
  int pictureW, pictureH, targetW, targetH;
};

class PictureScaling : public ::testing::TestWithParam<ScaleCase> {
 protected:
  void SetUp() override {
    const ScaleCase& c = GetParam();
    picture.resize(static_cast<size_t>(c.pictureW) * c.pictureH * 3);
    // A fixed seed gives the same random picture, 3 bytes per pixel, on every run.
    std::mt19937 random(7);
    for (uint8_t& b : picture) b = static_cast<uint8_t>(random());
    placed = FitPicture(c.pictureW, c.pictureH, c.targetW, c.targetH);
    scaler.SetGeometry(c.pictureW, c.pictureH, placed);
  }
  // A target filled with a mark, the whole picture scaled into it.
  std::vector<uint32_t> ScaledWhole() {
    const ScaleCase& c = GetParam();
    std::vector<uint32_t> t(static_cast<size_t>(c.targetW) * c.targetH, kMark);
    // The source rectangle is inclusive, 0 to W-1 by 0 to H-1, with a stride of 3 bytes per pixel.
    // The target stride is 4 bytes per pixel. Scaling the whole picture reports the whole placed
    // box as written.
    const Box done = scaler.Scale(picture.data(), c.pictureW * 3, 0, 0, c.pictureW - 1, c.pictureH - 1,
                                  reinterpret_cast<uint8_t*>(t.data()), c.targetW * 4);
    EXPECT_EQ(done, placed);
    return t;
  }
  // Channel c (0 blue, 1 green, 2 red) at the picture position, filtered linearly.
  double Linear(double x, double y, int c) const {
    const ScaleCase& k = GetParam();
    // Clamping reads positions beyond the edge as the edge pixel.
    x = std::clamp(x, 0.0, k.pictureW - 1.0);
    y = std::clamp(y, 0.0, k.pictureH - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // At the last column or row both taps are the same pixel, so the weights still sum to one.
    const int x1 = std::min(x0 + 1, k.pictureW - 1), y1 = std::min(y0 + 1, k.pictureH - 1);
    const auto at = [&](int px, int py) {
      return picture[(static_cast<size_t>(py) * k.pictureW + px) * 3 + static_cast<size_t>(c)];
    };
    const double fx = x - x0, fy = y - y0;
    // Bilinear weighting. With fx = 0.25 and fy = 0, the result is 0.75 of (x0, y0) plus 0.25 of
    // (x1, y0).
    return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
  }

  // Fill value for the target: a pixel outside the placed box that still holds it was never
  // written.
  static constexpr uint32_t kMark = 0x12345678u;
  std::vector<uint8_t> picture;
  Box placed;
  PictureScaler scaler;
};

TEST_P(PictureScaling, FiltersLinearlyInsideAndLeavesTheBordersAlone) {
  const ScaleCase& c = GetParam();
  const std::vector<uint32_t> t = ScaledWhole();
  int off = 0;
  for (int ty = 0; ty < c.targetH; ++ty) {
    for (int tx = 0; tx < c.targetW; ++tx) {
      const uint32_t v = t[static_cast<size_t>(ty) * c.targetW + tx];
      const bool inside = tx >= placed.x && tx < placed.x + placed.w && ty >= placed.y && ty < placed.y + placed.h;
      if (!inside) {
        off += v != kMark;
        continue;
      }
      ASSERT_EQ(v >> 24, 0xFFu) << tx << "," << ty;
      // Maps the target pixel's centre into picture coordinates. For Smaller, 80 wide into 64, tx
      // = 0 gives 0.5*80/64 - 0.5 = 0.125.
      const double x = (tx - placed.x + 0.5) * c.pictureW / placed.w - 0.5;
      const double y = (ty - placed.y + 0.5) * c.pictureH / placed.h - 0.5;
      for (int ch = 0; ch < 3; ++ch) {
        const double want = Linear(x, y, ch);
        // Byte ch of the 32-bit value: the lowest byte is blue, and the top byte must be 0xFF.
        const int got = static_cast<int>((v >> (8 * ch)) & 255);
        ASSERT_NEAR(got, want, 1.6) << "at " << tx << "," << ty << " channel " << ch;
      }
    }
  }
  EXPECT_EQ(off, 0) << "pixels written outside the picture's place";
}

TEST_P(PictureScaling, AChangedBandGivesWhatTheWholePictureGives) {
  const ScaleCase& c = GetParam();
  std::vector<uint32_t> t = ScaledWhole();
  // A band at an odd place, its pixels changed.
  const int left = c.pictureW / 3 + 1, top = c.pictureH / 4 + 1, right = left + 12, bottom = top + 6;
  // XOR with 0xA5 changes every byte of the band, so each of its pixels really differs.
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      for (int ch = 0; ch < 3; ++ch) picture[(static_cast<size_t>(y) * c.pictureW + x) * 3 + ch] ^= 0xA5;
  // Only the band is scaled over the earlier output. done.w between 0 and placed.w shows just part
  // was redone.
  const Box done = scaler.Scale(picture.data(), c.pictureW * 3, left, top, right, bottom,
                                reinterpret_cast<uint8_t*>(t.data()), c.targetW * 4);
  EXPECT_GT(done.w, 0);
  EXPECT_LT(done.w, placed.w);
  // Compared bit for bit, so the band's edge pixels must blend with their neighbours exactly as
  // the full pass does.
  EXPECT_EQ(t, ScaledWhole());
}

// Enlarging with side borders, enlarging with top and bottom borders, shrinking, and odd sizes
// whose scale factors are not whole numbers.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureScaling,
                         ::testing::Values(ScaleCase{"WideScreen", 80, 60, 192, 108},
                                           ScaleCase{"Square", 80, 60, 100, 100},
                                           ScaleCase{"Smaller", 80, 60, 64, 48},
                                           ScaleCase{"OddWidth", 77, 41, 301, 160}),
                         ld_test::NameBy<&ScaleCase::name>());

}  // namespace
