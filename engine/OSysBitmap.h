#pragma once
// The 24-bit top-down surface the window presents (and any other system-style
// bitmap). Its rows are padded to a multiple of 4 bytes and it has one spare row.
// The pixels are reachable through GetBits only while locked for drawing, so a
// drawer never works on pixels the presenter may still be reading.
#include <cstdint>
#include <memory>

#include "engine/OBitmap.h"

class OSysBitmap : public OBitmap {
 public:
  // Null when the pixels could not be had; the object then draws nothing.
  uint8_t* bits = nullptr;
  // What GetBits returns: the bits while locked, else null.
  uint8_t* lockedBits = nullptr;
  int32_t stride = 0;

  ~OSysBitmap() override;

  uint8_t* GetBits() const override { return lockedBits; }
  uint8_t* GetAlpha() const override { return nullptr; }
  int GetPitch() const override { return stride; }

  void LockBits() { lockedBits = bits; }
  void UnlockBits() { lockedBits = nullptr; }
  bool OwnsBits() const { return owned_ != nullptr; }

  // Writes the pixels as a 24-bit top-down BMP file: 1 on success, 0 when the
  // file cannot be written or there are no pixels.
  int SaveBmp(const char* fileName);

  // ((width * bitCount + 31) >> 3) with the two low bits cleared.
  static int32_t StrideFor(int width, int bitCount);

 private:
  friend OSysBitmap* CreateSysBitmap(int width, int height, int bitCount);
  std::unique_ptr<uint8_t[]> owned_;
};

// A bitmap with pixels of its own: height + 1 zeroed rows of StrideFor(width,
// bitCount) bytes. Null for a negative size or when the object cannot be made; a
// bitmap whose pixels could not be allocated is returned with null bits.
OSysBitmap* CreateSysBitmap(int width, int height, int bitCount);

// A bitmap over pixels someone else owns (the window's back buffer): rows of
// stride bytes, height + 1 of them. Never frees the memory.
OSysBitmap* CreateSysBitmapView(uint8_t* bits, int width, int height, int32_t stride);

// Locks a system bitmap for drawing for the life of the guard.
class OSysBitmapLock {
 public:
  explicit OSysBitmapLock(OSysBitmap& bitmap) : bitmap_(bitmap), wasLocked_(bitmap.lockedBits != nullptr) {
    bitmap_.LockBits();
  }
  ~OSysBitmapLock() {
    if (!wasLocked_) bitmap_.UnlockBits();
  }
  OSysBitmapLock(const OSysBitmapLock&) = delete;
  OSysBitmapLock& operator=(const OSysBitmapLock&) = delete;

 private:
  OSysBitmap& bitmap_;
  bool wasLocked_;
};
