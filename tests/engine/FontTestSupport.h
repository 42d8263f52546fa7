#pragma once
// A bitmap store with free slots and hand-made glyph sheets for the font tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace fonttest {

inline std::unique_ptr<OGraphicsResources> MakeStore(int memCount = 64) {
  auto store = std::make_unique<OGraphicsResources>();
  store->Init((std::string(LD_BINARY_DIR) + "/data/800x600").c_str(), memCount, 0);
  return store;
}

// A sheet in a run-time slot: row 1 is the marker row (0 bytes at the given
// separator columns, 0x80 elsewhere); the other rows hold pixel (x, y) as the
// colour {x, y, 0x40} and alpha y. Returns the bitmap (null when it failed).
inline OBitmap* MakeSheet(OGraphicsResources& store, int width, int height, uint8_t kind,
                          const std::vector<int>& separators, int* slotOut = nullptr) {
  const uint16_t slot = store.GetSlotTable()->AddBitmap(width, height, 0x123456, kind, nullptr, nullptr, -1);
  if (slot == kNoSlot) return nullptr;
  if (slotOut) *slotOut = slot;
  OBitmap* sheet = store.GetSlotTable()->GetSlot(slot);
  if (kind == kKindRamp) {
    // Grey sheets carry the marks in their alpha plane, which the kind does not make itself.
    OBitmapPlane* alpha = CreateBitmapPlane(AlphaPlaneSize(width, height), nullptr);
    sheet->AttachAlphaPlane(alpha);
  }
  const int bytes = kind == kKindRamp ? 1 : sheet->GetPixelSize();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = sheet->GetBits() ? sheet->GetBits() + (static_cast<size_t>(y) * width + x) * bytes : nullptr;
      uint8_t* a = sheet->GetAlpha() ? sheet->GetAlpha() + static_cast<size_t>(y) * width + x : nullptr;
      uint8_t v[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40};
      uint8_t av = static_cast<uint8_t>(y);
      if (y == 1) {
        bool sep = false;
        for (int s : separators) sep = sep || s == x;
        std::memset(v, sep ? 0 : 0x80, sizeof(v));
        av = sep ? 0 : 0x80;
      }
      if (p) std::memcpy(p, v, static_cast<size_t>(bytes));
      if (a) *a = av;
    }
  return sheet;
}

// Separators that give glyphs of the given widths, one after another from column 0.
inline std::vector<int> SeparatorsFor(const std::vector<int>& widths, int* sheetWidth) {
  std::vector<int> seps;
  int x = 0;
  for (int w : widths) {
    x += w;
    seps.push_back(x);
    ++x;
  }
  *sheetWidth = x;
  return seps;
}

}  // namespace fonttest
