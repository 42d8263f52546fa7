#pragma once
// A glyph set cut from one glyph sheet: every glyph becomes a bitmap of its own
// in a run-time slot of the bitmap store.
#include <cstdint>

#include "app/OVArrayEx.h"
#include "app/WString.h"

class GCodePage;
class OBitmap;
class OGraphicsResources;

struct GGlyphSize {
  uint16_t width = 0;
  uint16_t height = 0;
};

class GBmpFont {
 public:
  ~GBmpFont();
  GBmpFont(const GBmpFont&) = delete;
  GBmpFont& operator=(const GBmpFont&) = delete;

  // Cuts the sheet into glyphs. The marker row (row 1, or row 0 when the flag
  // is set) separates glyphs by pixels whose bytes are all zero; each glyph is
  // the sheet below row 0 between two separators. Null when the sheet is null.
  static GBmpFont* LoadGlyphs(OBitmap* sheet, OGraphicsResources* resources, GCodePage* codePage,
                              int markerRowFlag);

  // The store index of the character's glyph, or -1 when the code page names a
  // glyph the sheet did not have.
  int32_t GetGlyphBitmapIndex(uint16_t character) const;
  // {0, 0} for an index that names no bitmap.
  GGlyphSize GetBitmapSize(int32_t bitmapIndex) const;
  GGlyphSize GetCharSize(uint16_t character) const;
  uint16_t GetBitmapKind() const { return kind_; }
  WString GetName() const { return name_; }
  void SetName(const WString& name) { name_ = name; }

  int GetGlyphCount() const { return static_cast<int>(slots_.GetCount()); }
  // 65535 outside the glyphs.
  uint16_t GetGlyphSlot(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < slots_.GetCount() ? slots_[static_cast<uint32_t>(i)] : 65535;
  }
  GCodePage* GetCodePage() const { return codePage_; }
  OGraphicsResources* GetResources() const { return resources_; }

 private:
  GBmpFont() = default;
  bool CutGlyph(const OBitmap& sheet, int firstColumn, int width);

  WString name_;
  OGraphicsResources* resources_ = nullptr;
  OVArrayEx<uint16_t> slots_;
  GCodePage* codePage_ = nullptr;
  uint16_t kind_ = 0;
};
