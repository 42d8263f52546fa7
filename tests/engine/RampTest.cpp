/*
 * Checks the colour ramps: 256-entry tables indexed by grey level that the luminance, tint and
 * dark builders fill from one colour, and ShadeColour, which places a colour at a given grey
 * level. Each builder copies entry 254 into entry 255.
 */
#include <gtest/gtest.h>

#include "engine/ColourRamps.h"

namespace {
// These pull the channels out of a 0x00RRGGBB colour.
int R(uint32_t c) { return (c >> 16) & 255; }
int G(uint32_t c) { return (c >> 8) & 255; }
int B(uint32_t c) { return c & 255; }
}  // namespace

TEST(Ramps, LuminanceRampOfRed) {
  OColourRamp ramp{};
  BuildLuminanceRamp(0x00FF0000, ramp);
  // Red's luminance is 85, so the ramp holds red itself at index 85, black at 0, and near white by
  // 254.
  EXPECT_EQ(ColourLuminance(0x00FF0000), 85);
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(ramp[85], 0x00FF0000u);
  EXPECT_EQ(R(ramp[254]), 255);
  EXPECT_GE(G(ramp[254]), 250);
  EXPECT_GE(B(ramp[254]), 250);
  EXPECT_EQ(ramp[255], ramp[254]);
  // The channel sum never falls from one entry to the next.
  for (int i = 1; i < 255; ++i) EXPECT_GE(R(ramp[i]) + G(ramp[i]) + B(ramp[i]), R(ramp[i - 1]) + G(ramp[i - 1]) + B(ramp[i - 1]));
}

TEST(Ramps, LuminanceRampOfWhiteAndBlack) {
  OColourRamp ramp{};
  BuildLuminanceRamp(0x00FFFFFF, ramp);
  // White's luminance ramp is the plain grey ramp, i * 0x010101.
  for (int i = 0; i < 255; ++i) EXPECT_EQ(ramp[i], static_cast<uint32_t>(i * 0x010101)) << i;
  EXPECT_EQ(ramp[255], ramp[254]);
  BuildLuminanceRamp(0, ramp);  // grey level 0 counts as 1
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(ramp[254], 0x00FEFEFEu);
}

TEST(Ramps, TintAndDarkRamps) {
  OColourRamp ramp{};
  BuildTintRamp(0x00FFFFFF, ramp);
  for (uint32_t c : ramp) EXPECT_EQ(c, 0x00FFFFFFu);
  BuildTintRamp(0x00102030, ramp);
  EXPECT_EQ(ramp[0], 0x00102030u);
  EXPECT_GE(R(ramp[254]), 250);
  EXPECT_GE(B(ramp[254]), 250);
  EXPECT_EQ(ramp[255], ramp[254]);
  // The dark ramp scales toward black: at 254, 255 becomes 254 and 0x80 (128) becomes 127.
  BuildDarkRamp(0x00FF8000, ramp);
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(R(ramp[254]), 254);
  EXPECT_EQ(G(ramp[254]), 127);
  EXPECT_EQ(B(ramp[254]), 0);
  EXPECT_EQ(ramp[255], ramp[254]);
}

TEST(Ramps, ShadeColour) {
  struct Case {
    uint32_t colour;
    int level;
    uint32_t want;
  } cases[] = {
      {0x00808080, 128, 0x00808080},  // at its own grey level
      {0x00808080, 255, 0x00FFFFFF},
      {0x00808080, 0, 0x00000000},
      {0x00FF0000, 85, 0x00FF0000},
      {0x00FFFFFF, 300, 0x00FFFFFF},  // nothing brighter than white
      {0x00000000, -5, 0x00000000},   // nothing darker than black
      {0x00808080, 1000, 0x00FFFFFF},
  };
  // Levels above 255 give white and levels below 0 give black; red at its own luminance, 85, comes
  // back unchanged.
  for (const Case& c : cases) EXPECT_EQ(ShadeColour(c.colour, c.level), c.want) << std::hex << c.colour << " " << c.level;
}
