/*
 * Makes bitmaps and the byte planes they hold, counting each plane's uses. A plane starts at use
 * count 0; each Attach adds a use and LetGo takes one, deleting the plane when none is left.
 * CreateBitmap sizes any plane its kind needs with the size functions, builds them all before
 * attaching, and shares a passed-in plane rather than copying it.
 */
#include "engine/OBitmap.h"

#include <cstring>
#include <new>

void OBitmapPlane::Release() {
  if (owns) delete[] data;
  data = nullptr;
  owns = 0;
  size = 0;
}

OBitmapPlane* CreateBitmapPlane(size_t size, uint8_t* data) {
  auto* plane = new (std::nothrow) OBitmapPlane;
  if (!plane) return nullptr;
  TrackObject(plane);
  if (data) {
    plane->data = data;
    plane->owns = 0;
  } else {
    // A zero size still gets one byte so an owned plane never has null data, while size keeps the
    // requested 0; the () zero-fills.
    plane->data = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
    if (!plane->data) {
      delete plane;
      return nullptr;
    }
    plane->owns = 1;
  }
  plane->size = size;
  return plane;
}

size_t ColourPlaneSize(int width, int height) {
  // Example: width 4, height 2 gives ((2 + 1) * 4 + 1) * 3 = 39 bytes, the spare row and pixel
  // included.
  return (static_cast<size_t>(height + 1) * static_cast<size_t>(width) + 1) * 3;
}
size_t IndexedPlaneSize(int width, int height) {
  return static_cast<size_t>(height + 1) * static_cast<size_t>(width) + kPaletteHeaderSize + 1;
}
size_t AlphaPlaneSize(int width, int height) {
  return static_cast<size_t>(height + 1) * static_cast<size_t>(width) + 1;
}

namespace {

void LetGo(OBitmapPlane*& plane) {
  if (!plane) return;
  --plane->useCount;
  if (plane->useCount < 1) delete plane;  // frees owned bytes
  plane = nullptr;
}

enum class PixelPlane { None, ThreeBytes, OneByteIndexed };

// Which planes a kind creates for itself when its creator passes none.
PixelPlane PixelPlaneOf(int kind) {
  if (kind == kKindShadow) return PixelPlane::None;
  // Kind 21 would also land here, but CreateBitmap refuses it first.
  if (kind >= 16) return PixelPlane::OneByteIndexed;
  return PixelPlane::ThreeBytes;
}
bool HasAlphaPlane(int kind) { return (kind >= 2 && kind <= 5) || kind == 14 || kind == 20 || kind == 21; }

}  // namespace

OBitmap::~OBitmap() {
  LetGo(pixelPlane);
  LetGo(alphaPlane);
}

void OBitmap::SetName(const char* text) {
  // Clearing the whole array first leaves a terminator after the copy, so a 25-character text
  // keeps 19 and a null text leaves an empty name.
  std::memset(name, 0, sizeof(name));
  if (!text) return;
  size_t n = std::strlen(text);
  if (n > sizeof(name) - 1) n = sizeof(name) - 1;
  std::memcpy(name, text, n);
}

ORect& OBitmap::GetRect(ORect& out) const {
  out = ORect(0, 0, width - 1, height - 1);
  return out;
}

void OBitmap::AttachPixelPlane(OBitmapPlane* plane) {
  // The new use is taken before the old plane is let go, so re-attaching the plane a bitmap
  // already holds keeps it alive: use count 1 goes to 2, then back to 1.
  if (plane) ++plane->useCount;
  LetGo(pixelPlane);
  pixelPlane = plane;
}

void OBitmap::AttachAlphaPlane(OBitmapPlane* plane) {
  if (plane) ++plane->useCount;
  LetGo(alphaPlane);
  alphaPlane = plane;
}

OBitmap* CreateBitmap(int width, int height, uint32_t value, uint8_t kind, OBitmapPlane* pixelPlane,
                      OBitmapPlane* alphaPlane) {
  if (width < 0 || height < 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  if (kind >= kKindIndexedMaskedAlpha) return nullptr;
  auto* bitmap = new (std::nothrow) OBitmap;
  if (!bitmap) return nullptr;
  TrackObject(bitmap);
  bitmap->width = static_cast<int16_t>(width);
  bitmap->height = static_cast<int16_t>(height);
  bitmap->value = value;
  bitmap->kind = kind;

  // Make every missing plane before attaching anything, so a failure leaves the
  // caller's planes untouched.
  OBitmapPlane* madePixels = nullptr;
  OBitmapPlane* madeAlpha = nullptr;
  bool failed = false;
  if (!pixelPlane && PixelPlaneOf(kind) == PixelPlane::ThreeBytes) {
    madePixels = CreateBitmapPlane(ColourPlaneSize(width, height), nullptr);
    failed = !madePixels;
  } else if (!pixelPlane && PixelPlaneOf(kind) == PixelPlane::OneByteIndexed) {
    madePixels = CreateBitmapPlane(IndexedPlaneSize(width, height), nullptr);
    failed = !madePixels;
    if (madePixels) {
      // The header length is stored little-endian in the first two bytes: 770 becomes bytes 2 and
      // 3.
      madePixels->data[0] = static_cast<uint8_t>(kPaletteHeaderSize & 0xff);
      madePixels->data[1] = static_cast<uint8_t>(kPaletteHeaderSize >> 8);
    }
  }
  if (!alphaPlane && HasAlphaPlane(kind) && !failed) {
    madeAlpha = CreateBitmapPlane(AlphaPlaneSize(width, height), nullptr);
    failed = !madeAlpha;
  }
  if (failed) {
    // Made planes were never attached, so their use count is 0 and plain delete frees them with
    // their bytes; the bitmap holds no planes yet, so its destructor lets nothing go.
    delete madePixels;
    delete madeAlpha;
    delete bitmap;
    return nullptr;
  }
  bitmap->AttachPixelPlane(pixelPlane ? pixelPlane : madePixels);
  bitmap->AttachAlphaPlane(alphaPlane ? alphaPlane : madeAlpha);
  return bitmap;
}
