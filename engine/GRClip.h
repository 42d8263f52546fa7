#pragma once
// A clip that rotates its picture by whole degrees and scales it (uniformly and
// per axis) about the picture's centre, blended or added onto the frame. It is a
// self-drawing clip: Draw brings its geometry up to date once a frame (and, with
// prerender, renders the transformed picture into a bitmap of its own, so later
// frames are a plain blit); DrawClipped puts it into the frame.
#include <cstdint>

#include "app/ORect.h"
#include "engine/OClip.h"

class OBitmap;
class OGraphicsResources;

class GRClip : public OClip {
 public:
  explicit GRClip(OGraphicsResources* store = nullptr);
  ~GRClip() override;
  GRClip(const GRClip&) = delete;
  GRClip& operator=(const GRClip&) = delete;

  // Per-frame preparation; does nothing while the clip is neither shown now nor
  // was shown at the last draw.
  void Draw() override;
  // Draws into the target, confined to the rectangle (inclusive; null: all of it).
  void DrawClipped(OBitmap* target, const ORect* area) override;

  // Pivot, bounds and screen rectangle from the picture's size and the matrices.
  void UpdateBounds();
  // Fill the top-left block of the own bitmap with the transformed picture.
  void RenderBilinear(OBitmap& own, const OBitmap& picture);
  void RenderBicubic(OBitmap& own, const OBitmap& picture);
  // Straight into the target inside the rectangle (inclusive; null: all of it).
  void DrawTransformed(OBitmap& target, const OBitmap& picture, const ORect* area);
  void DrawTransformedAdditive(OBitmap& target, const OBitmap& picture, const ORect* area);

  OBitmap* GetOwnBitmap() const { return ownBitmap_; }
  // Null when the picture cannot be transformed (missing, or not 3-byte colour
  // with a transparency plane).
  const OBitmap* GetUsablePicture() const;

  int32_t additive = 0;   // 0 blends over the frame, else adds
  int32_t prerender = 0;  // not 0: render once into the own bitmap, then blit
  int32_t quality = 0;    // 0 bilinear, else bicubic
  int32_t angle = 0;      // whole degrees
  int32_t scale = 256;    // 8.8, both axes
  int32_t scaleX = 256;
  int32_t scaleY = 256;
  int32_t pivotX = 0;
  int32_t pivotY = 0;
  int32_t lastAngle = -1;
  int32_t lastScale = 0;
  int32_t lastScaleX = 0;
  int32_t lastScaleY = 0;
  int32_t lastPivotX = 0;
  int32_t lastPivotY = 0;
  int32_t lastQuality = 0;
  ORect bounds{0, 0, 0, 0};  // transformed picture in the picture's own coordinates
  int32_t allocatedScale = 256;
  int32_t inverseScale = 1;
  // Sampling matrix (screen to picture) and placing matrix (picture to screen), 16.16.
  int32_t a = 1, b = 1, c = 1, d = 1;
  int32_t e = 256, f = 256, g = 256, h = 256;
  ORect drawingRect{0, 0, 0, 0};
  OGraphicsResources* resources = nullptr;

 protected:
  // The store's bitmap at the whole part of the frame.
  virtual OBitmap* GetPicture() const;

 private:
  void ComputeMatrices();
  void Prerender(bool recomputed);
  template <bool Additive>
  void DrawDirect(OBitmap& target, const OBitmap& picture, const ORect* area);
  void AddOwnThroughPlane(OBitmap& target, const ORect& area) const;

  OBitmap* ownBitmap_ = nullptr;
  int32_t preparedFrame_ = INT32_MIN;  // picture index at the last preparation
};
