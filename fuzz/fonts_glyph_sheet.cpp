// Glyph sheets of any size, kind and contents cut into glyphs, then a text
// (the input's tail) laid out with the font.
#include <cstdint>
#include <cstring>

#include "FontFuzzUtil.h"
#include "engine/GCodePage.h"
#include "engine/OBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int width = data[0] % 64;
  const int height = data[1] % 32;
  const auto kind = static_cast<uint8_t>(data[2] % kKindCount);
  const int flag = data[3] & 1;
  data += 4;
  size -= 4;
  OGraphicsResources* store = fontfuzz::Store();
  OBitmapSlotTable* table = store->GetSlotTable();
  const uint16_t slot = table->AddBitmap(width, height, 0, kind, nullptr, nullptr, -1);
  if (slot == kNoSlot) return 0;
  OBitmap* sheet = table->GetSlot(slot);
  if (kind == kKindRamp) sheet->AttachAlphaPlane(CreateBitmapPlane(AlphaPlaneSize(width, height), nullptr));
  // The input fills the planes from the start; the rest stays zero.
  for (OBitmapPlane* plane : {sheet->pixelPlane, sheet->alphaPlane}) {
    if (!plane || !plane->data) continue;
    const size_t n = size < plane->size ? size : plane->size;
    if (n) std::memcpy(plane->data, data, n);
  }
  GCodePage page;
  GBmpFont* font = GBmpFont::LoadGlyphs(sheet, store, &page, flag);
  if (font) {
    WString text;
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    fontfuzz::Exercise(font, text);
    delete font;
  }
  table->Free(slot);
  return 0;
}
