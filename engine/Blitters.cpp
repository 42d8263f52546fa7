#include "engine/Blitters.h"

#include "engine/BlitCore.h"

// Each blend in its four walks. MAKE builds the blend from the routine's
// parameters; the variable part is the parameter list between y and the area.
#define LD_BLIT_WALKS(Name, MAKE, ...)                                                                       \
  void Name(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, __VA_ARGS__ const ORect* area) { \
    blit::Blit<decltype(MAKE), false, false>(target, source, x, y, area, MAKE);                              \
  }                                                                                                          \
  void Name##FlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, __VA_ARGS__ const ORect* area) { \
    blit::Blit<decltype(MAKE), true, false>(target, source, x, y, area, MAKE);                               \
  }                                                                                                          \
  void Name##FlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, __VA_ARGS__ const ORect* area) { \
    blit::Blit<decltype(MAKE), false, true>(target, source, x, y, area, MAKE);                               \
  }                                                                                                          \
  void Name##FlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, __VA_ARGS__ const ORect* area) { \
    blit::Blit<decltype(MAKE), true, true>(target, source, x, y, area, MAKE);                                \
  }

using namespace blit;

namespace {
template <class Inner>
Ramp<Inner> MakeRamp(Inner inner, const uint32_t* ramp) {
  Ramp<Inner> r{inner};
  r.ramp = ramp;
  return r;
}
}  // namespace

LD_BLIT_WALKS(BlitCopy, (CopyBlend{}), )
LD_BLIT_WALKS(BlitAlpha, (AlphaBlend{opacity}), uint8_t opacity, )
LD_BLIT_WALKS(BlitColorKey, (ColorKeyBlend{KeyTest(source.value)}), )
LD_BLIT_WALKS(BlitColorKeyAlpha, (ColorKeyAlphaBlend{KeyTest(source.value), opacity}), uint8_t opacity, )
LD_BLIT_WALKS(BlitMasked, (MaskedBlend{}), )
LD_BLIT_WALKS(BlitMaskedAlpha, (MaskedAlphaBlend{opacity}), uint8_t opacity, )
LD_BLIT_WALKS(BlitShadow, (ShadowBlend{}), )
LD_BLIT_WALKS(BlitLight, (LightBlend{}), )
LD_BLIT_WALKS(BlitRamp, (MakeRamp<MaskedBlend>({}, ramp)), const uint32_t* ramp, )
LD_BLIT_WALKS(BlitRampAlpha, (MakeRamp<MaskedAlphaBlend>({opacity}, ramp)), const uint32_t* ramp, uint8_t opacity, )
LD_BLIT_WALKS(BlitIndexed, (Indexed<CopyBlend>{}), )
LD_BLIT_WALKS(BlitIndexedAlpha, (Indexed<AlphaBlend>{{opacity}}), uint8_t opacity, )
LD_BLIT_WALKS(BlitIndexedColorKey, (Indexed<ColorKeyBlend>{{KeyTest(source.value)}}), )
LD_BLIT_WALKS(BlitIndexedColorKeyAlpha,
              (Indexed<ColorKeyAlphaBlend>{{KeyTest(source.value), opacity}}), uint8_t opacity, )
LD_BLIT_WALKS(BlitIndexedMasked, (Indexed<MaskedBlend>{}), )
LD_BLIT_WALKS(BlitIndexedMaskedAlpha, (Indexed<MaskedAlphaBlend>{{opacity}}), uint8_t opacity, )
