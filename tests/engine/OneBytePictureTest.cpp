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
  std::unique_ptr<OBitmap> picture;

 protected:
  OBitmap* GetPicture(int32_t index) const override { return index == 0 ? picture.get() : nullptr; }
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

TEST_P(OneBytePicture, ColourKindsDrawThePaletteCounterpartWithinThePlane) {
  const Case& c = GetParam();
  constexpr uint8_t kOpacity = 150;
  constexpr int kX = 9, kY = 7;
  OClipArray clips{NUM_CLIPS};
  ORectArray dirty{NUM_RECTS};
  OnePictureEngine engine;
  // Wide enough that reading three bytes a pixel would leave the plane.
  engine.picture.reset(MakeOneBytePicture(c.pictureKind, 33, 21));
  std::unique_ptr<OSysBitmap> target(CreateSysBitmap(kW, kH, 24));
  std::unique_ptr<OSysBitmap> reference(CreateSysBitmap(kW, kH, 24));
  engine.Init(nullptr, nullptr, &clips, &dirty);
  engine.SetTarget(target.get());
  engine.SetBackgroundColour(kBackground);
  engine.SetClearBackground(1);
  OClip clip;
  clip.visible = 1;
  clip.kind = c.clipKind;
  clip.opacity = kOpacity;
  clip.frame = 0;
  clip.subPixel = c.subPixel ? 1 : 0;
  clip.x = kX * 256 + (c.subPixel ? 77 : 0);
  clip.y = kY * 256 + (c.subPixel ? 130 : 0);
  engine.AddClip(&clip);
  {
    OSysBitmapLock lock(*target);
    FillRect(*target, kBackground, ORect(0, 0, kW - 1, kH - 1));
  }
  ORect r;
  engine.DrawDirty(r, 0, 0);

  {
    OSysBitmapLock lock(*reference);
    FillRect(*reference, kBackground, ORect(0, 0, kW - 1, kH - 1));
    const int16_t x = clip.screenRect.left, y = clip.screenRect.top;
    if (c.plain) c.plain(*reference, *engine.picture, x, y, nullptr);
    if (c.alpha) c.alpha(*reference, *engine.picture, x, y, kOpacity, nullptr);
  }
  int differ = 0;
  for (int yy = 0; yy < kH; ++yy)
    differ += std::memcmp(target->bits + yy * target->stride, reference->bits + yy * reference->stride, kW * 3) != 0;
  EXPECT_EQ(differ, 0);
  engine.RemoveClip(&clip);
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

}  // namespace
