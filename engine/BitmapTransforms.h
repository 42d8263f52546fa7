#pragma once
// Whole-bitmap rotation and scaling: a picture turned by whole degrees about a
// pivot and scaled (8.8, 256 is 1.0), drawn onto a target or made into a new
// bitmap of the store. Target pixels are sampled from the source at their
// centres, stepping in 8.8 fixed point; three blends:
//   A  copies the colour (and the plane: the source's, or opaque without one);
//   B  goes through the source's plane, or skips its colour key, keeping the
//      target's plane at least as opaque as the source;
//   C  as B, scaled by an opacity of 0 to 255.
// Sources need 3-byte pixels (kinds 0 to 13 and 15); others draw nothing.
#include <cstdint>

#include "app/ORect.h"

class OBitmap;
class OBitmapSlotTable;

// A source seen from the target: target pixel (px, py) samples source pixel
// ((u0 + (px - x) * dux + (py - y) * duy) >> 8, (v0 + (px - x) * dvx + (py - y) * dvy) >> 8)
// where (x, y) is the target point handed to the row routines.
struct GRotatedSource {
  const OBitmap* bitmap = nullptr;
  int32_t u0 = 0, v0 = 0;
  int32_t dux = 0, dvx = 0;
  int32_t duy = 0, dvy = 0;
  uint8_t opacity = 255;
};

// The pivot value meaning "the picture's centre".
constexpr uint16_t kPivotCentre = 65535;

// The mapping of a picture turned by the angle and scaled about the pivot
// (source pixels; kPivotCentre for the centre), the pivot landing on the target
// point. False for a scale of 0 or less or without a picture.
bool MakeRotatedSource(const OBitmap* source, int degrees, int32_t scale, uint16_t pivotX, uint16_t pivotY,
                       uint8_t opacity, GRotatedSource& out);

// The inner loops: every target pixel inside the clip (and the target) whose
// sample falls inside the source.
void RotateRowsA(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip);
void RotateRowsB(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip);
void RotateRowsC(OBitmap& target, const GRotatedSource& source, int x, int y, const ORect& clip);

// Draws the picture turned and scaled about its pivot with the pivot at (x, y)
// of the target, inside the clip (null: the whole target).
void DrawRotatedBitmap(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                       uint16_t pivotX, uint16_t pivotY, const ORect* clip);
void DrawRotatedBitmapB(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                        uint16_t pivotX, uint16_t pivotY, const ORect* clip);
void DrawRotatedBitmapC(OBitmap& target, const OBitmap& source, int x, int y, int degrees, int32_t scale,
                        uint16_t pivotX, uint16_t pivotY, uint8_t opacity, const ORect* clip);

// A new bitmap in a free slot of the table (kind 2: colour and plane, the
// corners transparent) just large enough for the turned and scaled picture.
// The slot, or kNoSlot (65535) when there is no picture, no room or no size.
uint16_t RotateBitmapToSlot(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                            uint16_t pivotX, uint16_t pivotY);
uint16_t RotateBitmapToSlotB(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                             uint16_t pivotX, uint16_t pivotY);
uint16_t RotateBitmapToSlotC(OBitmapSlotTable& table, const OBitmap& source, int degrees, int32_t scale,
                             uint16_t pivotX, uint16_t pivotY, uint8_t opacity);
