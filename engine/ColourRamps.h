#pragma once
// Colour ramps for the tint blends: 0x00RRGGBB colours indexed by a grey or
// mask value. The builders fill entries 0 to 254; entry 255 repeats entry 254
// so that a grey of 255 in a picture reads a real colour.
#include <array>
#include <cstdint>

constexpr int kRampSize = 256;
using OColourRamp = std::array<uint32_t, kRampSize>;

// Black up to the colour at its grey level, then on to white.
void BuildLuminanceRamp(uint32_t colour, OColourRamp& ramp);
// From the colour toward white.
void BuildTintRamp(uint32_t colour, OColourRamp& ramp);
// From black toward the colour.
void BuildDarkRamp(uint32_t colour, OColourRamp& ramp);
// The colour brightened or darkened toward the given grey level.
uint32_t ShadeColour(uint32_t colour, int level);

// Rounded grey level of a colour, 0 to 255.
int ColourLuminance(uint32_t colour);
