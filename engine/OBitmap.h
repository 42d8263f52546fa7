#pragma once
// Pixel buffers. Pixels are three bytes blue, green, red, rows top-down; one-byte
// planes (alpha, grey, palette indexes) have the bitmap's width. Every plane we
// allocate carries one spare row and one spare pixel below the last row.
#include <cstddef>
#include <cstdint>

#include "app/ORect.h"

// The allocation hook every engine factory calls with what it just made. It does
// nothing; it is a single place to hang accounting on while debugging.
inline void TrackObject(const void*) {}

// A block of bytes that several bitmaps may share, counted by their attachments.
struct OBitmapPlane {
  uint8_t* data = nullptr;
  int16_t useCount = 0;
  uint8_t owns = 0;
  // Byte count of data as known to whoever made the plane; 0 when it is unknown.
  size_t size = 0;

  OBitmapPlane() = default;
  OBitmapPlane(const OBitmapPlane&) = delete;
  OBitmapPlane& operator=(const OBitmapPlane&) = delete;
  ~OBitmapPlane() { Release(); }

  // Frees the bytes if we own them; afterwards the plane holds nothing.
  void Release();
};

// size bytes of our own (zeroed) when data is null, else borrows data (not freed
// by us). Use count starts at 0. Null when memory runs out.
OBitmapPlane* CreateBitmapPlane(size_t size, uint8_t* data);

// Byte sizes of the planes a bitmap creates for itself.
size_t ColourPlaneSize(int width, int height);   // ((h + 1) * w + 1) * 3
size_t IndexedPlaneSize(int width, int height);  // (h + 1) * w + 771
size_t AlphaPlaneSize(int width, int height);    // (h + 1) * w + 1

// Length of the header of a one-byte pixel plane: its own 16-bit word plus a
// 256-entry palette of blue, green, red.
constexpr int kPaletteHeaderSize = 770;

// Bitmap kinds double as drawing kinds; these are the ones with fixed meanings.
enum OBitmapKind : uint8_t {
  kKindCopy = 0,
  kKindColorKey = 1,
  kKindMasked = 2,
  kKindMaskedAlpha = 3,
  kKindAlpha = 7,
  kKindColorKeyAlpha = 8,
  kKindRampAlpha = 10,
  kKindRamp = 12,
  kKindLight = 13,
  kKindShadow = 14,
  kKindIndexed = 16,
  kKindIndexedAlpha = 17,
  kKindIndexedColorKey = 18,
  kKindIndexedColorKeyAlpha = 19,
  kKindIndexedMasked = 20,
  kKindIndexedMaskedAlpha = 21,
  kKindCount = 22,
};

class OBitmap {
 public:
  int16_t width = 0;
  int16_t height = 0;
  // Colour key 0x00RRGGBB for the colour-key kinds; the bitmap store keeps other
  // per-record values here.
  uint32_t value = 0;
  uint8_t kind = 0;
  char name[20] = {};
  OBitmapPlane* pixelPlane = nullptr;
  OBitmapPlane* alphaPlane = nullptr;

  OBitmap() = default;
  OBitmap(const OBitmap&) = delete;
  OBitmap& operator=(const OBitmap&) = delete;
  // Lets both planes go; a plane nobody uses any more is freed.
  virtual ~OBitmap();

  virtual uint8_t* GetBits() const { return pixelPlane ? pixelPlane->data : nullptr; }
  virtual uint8_t* GetAlpha() const { return alphaPlane ? alphaPlane->data : nullptr; }
  // Bytes per row of the pixel plane.
  virtual int GetPitch() const { return IsOneBytePixelKind(kind) ? width : width * 3; }
  virtual int GetPixelSize() const { return IsOneBytePixelKind(kind) ? 1 : 3; }

  // Keeps at most 19 characters.
  void SetName(const char* text);
  // {0, 0, width - 1, height - 1}
  ORect& GetRect(ORect& out) const;

  // Takes one use of the plane (null detaches).
  void AttachPixelPlane(OBitmapPlane* plane);
  void AttachAlphaPlane(OBitmapPlane* plane);

  static constexpr bool IsOneBytePixelKind(int k) { return k >= 16 && k <= 20; }
};

// Makes a bitmap and attaches the planes: a given plane is shared as it is, a
// missing one is created as the kind asks (PixelPlaneOf, HasAlphaPlane). Null
// for a negative size, an unknown kind, kind 21 (a drawing kind only: its plane
// rule and its pitch disagree) or when memory runs out.
OBitmap* CreateBitmap(int width, int height, uint32_t value, uint8_t kind, OBitmapPlane* pixelPlane = nullptr,
                      OBitmapPlane* alphaPlane = nullptr);
