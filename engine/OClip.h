#pragma once
// One drawable item on the screen: which picture of the bitmap store it shows,
// where, how it is anchored and blended, and whether it is shown. The owner
// changes the fields; the engine reads them and keeps the drawn-state fields.
#include <cstdint>

#include "app/ORect.h"

class OBitmap;

// Drawing kinds with a meaning of their own besides the blends.
constexpr uint8_t kDrawPictureKind = 6;  // the picture's own kind
constexpr uint8_t kDrawSelf = 15;        // no picture: the clip draws itself

// Change state written by the engine each frame.
enum OClipChange : uint8_t {
  kClipUnchanged = 0,
  kClipHidden = 1,   // hidden since the last draw
  kClipShown = 2,    // newly shown
  kClipChanged = 3,  // changed while shown
};

// Frame value meaning "no picture".
constexpr int32_t kNoFrame = -256;

class OClip {
 public:
  OClip() = default;
  virtual ~OClip() = default;
  OClip(const OClip&) = default;
  OClip& operator=(const OClip&) = default;

  virtual uint8_t SetFlag(uint8_t value) { return flag = value; }
  // Per-frame preparation before the engine draws.
  virtual void Draw() {}
  // Kind 15 clips draw themselves into the target, confined to the rectangle.
  virtual void DrawClipped(OBitmap* /*target*/, const ORect* /*area*/) {}

  // Screen rectangle of a w x h picture placed by the anchor (whole pixels).
  void PlaceRect(int w, int h);
  // The same for a sub-pixel clip, whose picture has a one-pixel margin.
  void PlaceRectSubPixel(int w, int h);
  // Orders the screen rectangle and takes the anchor from what was swapped.
  void SetAnchorFromRect();

  int32_t FrameIndex() const { return frame >> 8; }

  uint8_t anchor = 0;
  uint8_t flag = 0;
  uint8_t visible = 0;
  uint8_t kind = kDrawPictureKind;
  uint8_t subPixel = 0;
  uint8_t opacity = 0;
  int32_t frame = 0;  // 8.8; whole part indexes the bitmap store
  int32_t x = 0;      // 8.8 screen position of the anchor point
  int32_t y = 0;
  uint32_t lineColour = 0;
  const uint32_t* tintRamp = nullptr;  // 256 colours, for kinds 10 and 12
  uint8_t mirror = 0;                  // 0 as is, 1 left-right, 2 top-bottom, 3 both

  // Drawn state, kept by the engine.
  uint8_t changeState = kClipUnchanged;
  uint8_t shownAtLastDraw = 0;
  int32_t lastX = 0;
  int32_t lastY = 0;
  int32_t lastFrame = 0;
  uint8_t lastOpacity = 0;
  ORect screenRect;
  ORect lastScreenRect;
  const uint32_t* lastTintRamp = nullptr;
  uint8_t lastMirror = 0;
  // The drawing kind changes how the picture looks, so it is part of the drawn state.
  uint8_t lastKind = kDrawPictureKind;
};

// A rectangle with no pixels (right left of left or bottom above top).
constexpr bool IsEmptyRect(const ORect& r) { return r.right < r.left || r.bottom < r.top; }
constexpr ORect kEmptyRect{0, 0, -1, -1};
