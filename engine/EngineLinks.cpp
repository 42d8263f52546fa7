/*
 * Links the engine to the window layer and the bitmap store. InstallEngineWindowLinks registers a
 * font factory and a client-size callback through SetWindowLinks. The window font draws text by
 * wrapping the caller's pixel buffer in a temporary system-bitmap view.
 */
#include "engine/EngineLinks.h"

#include <memory>
#include <new>

#include "app/OWindowLinks.h"
#include "engine/Fills.h"
#include "engine/OGraphicsResources.h"
#include "engine/OSysBitmap.h"
#include "engine/OSysFont.h"

OBitmap* PictureAt(const OGraphicsResources* resources, int32_t index) {
  return resources != nullptr ? resources->GetBitmap(index) : nullptr;
}

uint32_t Colour565To888(uint32_t value) {
  const uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
  // Bit replication widens each field, so 5-bit 31 becomes 255, 16 becomes 132, and 6-bit 63
  // becomes 255.
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

namespace {

// The window's font: the built-in system font drawing into the back buffer.
class WindowSysFont : public OWindowFont {
 public:
  void Print16(uint8_t* bits, int width, int height, int stride, int x, int y, const char* text) override {
    // Only the low 16 bits of colour16 are read as the 5-6-5 colour.
    Print(bits, width, height, stride, x, y, text, Colour565To888(font_.colour16 & 0xFFFF));
  }
  void Print32(uint8_t* bits, int width, int height, int stride, int x, int y, const char* text) override {
    Print(bits, width, height, stride, x, y, text, font_.colour32 & 0x00FFFFFF);
  }

 private:
  void Print(uint8_t* bits, int width, int height, int stride, int x, int y, const char* text, uint32_t colour) {
    // The view lives only for this call, and if it cannot be made no text is drawn.
    std::unique_ptr<OSysBitmap> view(CreateSysBitmapView(bits, width, height, stride));
    if (view) font_.DrawText24(*view, x, y, text, colour);
  }
  OSysFont font_;
};

// With nothrow, a failed allocation gives an empty pointer rather than an exception.
std::unique_ptr<OWindowFont> MakeWindowFont() { return std::unique_ptr<OWindowFont>(new (std::nothrow) WindowSysFont); }

void FollowClientSize(int width, int height) {
  // Both sizes are narrowed to int16_t before they reach SetFullRectSize.
  SetFullRectSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
}

}  // namespace

void InstallEngineWindowLinks() {
  OWindowLinks links;
  links.makeFont = &MakeWindowFont;
  links.clientSizeChanged = &FollowClientSize;
  SetWindowLinks(links);
}
