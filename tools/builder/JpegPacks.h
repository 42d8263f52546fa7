#pragma once
// JPEG pictures for the stores and the resource packs, written by the game's
// own JPEG writer.
#include <cstdint>
#include <string>
#include <vector>

// The JPEG bytes of a picture of blue, green, red rows; the scratch file is
// written and removed. Empty on a failure.
std::vector<uint8_t> JpegBytes(const std::vector<uint8_t>& bgr, int w, int h, int quality, const std::string& scratch);
// A plain JPEG pack: each byte combined with the rolling key from the first.
std::vector<uint8_t> PlainJpegPack(const std::vector<uint8_t>& jpeg, uint8_t firstKey);
