#pragma once
// Test helpers: JPEG files made with libjpeg, decoded with libjpeg as the
// reference, and decoded with our decoder.
#include <cstdint>
#include <vector>

namespace jpegtest {

struct EncodeOptions {
  int width = 16;
  int height = 16;
  int components = 3;  // 1 or 3
  int quality = 75;
  int hSamp = 2;  // luminance sampling of colour images
  int vSamp = 2;
  int restartInterval = 0;  // in MCUs
  bool progressive = false;
  bool inputIsYCbCr = false;  // pixels already hold Y, Cb, Cr
};

// A busy deterministic picture: gradients, edges and noise.
std::vector<uint8_t> MakePicture(int width, int height, int components, uint32_t seed);

std::vector<uint8_t> Encode(const EncodeOptions& options, const std::vector<uint8_t>& pixels);
inline std::vector<uint8_t> Encode(const EncodeOptions& options) {
  return Encode(options, MakePicture(options.width, options.height, options.components, 1234));
}

struct Decoded {
  int width = 0;
  int height = 0;
  int components = 0;
  std::vector<uint8_t> pixels;  // grey or red, green, blue
};

// libjpeg: integer slow DCT, no fancy upsampling.
Decoded ReferenceDecode(const std::vector<uint8_t>& jpeg);

// Our decoder through a memory stream; the result code of the first failing
// call (Begin or DecodeLine), 0 on success. Colour rows lose their fourth byte.
int OwnDecode(const std::vector<uint8_t>& jpeg, Decoded* out, int* errorCode = nullptr);

// The same picture mirrored about its main diagonal, made in the coefficient
// domain with libjpeg: every block's coefficients and the quantisation tables
// transposed, the blocks moved to their mirrored places, the sampling factors
// swapped. Decoding it transforms each block's columns where the original's
// rows were.
std::vector<uint8_t> TransposedCopy(const std::vector<uint8_t>& jpeg);

// Offset of the first byte after the marker 0xFF, code (the segment length), or -1.
int FindMarker(const std::vector<uint8_t>& jpeg, int code);

}  // namespace jpegtest
