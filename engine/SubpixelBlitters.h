#pragma once
// Sub-pixel blitters: the source's top-left pixel lands at (x - 1 + fx / 256,
// y - 1 + fy / 256); every target pixel takes a bilinear blend of the 2 x 2 source
// block that starts at the pixel the walk gives it. fx and fy are fractions in
// 1/256 (their low 8 bits are used). Without an area the block is one pixel
// narrower and lower than the source; an area is cut to the placed source and the
// target. A 2 x 2 block never reaches outside the source: at its edge the edge
// pixel stands in for the missing neighbour. Source planes as in Blitters.h, the
// colour rows 3 * width bytes apart. Built like the whole-pixel blitters: a
// portable and an AVX2 build, chosen at run time (engine/BlitPaths.h).
#include <cstdint>

#include "app/ORect.h"
#include "engine/OBitmap.h"

// Source colours through the transparency plane
void BlitSubpixelMasked(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelMaskedFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelMaskedFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelMaskedFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);

// As BlitSubpixelMasked, scaled by the opacity
void BlitSubpixelMaskedAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelMaskedAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelMaskedAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelMaskedAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);

// The target darkened by the plane
void BlitSubpixelShadow(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelShadowFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelShadowFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);
void BlitSubpixelShadowFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    const ORect* area = nullptr);

// The target lightened toward white by the plane and the opacity
void BlitSubpixelLightAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelLightAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelLightAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
void BlitSubpixelLightAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,
    uint8_t opacity, const ORect* area = nullptr);
