#pragma once
// Full screen draws the picture scaled into the window's own surface: only the
// rectangles that changed are scaled and sent, letterboxed, with a linear
// filter. No SDL here, so the arithmetic can be tested alone.
#include <cstdint>
#include <vector>

namespace platform::detail {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};

// Where a picture lands on a screen: as large as it fits with its shape kept,
// centred, the rest left black (as SDL's logical size places it).
Box FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

class PictureScaler {
 public:
  // The picture's size and where it lands in the target.
  void SetGeometry(int pictureWidth, int pictureHeight, const Box& placed);
  const Box& Placed() const { return placed_; }
  bool Ready() const { return !cols_.empty() && !rows_.empty(); }

  // The picture pixel under a point of the target (outside the picture when
  // the point is on the black border).
  void ToPicture(int targetX, int targetY, int& pictureX, int& pictureY) const;
  // The point of the target at the middle of a picture pixel, so that
  // ToPicture gives that pixel back.
  void ToTarget(int pictureX, int pictureY, int& targetX, int& targetY) const;

  // Scales what the picture's rectangle (inclusive, within the picture) changes
  // into the target, 32-bit pixels 0xFFRRGGBB with the pitch in bytes; bits are
  // the whole picture, blue, green, red per pixel. Every target pixel whose
  // filter reaches into the rectangle is redrawn; that block is returned.
  Box Scale(const uint8_t* bits, int stride, int left, int top, int right, int bottom, uint8_t* target,
            int pitch);

 private:
  // A target column or row: the two picture pixels it mixes, and the second's
  // weight out of 256.
  struct Tap {
    int first, second;
    uint32_t weight;
  };
  static void MakeTaps(std::vector<Tap>& taps, int from, int to);
  // The target span [begin, end) whose taps reach into picture pixels [low, high].
  static void Span(const std::vector<Tap>& taps, int low, int high, int& begin, int& end);
  // A picture row scaled across the target columns [begin, end).
  void ScaleRow(const uint8_t* bits, int stride, int row, int begin, int end, std::vector<uint32_t>& out);

  int width_ = 0, height_ = 0;
  Box placed_;
  std::vector<Tap> cols_, rows_;
  std::vector<uint32_t> packed_;         // one picture row as 0x00RRGGBB
  std::vector<uint32_t> upper_, lower_;  // the two scaled rows a target row mixes
  // Per target column, the weights of its two picture pixels, each four times.
  std::vector<uint16_t> pairWeights_;
};

}  // namespace platform::detail
