/*
 * Turns a clip's 8.8 anchor position into its screen rectangle and back. PlaceRect and
 * PlaceRectSubPixel move from the anchor point to the picture's top-left for anchors 0 to 4 and 7.
 * SetAnchorFromRect picks the anchor from which edges of a set rectangle had to be swapped.
 */
#include "engine/OClip.h"

#include <utility>

namespace {

// Positions are 8.8; the sums are taken in 64 bits so that far-off clips do
// not overflow.
int16_t Whole(int64_t v) { return static_cast<int16_t>(v >> 8); }

}  // namespace

void OClip::PlaceRect(int w, int h) {
  const int64_t fx = x;
  const int64_t fy = y;
  const int64_t halfW = (w / 2) * 256;
  const int64_t halfH = (h / 2) * 256;
  const int64_t fullW = int64_t{w} * 256 - 256;
  const int64_t fullH = int64_t{h} * 256 - 256;
  // Anchors: 0 top-left, 1 centre, 2 top-right, 3 bottom-left, 4 bottom-right, 7 bottom-centre.
  // Example: w 10, x 100.0 (25600): anchor 1 gives left 95, and anchor 2 steps back 9 pixels to
  // left 91, so columns 91 to 100 end on the anchor.
  switch (anchor) {
    case 0: screenRect.left = Whole(fx); screenRect.top = Whole(fy); break;
    case 1: screenRect.left = Whole(fx - halfW); screenRect.top = Whole(fy - halfH); break;
    case 2: screenRect.left = Whole(fx - fullW); screenRect.top = Whole(fy); break;
    case 3: screenRect.left = Whole(fx); screenRect.top = Whole(fy - fullH); break;
    case 4: screenRect.left = Whole(fx - fullW); screenRect.top = Whole(fy - fullH); break;
    case 7: screenRect.left = Whole(fx - halfW); screenRect.top = Whole(fy - fullH); break;
    default: break;  // other anchors keep the corner the rectangle holds
  }
  screenRect.SetSize(w, h);
}

void OClip::PlaceRectSubPixel(int w, int h) {
  const int64_t fx = x;
  const int64_t fy = y;
  const int64_t halfW = (1 - w / 2) * 256;
  const int64_t halfH = (1 - h / 2) * 256;
  const int64_t fullW = 512 - int64_t{w} * 256;
  const int64_t fullH = 512 - int64_t{h} * 256;
  switch (anchor) {
    case 0: screenRect.left = Whole(fx + 256); screenRect.top = Whole(fy + 256); break;
    case 1: screenRect.left = Whole(fx + halfW); screenRect.top = Whole(fy + halfH); break;
    case 2: screenRect.left = Whole(fx + fullW); screenRect.top = Whole(fy + 256); break;
    case 3: screenRect.left = Whole(fx + 512); screenRect.top = Whole(fy + fullH); break;
    case 4: screenRect.left = Whole(fx + fullW); screenRect.top = Whole(fy + fullH); break;
    case 7: screenRect.left = Whole(fx + halfW); screenRect.top = Whole(fy + fullH); break;
    default: break;
  }
  // The margin takes a pixel on each side; a fractional position spreads the
  // picture over one more pixel.
  screenRect.right = static_cast<int16_t>(screenRect.left + w - 3 + ((x & 255) ? 1 : 0));
  screenRect.bottom = static_cast<int16_t>(screenRect.top + h - 3 + ((y & 255) ? 1 : 0));
}

void OClip::SetAnchorFromRect() {
  bool swappedX = false;
  bool swappedY = false;
  if (screenRect.left > screenRect.right) {
    std::swap(screenRect.left, screenRect.right);
    swappedX = true;
  }
  if (screenRect.top > screenRect.bottom) {
    std::swap(screenRect.top, screenRect.bottom);
    swappedY = true;
  }
  // A left/right swap gives 2, a top/bottom swap gives 3, both give 4 and neither gives 0; these
  // are the anchors whose PlaceRect cases measure back from the right, bottom or both.
  anchor = swappedX ? (swappedY ? 4 : 2) : (swappedY ? 3 : 0);
}
