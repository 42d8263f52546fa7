/*
 * Builds 256-entry colour ramps and shades single colours in fixed point with 8 fraction bits.
 * Each builder works out a start and a step for each channel. Walk fills a range by stepping
 * accumulators and taking >> 8, and FillLast then copies entry 254 into 255. ColourLuminance, the
 * rounded mean of the three channels, sets the knee of the luminance ramp and decides whether
 * ShadeColour brightens or darkens.
 */
#include "engine/ColourRamps.h"

#include <algorithm>

namespace {

struct Channels {
  int32_t c[3];  // red, green, blue
};

// Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is ignored.
Channels Split(uint32_t colour) {
  return Channels{{static_cast<int32_t>((colour >> 16) & 255), static_cast<int32_t>((colour >> 8) & 255),
                   static_cast<int32_t>(colour & 255)}};
}

uint32_t Join(int32_t r, int32_t g, int32_t b) {
  // Clamping keeps any channel from spilling into its neighbour's bits.
  auto clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// Fills entries [from, to) by stepping 8.8 accumulators, one per channel.
void Walk(OColourRamp& ramp, int from, int to, const int32_t start[3], const int32_t step[3]) {
  int32_t acc[3] = {start[0], start[1], start[2]};
  for (int i = from; i < to; ++i) {
    // The builders add 128 to each start, so >> 8 rounds to nearest, and min caps any overshoot
    // left by the rounded steps.
    ramp[static_cast<size_t>(i)] = Join(std::min(acc[0] >> 8, 255), std::min(acc[1] >> 8, 255), std::min(acc[2] >> 8, 255));
    for (int k = 0; k < 3; ++k) acc[k] += step[k];
  }
}

void FillLast(OColourRamp& ramp) { ramp[255] = ramp[254]; }

}  // namespace

int ColourLuminance(uint32_t colour) {
  const Channels ch = Split(colour);
  // Scaling by 256 and then adding 128 before >> 8 rounds the mean. A channel sum of 2 gives (170
  // + 128) >> 8 = 1, and white gives 255.
  return ((ch.c[0] + ch.c[1] + ch.c[2]) * 256 / 3 + 128) >> 8;
}

void BuildLuminanceRamp(uint32_t colour, OColourRamp& ramp) {
  const Channels ch = Split(colour);
  // The floor of 1 keeps the step division defined for black.
  const int l = std::max(ColourLuminance(colour), 1);
  int32_t start[3];
  int32_t step[3];
  for (int k = 0; k < 3; ++k) {
    start[k] = 128;
    // The step is ch*256/l in 8.8, so the first l entries climb from black to the colour. For
    // 0x804000, l is 64 and red steps by 512, that is 2 per entry.
    step[k] = (ch.c[k] * 65536) / (l * 256);
  }
  Walk(ramp, 0, std::min(l, 255), start, step);
  if (l < 255) {
    for (int k = 0; k < 3; ++k) {
      start[k] = ch.c[k] * 256 + 128;
      // 65280 is 255 in 8.8, so this segment climbs to white over the remaining 255 - l entries.
      // For 0x804000, red starts at 128 and steps by 170.
      step[k] = ((65280 - ch.c[k] * 256) * 256) / ((255 - l) * 256);
    }
    Walk(ramp, l, 255, start, step);
  }
  FillLast(ramp);
}

void BuildTintRamp(uint32_t colour, OColourRamp& ramp) {
  const Channels ch = Split(colour);
  int32_t start[3];
  int32_t step[3];
  for (int k = 0; k < 3; ++k) {
    start[k] = ch.c[k] * 256 + 128;
    // This is the same climb to white, spread over all 255 filled entries.
    step[k] = ((65280 - ch.c[k] * 256) * 256) / (255 * 256);
  }
  Walk(ramp, 0, 255, start, step);
  FillLast(ramp);
}

void BuildDarkRamp(uint32_t colour, OColourRamp& ramp) {
  const Channels ch = Split(colour);
  int32_t start[3];
  int32_t step[3];
  for (int k = 0; k < 3; ++k) {
    start[k] = 128;
    // Each channel rises from 0 to its own value across entries 0 to 254.
    step[k] = (ch.c[k] * 65536) / (255 * 256);
  }
  Walk(ramp, 0, 255, start, step);
  FillLast(ramp);
}

// White cannot be brightened and black cannot be darkened any further: those
// return the colour as it is instead of dividing by zero. Channels are kept
// within 0 to 255 for levels outside that range.
uint32_t ShadeColour(uint32_t colour, int level) {
  const Channels ch = Split(colour);
  // 64-bit values keep level * 65536 from overflowing for large levels.
  const int64_t l = ColourLuminance(colour);
  int64_t out[3];
  if (l <= level) {
    if (l >= 255) return colour & 0xFFFFFF;
    // t is the 8.8 fraction of the way from the colour toward white. With l = 64 and level = 160,
    // t is 128 and red 128 becomes 192.
    const int64_t t = ((level - l) * 65536) / ((255 - l) * 256);
    for (int k = 0; k < 3; ++k) out[k] = ((((65280 - ch.c[k] * 256) * t) >> 8) + ch.c[k] * 256 + 128) >> 8;
  } else {
    if (l == 0) return colour & 0xFFFFFF;
    // t is level/l in 8.8. With level = 32 and l = 64, t is 128 and red 128 becomes 64; a negative
    // level drives the channels to 0.
    const int64_t t = (static_cast<int64_t>(level) * 65536) / (l * 256);
    for (int k = 0; k < 3; ++k) out[k] = (((t * ch.c[k] * 256) >> 8) + 128) >> 8;
  }
  auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); };
  return Join(fit(out[0]), fit(out[1]), fit(out[2]));
}
