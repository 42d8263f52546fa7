#include "engine/GBmpFont.h"

#include <cstring>
#include <new>

#include "engine/GCodePage.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace {

// True when the plane holds at least the given number of bytes (a plane of
// unknown size is trusted).
bool PlaneHolds(const OBitmapPlane* plane, size_t bytes) {
  return plane && plane->data && (plane->size == 0 || plane->size >= bytes);
}

bool HasPixelPlaneToCopy(int kind) { return kind < 16 && kind != kKindShadow; }
bool HasAlphaPlaneToCopy(int kind) {
  return (kind >= 2 && kind <= 5) || kind == kKindRamp || kind == kKindShadow || kind == 20 || kind == 21;
}
// Grey sheets keep one byte per pixel in their pixel plane, as the ramp blits read them.
int PixelBytes(const OBitmap& b) { return b.kind == kKindRamp ? 1 : b.GetPixelSize(); }

// Copies the rows firstRow..lastRow of columns firstColumn.. (count columns) of a
// plane with the given pixel size into the target plane from its row 0 on.
void CopyPlaneRows(const uint8_t* source, int sourceWidth, int firstColumn, int columns, int firstRow, int lastRow,
                   int pixelBytes, uint8_t* target) {
  const size_t rowBytes = static_cast<size_t>(columns) * pixelBytes;
  for (int r = firstRow; r <= lastRow; ++r) {
    const uint8_t* from = source + (static_cast<size_t>(r) * sourceWidth + firstColumn) * pixelBytes;
    std::memcpy(target + static_cast<size_t>(r - firstRow) * rowBytes, from, rowBytes);
  }
}

}  // namespace

GBmpFont::~GBmpFont() {
  OBitmapSlotTable* table = resources_ ? resources_->GetSlotTable() : nullptr;
  if (table)
    for (uint32_t i = 0; i < slots_.GetCount(); ++i) table->Free(slots_[i]);
}

GBmpFont* GBmpFont::LoadGlyphs(OBitmap* sheet, OGraphicsResources* resources, GCodePage* codePage,
                               int markerRowFlag) {
  if (!sheet) return nullptr;
  auto* font = new (std::nothrow) GBmpFont;
  if (!font) return nullptr;
  font->resources_ = resources;
  font->codePage_ = codePage;
  font->kind_ = sheet->kind;
  if (!resources || !resources->GetSlotTable()) return font;

  const int width = sheet->width;
  const int height = sheet->height;
  const int row = markerRowFlag == 0 ? 1 : 0;
  // A glyph is the sheet below row 0, so a sheet needs the marker row and one more.
  if (width <= 0 || height < 2 || row >= height) return font;

  const bool alphaMarks = sheet->kind == kKindRamp;
  const OBitmapPlane* plane = alphaMarks ? sheet->alphaPlane : sheet->pixelPlane;
  const int bytes = alphaMarks ? 1 : PixelBytes(*sheet);
  const size_t planeBytes = static_cast<size_t>(width) * height * bytes;
  if (!PlaneHolds(plane, planeBytes)) return font;
  const uint8_t* marks = plane->data + static_cast<size_t>(row) * width * bytes;

  int last = -1;
  for (int column = 0; column < width; ++column) {
    const uint8_t* p = marks + static_cast<size_t>(column) * bytes;
    bool separator = true;
    for (int k = 0; k < bytes; ++k) separator = separator && p[k] == 0;
    if (!separator) continue;
    const int glyphWidth = column - last - 1;
    // A full store stops the cutting; the glyphs made so far stay.
    if (glyphWidth >= 1 && !font->CutGlyph(*sheet, last + 1, glyphWidth)) break;
    last = column;
  }
  return font;
}

bool GBmpFont::CutGlyph(const OBitmap& sheet, int firstColumn, int width) {
  OBitmapSlotTable* table = resources_->GetSlotTable();
  const int sheetHeight = sheet.height;
  const int glyphHeight = sheetHeight - 1;
  OBitmapPlane* alpha = nullptr;
  if (sheet.kind == kKindRamp) {
    alpha = CreateBitmapPlane(static_cast<size_t>(sheetHeight) * width + 1, nullptr);
    if (!alpha) return false;
  }
  const uint16_t slot = table->AddBitmap(width, glyphHeight, sheet.value, sheet.kind, nullptr, alpha, -1);
  if (slot == kNoSlot) {
    delete alpha;  // nobody attached it
    return false;
  }
  OBitmap* glyph = table->GetSlot(slot);
  const size_t sheetPixels = static_cast<size_t>(sheet.width) * sheetHeight;
  if (HasPixelPlaneToCopy(sheet.kind)) {
    const int bytes = PixelBytes(sheet);
    if (PlaneHolds(sheet.pixelPlane, sheetPixels * bytes) && glyph->GetBits())
      CopyPlaneRows(sheet.pixelPlane->data, sheet.width, firstColumn, width, 1, sheetHeight - 1, bytes,
                    glyph->GetBits());
  }
  if (HasAlphaPlaneToCopy(sheet.kind)) {
    if (PlaneHolds(sheet.alphaPlane, sheetPixels) && glyph->GetAlpha())
      CopyPlaneRows(sheet.alphaPlane->data, sheet.width, firstColumn, width, 1, sheetHeight - 1, 1,
                    glyph->GetAlpha());
  }
  if (!slots_.Add(slot)) {
    table->Free(slot);
    return false;
  }
  return true;
}

int32_t GBmpFont::GetGlyphBitmapIndex(uint16_t character) const {
  if (!codePage_ || !resources_) return -1;
  const int glyph = codePage_->IndexOf(character);
  if (glyph < 0 || static_cast<uint32_t>(glyph) >= slots_.GetCount()) return -1;
  return resources_->GetStoredCount() + slots_[static_cast<uint32_t>(glyph)];
}

GGlyphSize GBmpFont::GetBitmapSize(int32_t bitmapIndex) const {
  const OBitmap* b = resources_ && bitmapIndex >= 0 ? resources_->GetBitmap(bitmapIndex) : nullptr;
  if (!b || b->width < 0 || b->height < 0) return {};
  return {static_cast<uint16_t>(b->width), static_cast<uint16_t>(b->height)};
}

GGlyphSize GBmpFont::GetCharSize(uint16_t character) const { return GetBitmapSize(GetGlyphBitmapIndex(character)); }
