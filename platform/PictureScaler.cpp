/*
 * Scales a 24-bit picture into a 32-bit target with a linear filter, and maps points between the
 * two. FitPicture chooses the letterboxed box. SetGeometry turns that box into per-column and
 * per-row taps, each a pair of neighbouring picture pixels with a weight, and sizes the scratch
 * rows. Scale then redraws only the target block that a changed picture rectangle reaches: it
 * scales the two picture rows of each target row horizontally with ScaleRow, keeps them in upper_
 * and lower_ for reuse by the next target row, and blends them vertically. Until SetGeometry has
 * been given a valid size, Scale returns an empty box and the mappings return their input.
 */
#include "platform/PictureScaler.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::detail {
namespace {

// Rounds down, also below zero.
int64_t FloorDiv(int64_t a, int64_t b) {
  // For example, -3 / 2 gives q = -1 with a nonzero remainder and opposite signs, so the result is
  // -2.
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Bytes of a and b mixed, b's weighing w out of 256 (alpha too: 255 and 255
// give 255). Plain enough for the compiler to do eight at a time.
void BlendAll(const uint8_t* a, const uint8_t* b, uint16_t w, uint8_t* out, int n) {
  // With a = 0, b = 255 and w = 128, the sum is 255 * 128 + 128 = 32768, and shifting right by 8
  // gives 128. The largest sum, 65408, still fits in 16 bits.
  const uint16_t v = static_cast<uint16_t>(256 - w);
  for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * v + b[i] * w + 128) >> 8);
}

}  // namespace

// Comparing the cross products shows which side limits the fit. The other side is rounded up and
// then clamped to the screen. A 640x480 picture on 1920x1080: across 921600 exceeds down 691200,
// so h = 1080, w = ceil(640 * 1080 / 480) = 1440, x = 240, y = 0.
Box FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
  Box b;
  const int64_t across = int64_t(screenWidth) * pictureHeight, down = int64_t(screenHeight) * pictureWidth;
  if (across == down) {
    b.w = screenWidth;
    b.h = screenHeight;
  } else if (across > down) {
    // The screen is wider than the picture: black at the sides.
    b.h = screenHeight;
    b.w = static_cast<int>((int64_t(pictureWidth) * screenHeight + pictureHeight - 1) / pictureHeight);
  } else {
    b.w = screenWidth;
    b.h = static_cast<int>((int64_t(pictureHeight) * screenWidth + pictureWidth - 1) / pictureWidth);
  }
  b.w = std::min(b.w, screenWidth);
  b.h = std::min(b.h, screenHeight);
  b.x = (screenWidth - b.w) / 2;
  b.y = (screenHeight - b.h) / 2;
  return b;
}

// The position is kept as the fraction num / den in integers. Scaling 2 pixels to 4 gives d = 0
// with num = -2, so tap {0,0,0}; d = 1 with num 2 and den 8, so {0,1,64}; d = 2 gives {0,1,192}; d
// = 3 gives i = 1, the last pixel, so {1,1,0}. A weight that rounds up to 256 moves on to the next
// pixel with weight 0.
void PictureScaler::MakeTaps(std::vector<Tap>& taps, int from, int to) {
  taps.resize(static_cast<size_t>(to));
  // Target pixel d's middle falls on picture position (d + 0.5) * from / to - 0.5.
  const int64_t den = 2 * int64_t(to);
  for (int d = 0; d < to; ++d) {
    const int64_t num = (2 * int64_t(d) + 1) * from - to;
    Tap t{0, 0, 0};
    if (num > 0) {
      int64_t i = num / den;
      int64_t w = ((num - i * den) * 256 + den / 2) / den;
      if (w == 256) {
        ++i;
        w = 0;
      }
      // Taps at or past the last picture pixel clamp to it with weight 0, so second never exceeds
      // from - 1.
      if (i >= from - 1) {
        t = Tap{from - 1, from - 1, 0};
      } else {
        t = Tap{static_cast<int>(i), static_cast<int>(i + 1), static_cast<uint32_t>(w)};
      }
    }
    taps[static_cast<size_t>(d)] = t;
  }
}

void PictureScaler::SetGeometry(int pictureWidth, int pictureHeight, const Box& placed) {
  width_ = pictureWidth;
  height_ = pictureHeight;
  placed_ = placed;
  if (width_ <= 0 || height_ <= 0 || placed.w <= 0 || placed.h <= 0) {
    cols_.clear();
    rows_.clear();
    return;
  }
  MakeTaps(cols_, width_, placed.w);
  MakeTaps(rows_, height_, placed.h);
  // One more than the picture width, to hold the duplicated last pixel that ScaleRow writes.
  packed_.assign(static_cast<size_t>(width_) + 1, 0);
  // Per column: the first pixel's weight for its four bytes, then the second's.
  pairWeights_.resize(8 * static_cast<size_t>(placed.w));
  // Eight weights per column: lanes 0 to 3 hold 256 - w for the first pixel's four bytes and lanes
  // 4 to 7 hold w for the second's, matching the layout of two unpacked pixels.
  for (size_t i = 0; i < pairWeights_.size(); ++i) {
    const uint32_t w = cols_[i / 8].weight;
    pairWeights_[i] = static_cast<uint16_t>(i % 8 < 4 ? 256 - w : w);
  }
  // The scratch rows span the whole target width and are indexed by target column.
  upper_.assign(static_cast<size_t>(placed.w), 0);
  lower_.assign(static_cast<size_t>(placed.w), 0);
}

// Uses a floor of (target - placed) * picture / placed. With x = 240, w = 1440 and width 640,
// target 239 gives -1 (on the border) and target 240 gives 0.
void PictureScaler::ToPicture(int targetX, int targetY, int& pictureX, int& pictureY) const {
  if (!Ready()) {
    pictureX = targetX;
    pictureY = targetY;
    return;
  }
  pictureX = static_cast<int>(FloorDiv((int64_t(targetX) - placed_.x) * width_, placed_.w));
  pictureY = static_cast<int>(FloorDiv((int64_t(targetY) - placed_.y) * height_, placed_.h));
}

void PictureScaler::ToTarget(int pictureX, int pictureY, int& targetX, int& targetY) const {
  if (!Ready()) {
    targetX = pictureX;
    targetY = pictureY;
    return;
  }
  // Rounds down from the pixel's middle, (2p + 1) * w / (2 * width). Pixel 0 with w = 1440 and
  // width 640 gives 1, so target 241, and ToPicture(241) yields 0 again.
  targetX = placed_.x + static_cast<int>(FloorDiv((2 * int64_t(pictureX) + 1) * placed_.w, 2 * int64_t(width_)));
  targetY = placed_.y + static_cast<int>(FloorDiv((2 * int64_t(pictureY) + 1) * placed_.h, 2 * int64_t(height_)));
}

// Both searches depend on first and second never decreasing along the taps. begin is the first tap
// whose second is at least low, and end is the first tap whose first is greater than high.
void PictureScaler::Span(const std::vector<Tap>& taps, int low, int high, int& begin, int& end) {
  // Both picture pixels of the taps only grow along the target.
  begin = static_cast<int>(
      std::partition_point(taps.begin(), taps.end(), [low](const Tap& t) { return t.second < low; }) - taps.begin());
  end = static_cast<int>(
      std::partition_point(taps.begin(), taps.end(), [high](const Tap& t) { return t.first <= high; }) - taps.begin());
}

void PictureScaler::ScaleRow(const uint8_t* bits, int stride, int row, int begin, int end,
                             std::vector<uint32_t>& out) {
  // Only the picture columns these target columns use are packed.
  const int from = cols_[static_cast<size_t>(begin)].first, to = cols_[static_cast<size_t>(end - 1)].second;
  const uint8_t* s = bits + static_cast<size_t>(row) * static_cast<size_t>(stride);
  uint32_t* packed = packed_.data();
  for (int x = from; x <= to; ++x) {
    // Blue, green and red bytes become 0xFFRRGGBB, with alpha forced to FF.
    packed[x] = 0xFF000000u | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
  }
  // The last pixel once more, so every tap's second pixel is the one after its first.
  packed[to + 1] = packed[to];
  const Tap* taps = cols_.data();
  uint8_t* o = reinterpret_cast<uint8_t*>(out.data());
  int d = begin;
#if defined(__SSE2__)
  // Four target pixels at a time: each pair of picture pixels in one load,
  // weighed by (256 - w, w) in 16-bit lanes, the halves added.
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const uint16_t* weights = pairWeights_.data();
  const auto weigh = [&](int at) {
    // Loads packed[first] and packed[first + 1] together. When a tap's second equals its first,
    // its weight is 0, so the extra pixel contributes nothing.
    const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(packed + taps[at].first));
    const __m128i m = _mm_mullo_epi16(_mm_unpacklo_epi8(pair, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * at)));
    // After adding the halves, each of the low four 16-bit lanes holds a * (256 - w) + b * w for
    // one byte.
    return _mm_add_epi16(m, _mm_srli_si128(m, 8));
  };
  for (; d + 4 <= end; d += 4) {
    // Adding 128 and shifting by 8 rounds as the scalar loop does; packus then narrows the lanes
    // to bytes.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(weigh(d), weigh(d + 1)), half), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(weigh(d + 2), weigh(d + 3)), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * d), _mm_packus_epi16(lo, hi));
  }
#endif
  // Handles the columns left over from the four-wide loop, or all columns without SSE2.
  for (; d < end; ++d) {
    const uint8_t* a = reinterpret_cast<const uint8_t*>(packed + taps[d].first);
    const uint32_t w = taps[d].weight;
    for (int c = 0; c < 4; ++c) o[4 * d + c] = static_cast<uint8_t>((a[c] * (256 - w) + a[4 + c] * w + 128) >> 8);
  }
}

Box PictureScaler::Scale(const uint8_t* bits, int stride, int left, int top, int right, int bottom, uint8_t* target,
                         int pitch) {
  if (!Ready()) return {};
  // The changed rectangle is clamped to the picture; an empty result redraws nothing.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  if (left > right || top > bottom) return {};
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  Span(cols_, left, right, c0, c1);
  Span(rows_, top, bottom, r0, r1);
  if (c0 >= c1 || r0 >= r1) return {};
  // Records which picture rows upper_ and lower_ currently hold; -1 means none yet.
  int upperRow = -1, lowerRow = -1;
  for (int d = r0; d < r1; ++d) {
    const Tap& t = rows_[static_cast<size_t>(d)];
    if (upperRow != t.first) {
      if (lowerRow == t.first) {
        // Going down, the lower row of the last target row is this one's upper.
        std::swap(upper_, lower_);
        std::swap(upperRow, lowerRow);
      } else {
        ScaleRow(bits, stride, t.first, c0, c1, upper_);
        upperRow = t.first;
      }
    }
    uint32_t* to = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(placed_.y + d) * static_cast<size_t>(pitch)) +
                   placed_.x;
    const uint32_t* a = upper_.data();
    // With weight 0 the upper row alone is the result, so no lower row is scaled.
    if (t.weight == 0) {
      std::copy(a + c0, a + c1, to + c0);
      continue;
    }
    if (lowerRow != t.second) {
      ScaleRow(bits, stride, t.second, c0, c1, lower_);
      lowerRow = t.second;
    }
    BlendAll(reinterpret_cast<const uint8_t*>(a + c0), reinterpret_cast<const uint8_t*>(lower_.data() + c0),
             static_cast<uint16_t>(t.weight), reinterpret_cast<uint8_t*>(to + c0), 4 * (c1 - c0));
  }
  // The redrawn block in target coordinates.
  return Box{placed_.x + c0, placed_.y + r0, c1 - c0, r1 - r0};
}

}  // namespace platform::detail
