// Colour drawing kinds over one-byte pictures (palette indexes or grey): a
// screen file may name such a picture for a control that forces a colour
// kind. The engine draws it with the palette counterpart and never reads past
// the picture's plane (the sanitizers watch the reads). A colour picture
// without a transparency plane (a screen's JPEG background) asked for with a
// mask draws opaque instead of not at all.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Blitters.h"
#include "engine/Fills.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OClipArray.h"
#include "engine/OEngine.h"
#include "engine/ORectArray.h"
#include "engine/OSysBitmap.h"

namespace {

constexpr int kW = 64;
constexpr int kH = 48;
constexpr uint32_t kBackground = 0x00102030;

class OnePictureEngine : public OEngine {
 public:
  OBitmap* picture = nullptr;  // the test's own

 protected:
  OBitmap* GetPicture(int32_t index) const override { return index == 0 ? picture : nullptr; }
};

// A palette picture with a transparency plane when asked: indexes and plane
// values in a fixed pattern, the palette a ramp of colours.
OBitmap* MakeOneBytePicture(uint8_t kind, int w, int h) {
  OBitmap* b = CreateBitmap(w, h, 0, kind);
  uint8_t* bits = b->GetBits();
  for (int i = 0; i < 256; ++i) {
    bits[2 + i * 3] = static_cast<uint8_t>(i);
    bits[2 + i * 3 + 1] = static_cast<uint8_t>(255 - i);
    bits[2 + i * 3 + 2] = static_cast<uint8_t>(i * 7);
  }
  for (int i = 0; i < w * h; ++i) bits[kPaletteHeaderSize + i] = static_cast<uint8_t>(i * 13);
  b->value = 0x00000000;  // palette index 0's colour is the key
  if (uint8_t* plane = b->GetAlpha()) {
    for (int i = 0; i < w * h; ++i) plane[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i * 5);
  }
  return b;
}

using Plain = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const ORect*);
using Alpha = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, uint8_t, const ORect*);

struct Case {
  const char* name;
  uint8_t pictureKind;
  uint8_t clipKind;
  bool subPixel;
  Plain plain;  // the palette blend the picture is drawn with
  Alpha alpha;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OneBytePicture : public ::testing::TestWithParam<Case> {};

// Draws the picture as one clip of the given kind over the background and
// returns the frame; x and y receive where the engine placed it.
std::unique_ptr<OSysBitmap> DrawOneClip(OBitmap* picture, uint8_t clipKind, bool subPixel, uint8_t opacity,
                                        int16_t& x, int16_t& y) {
  constexpr int kX = 9, kY = 7;
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  OnePictureEngine engine;
  engine.picture = picture;
  std::unique_ptr<OSysBitmap> target(CreateSysBitmap(kW, kH, 24));
  engine.Init(nullptr, nullptr, &clips, &dirty);
  engine.SetTarget(target.get());
  engine.SetBackgroundColour(kBackground);
  engine.SetClearBackground(1);
  OClip clip;
  clip.visible = 1;
  clip.kind = clipKind;
  clip.opacity = opacity;
  clip.frame = 0;
  clip.subPixel = subPixel ? 1 : 0;
  clip.x = kX * 256 + (subPixel ? 77 : 0);
  clip.y = kY * 256 + (subPixel ? 130 : 0);
  engine.AddClip(&clip);
  {
    OSysBitmapLock lock(*target);
    FillRect(*target, kBackground, ORect(0, 0, kW - 1, kH - 1));
  }
  ORect r;
  engine.DrawDirty(r, 0, 0);
  x = clip.screenRect.left;
  y = clip.screenRect.top;
  engine.RemoveClip(&clip);
  return target;
}

// Frames that differ row by row.
int RowsDiffering(const OSysBitmap& a, const OSysBitmap& b) {
  int differ = 0;
  for (int yy = 0; yy < kH; ++yy) differ += std::memcmp(a.bits + yy * a.stride, b.bits + yy * b.stride, kW * 3) != 0;
  return differ;
}

std::unique_ptr<OSysBitmap> Background() {
  std::unique_ptr<OSysBitmap> frame(CreateSysBitmap(kW, kH, 24));
  OSysBitmapLock lock(*frame);
  FillRect(*frame, kBackground, ORect(0, 0, kW - 1, kH - 1));
  return frame;
}

TEST_P(OneBytePicture, ColourKindsDrawThePaletteCounterpartWithinThePlane) {
  const Case& c = GetParam();
  constexpr uint8_t kOpacity = 150;
  // Wide enough that reading three bytes a pixel would leave the plane.
  std::unique_ptr<OBitmap> picture(MakeOneBytePicture(c.pictureKind, 33, 21));
  int16_t x = 0, y = 0;
  const auto target = DrawOneClip(picture.get(), c.clipKind, c.subPixel, kOpacity, x, y);
  const auto reference = Background();
  {
    OSysBitmapLock lock(*reference);
    if (c.plain) c.plain(*reference, *picture, x, y, nullptr);
    if (c.alpha) c.alpha(*reference, *picture, x, y, kOpacity, nullptr);
  }
  EXPECT_EQ(RowsDiffering(*target, *reference), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EngineDraw, OneBytePicture,
    ::testing::Values(Case{"CopyOverIndexed", kKindIndexed, kKindCopy, false, BlitIndexed, nullptr},
                      Case{"ColorKeyOverIndexedKey", kKindIndexedColorKey, kKindColorKey, false, BlitIndexedColorKey,
                           nullptr},
                      Case{"MaskedOverIndexedMasked", kKindIndexedMasked, kKindMasked, false, BlitIndexedMasked,
                           nullptr},
                      Case{"MaskedAlphaOverIndexedMasked", kKindIndexedMasked, kKindMaskedAlpha, false, nullptr,
                           BlitIndexedMaskedAlpha},
                      Case{"MaskedAlphaOverIndexedWithoutPlane", kKindIndexed, kKindMaskedAlpha, false, nullptr,
                           BlitIndexedAlpha},
                      Case{"AlphaOverIndexed", kKindIndexed, kKindAlpha, false, nullptr, BlitIndexedAlpha},
                      Case{"ColorKeyAlphaOverIndexedKey", kKindIndexedColorKey, kKindColorKeyAlpha, false, nullptr,
                           BlitIndexedColorKeyAlpha},
                      Case{"SubPixelMaskedOverIndexedMasked", kKindIndexedMasked, kKindMasked, true,
                           BlitIndexedMasked, nullptr},
                      Case{"MaskedOverColourWithoutPlane", kKindCopy, kKindMasked, false, BlitCopy, nullptr},
                      Case{"MaskedAlphaOverColourWithoutPlane", kKindCopy, kKindMaskedAlpha, false, nullptr,
                           BlitAlpha},
                      Case{"SubPixelMaskedAlphaOverColourWithoutPlane", kKindCopy, kKindMaskedAlpha, true, nullptr,
                           BlitAlpha},
                      Case{"SubPixelMaskedAlphaOverIndexedMasked", kKindIndexedMasked, kKindMaskedAlpha, true,
                           nullptr, BlitIndexedMaskedAlpha}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A grey picture as the store makes it: one grey byte a pixel, rows the width
// apart, and a transparency plane; neither plane has a byte to spare.
OBitmap* MakeGreyPicture(int w, int h) {
  const int n = w * h;
  OBitmapPlane* grey = CreateBitmapPlane(static_cast<size_t>(n), nullptr);
  OBitmapPlane* plane = CreateBitmapPlane(static_cast<size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    grey->data[i] = static_cast<uint8_t>(i * 11);
    plane->data[i] = static_cast<uint8_t>(i % 4 == 0 ? 255 : i * 3);
  }
  return CreateBitmap(w, h, 0, kKindRamp, grey, plane);
}

using RampPlain = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, const ORect*);
using RampAlpha = void (*)(OBitmap&, const OBitmap&, int16_t, int16_t, const uint32_t*, uint8_t, const ORect*);

struct GreyCase {
  const char* name;
  uint8_t clipKind;
  bool subPixel;
  RampPlain plain;  // the ramp blend the picture is drawn with, through greys
  RampAlpha alpha;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << c.name; }

class GreyPicture : public ::testing::TestWithParam<GreyCase> {};

// The looks of labels and check boxes ask for masked drawing with opacity
// whatever picture the screen names; a grey one shows its grey levels.
TEST_P(GreyPicture, ColourKindsDrawTheGreyLevelsWithinThePlane) {
  const GreyCase& c = GetParam();
  constexpr uint8_t kOpacity = 200;
  std::unique_ptr<OBitmap> picture(MakeGreyPicture(31, 19));
  int16_t x = 0, y = 0;
  const auto target = DrawOneClip(picture.get(), c.clipKind, c.subPixel, kOpacity, x, y);
  std::vector<uint32_t> greys(256);
  for (uint32_t i = 0; i < greys.size(); ++i) greys[i] = i * 0x010101u;
  const auto reference = Background();
  {
    OSysBitmapLock lock(*reference);
    if (c.plain) c.plain(*reference, *picture, x, y, greys.data(), nullptr);
    if (c.alpha) c.alpha(*reference, *picture, x, y, greys.data(), kOpacity, nullptr);
  }
  EXPECT_EQ(RowsDiffering(*target, *reference), 0);
  EXPECT_GT(RowsDiffering(*target, *Background()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EngineDraw, GreyPicture,
    ::testing::Values(GreyCase{"MaskedAlpha", kKindMaskedAlpha, false, nullptr, BlitRampAlpha},
                      GreyCase{"SubPixelMaskedAlpha", kKindMaskedAlpha, true, nullptr, BlitRampAlpha},
                      GreyCase{"Alpha", kKindAlpha, false, nullptr, BlitRampAlpha},
                      GreyCase{"Masked", kKindMasked, false, BlitRamp, nullptr},
                      GreyCase{"Copy", kKindCopy, false, BlitRamp, nullptr}),
    [](const ::testing::TestParamInfo<GreyCase>& info) { return std::string(info.param.name); });

}  // namespace
