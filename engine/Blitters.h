#pragma once
// Whole-pixel blitters: put a source bitmap onto a 3-byte target with its top-left
// pixel at (x, y). Each blend comes in four walks: as is, mirrored left to right
// (FlipX), top to bottom (FlipY) and both (FlipXY). The drawn block is the placed
// source cut to the target and, when an area is given (inclusive, in target
// coordinates), to that area too. Nothing is drawn when the target or a plane the
// blend reads has no pixels.
//
// Source planes: colour 3 bytes per pixel, rows GetPitch() apart; transparency
// (GetAlpha) and grey rows width bytes apart, 0 draws fully and 255 leaves the
// target; indexed sources start with a 16-bit offset to the indexes followed by a
// 256-entry blue, green, red palette. Ramps have 256 entries 0x00RRGGBB.
//
// Each routine exists in a portable build and an AVX2 build giving the same
// bytes; the processor picks one on first use (engine/BlitPaths.h).
#include <cstdint>

#include "app/ORect.h"
#include "engine/OBitmap.h"

// Every source pixel
void BlitCopy(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitCopyFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitCopyFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitCopyFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// Every source pixel, blended by the opacity
void BlitAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);

// Source pixels that do not match the key (source.value)
void BlitColorKey(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitColorKeyFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitColorKeyFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitColorKeyFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// As BlitColorKey, blended by the opacity
void BlitColorKeyAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitColorKeyAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitColorKeyAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitColorKeyAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);

// Source pixels through the transparency plane
void BlitMasked(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitMaskedFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitMaskedFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitMaskedFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// As BlitMasked, scaled by the opacity
void BlitMaskedAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitMaskedAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitMaskedAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitMaskedAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);

// The target darkened by the source's plane
void BlitShadow(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitShadowFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitShadowFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitShadowFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// The target lightened toward white by the source's plane
void BlitLight(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitLightFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitLightFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitLightFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// Grey pixels coloured through the ramp, through the plane
void BlitRamp(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, const ORect* area = nullptr);
void BlitRampFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, const ORect* area = nullptr);
void BlitRampFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, const ORect* area = nullptr);
void BlitRampFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, const ORect* area = nullptr);

// As BlitRamp, scaled by the opacity
void BlitRampAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, uint8_t opacity, const ORect* area = nullptr);
void BlitRampAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, uint8_t opacity, const ORect* area = nullptr);
void BlitRampAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, uint8_t opacity, const ORect* area = nullptr);
void BlitRampAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const uint32_t* ramp, uint8_t opacity, const ORect* area = nullptr);

// As BlitCopy, colours from the palette
void BlitIndexed(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// As BlitAlpha, colours from the palette
void BlitIndexedAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);

// As BlitColorKey, the palette colour tested against the key
void BlitIndexedColorKey(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedColorKeyFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedColorKeyFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedColorKeyFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// As BlitColorKeyAlpha, palette colours
void BlitIndexedColorKeyAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedColorKeyAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedColorKeyAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedColorKeyAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);

// As BlitMasked, palette colours
void BlitIndexedMasked(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedMaskedFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedMaskedFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);
void BlitIndexedMaskedFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, const ORect* area = nullptr);

// As BlitMaskedAlpha, palette colours
void BlitIndexedMaskedAlpha(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedMaskedAlphaFlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedMaskedAlphaFlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
void BlitIndexedMaskedAlphaFlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, uint8_t opacity, const ORect* area = nullptr);
