#pragma once
// The one input interface of the JPEG decoder, so the same decoder reads JPEG
// data held in memory and JPEG data held scrambled in a pack file.
#include <cstdint>

class TJPEG_Stream {
 public:
  virtual ~TJPEG_Stream() = default;
  // Copies up to count bytes into buffer and returns how many (0 at the end,
  // -1 for a read error). end becomes 1 when no byte is left after this read.
  virtual int Read(uint8_t* buffer, int count, int* end) = 0;
};
