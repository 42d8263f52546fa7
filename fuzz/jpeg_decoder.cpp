// The JPEG decoder over arbitrary bytes, read in one piece and in small pieces.
#include <cstdint>

#include "engine/JpegDecoder.h"
#include "engine/JpegStreams.h"

namespace {

// Hands the data out a few bytes per call, so the input refills at odd places.
class DribbleStream : public TJPEG_Stream {
 public:
  DribbleStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Read(uint8_t* buffer, int count, int* end) override {
    size_t n = size_ - pos_ < 7 ? size_ - pos_ : 7;
    if (n > static_cast<size_t>(count)) n = static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i) buffer[i] = data_[pos_ + i];
    pos_ += n;
    *end = pos_ >= size_;
    return static_cast<int>(n);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void DecodeAll(JpegDecoder& d, TJPEG_Stream* s) {
  if (d.Begin(s) != 0) return;
  const uint8_t* row;
  int length;
  unsigned sum = 0;
  while (d.DecodeLine(&row, &length) == 0) sum += row[0] + row[length - 1];
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  JpegDecoder d;
  OJpegData memory;
  memory.SetData(static_cast<int>(size), data);
  DecodeAll(d, &memory);
  DribbleStream dribble(data, size);
  DecodeAll(d, &dribble);
  return 0;
}
