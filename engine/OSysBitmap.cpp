/*
 * Makes system bitmaps that either own zeroed pixels or view pixels owned elsewhere, and writes
 * them out as BMP files. Both kinds pass through MakeShell, which checks the size and registers
 * the object with TrackObject. Pixels are visible through GetBits only while lockedBits is set, so
 * SaveBmp locks for its write and then restores the lock state it found.
 */
#include "engine/OSysBitmap.h"

#include <cstdio>
#include <new>

#include "platform/ReadableFile.h"

// Owned pixels go with owned_; the memory a view points at is left alone.
OSysBitmap::~OSysBitmap() {
  bits = nullptr;
  lockedBits = nullptr;
}

int32_t OSysBitmap::StrideFor(int width, int bitCount) {
  // The product is taken in 64 bits so that large widths cannot overflow; width 10 at 24 bits
  // gives (240 + 31) >> 3 = 33, cleared to 32 bytes for 30 bytes of pixels.
  return static_cast<int32_t>(((static_cast<int64_t>(width) * bitCount + 31) >> 3) & ~int64_t{3});
}

namespace {

OSysBitmap* MakeShell(int width, int height) {
  // The size must fit the int16 width and height fields.
  if (width < 0 || height < 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  auto* bitmap = new (std::nothrow) OSysBitmap;
  if (!bitmap) return nullptr;
  TrackObject(bitmap);
  bitmap->width = static_cast<int16_t>(width);
  bitmap->height = static_cast<int16_t>(height);
  return bitmap;
}

// BMP header fields are little-endian whatever the host order.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xffff);
  Put16(p + 2, v >> 16);
}

}  // namespace

OSysBitmap* CreateSysBitmap(int width, int height, int bitCount) {
  OSysBitmap* bitmap = MakeShell(width, height);
  // A bitCount of zero or less gives a bitmap with no pixels, null bits and stride 0.
  if (!bitmap || bitCount <= 0) return bitmap;
  bitmap->stride = OSysBitmap::StrideFor(width, bitCount);
  // One extra row is allocated for the spare row, and at least one byte, so a zero size still gets
  // memory; a failed allocation leaves bits null.
  size_t bytes = static_cast<size_t>(height + 1) * static_cast<size_t>(bitmap->stride);
  bitmap->owned_.reset(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]());
  bitmap->bits = bitmap->owned_.get();
  return bitmap;
}

OSysBitmap* CreateSysBitmapView(uint8_t* bits, int width, int height, int32_t stride) {
  OSysBitmap* bitmap = MakeShell(width, height);
  if (!bitmap) return nullptr;
  bitmap->stride = stride;
  bitmap->bits = bits;
  return bitmap;
}

int OSysBitmap::SaveBmp(const char* fileName) {
  if (!bits || !fileName) return 0;
  std::FILE* file = platform::OpenWritableStream(fileName, false);
  if (!file) return 0;
  // Kept so a caller's lock survives the save.
  uint8_t* wasLocked = lockedBits;
  LockBits();

  // The spare row is not written.
  const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
  uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, imageSize + 54);
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<uint32_t>(static_cast<int32_t>(width)));
  // A negative height marks the rows as stored top-down.
  Put32(header + 22, static_cast<uint32_t>(-static_cast<int32_t>(height)));  // top-down
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 30, 0);
  Put32(header + 34, imageSize);
  // These are the horizontal and vertical resolution fields, in pixels per metre.
  Put32(header + 38, 2816);
  Put32(header + 42, 2816);

  bool ok = std::fwrite(header, 1, sizeof(header), file) == sizeof(header);
  if (ok && imageSize > 0) ok = std::fwrite(GetBits(), 1, imageSize, file) == imageSize;
  if (std::fclose(file) != 0) ok = false;
  // Puts back the lock state found on entry.
  lockedBits = wasLocked;
  return ok ? 1 : 0;
}
