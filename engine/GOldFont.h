#pragma once
// The font of the older controls: paints 8-bit text straight into a bitmap's
// pixels. Built from one picture of the bitmap store whose transparency plane
// holds the glyph table in its first row and the glyph masks below it.
#include <cstdint>

#include "app/CString.h"
#include "app/ORect.h"

class OBitmap;

struct GOldGlyph {
  uint16_t column = 0;   // the mask starts at column - 1 of the font picture
  uint16_t offset = 0;   // pen moves before the glyph
  uint16_t width = 0;
  uint16_t spacing = 0;  // pen moves after the glyph
};

class GOldFont {
 public:
  GOldFont() = default;
  ~GOldFont() = default;
  GOldFont(const GOldFont&) = delete;
  GOldFont& operator=(const GOldFont&) = delete;

  // Keeps the picture (not owned; it must outlive the font) and copies the
  // table of the characters first to last from its plane.
  void Build(const OBitmap* fontBitmap, uint16_t spaceWidth, uint8_t lastChar, uint8_t firstChar);
  void SetSpaceWidth(uint16_t width) { spaceWidth_ = width; }
  // Offset and spacing of every glyph.
  void SetGlyphSpacing(uint16_t offset, uint16_t spacing);

  int16_t GetTextWidth(const char* text) const;
  // Over at most the first n characters.
  int16_t GetTextWidthN(const char* text, int n) const;
  int GetCentredX(const char* text, int left, int right) const;
  int GetCentredY(int top, int bottom) const;

  // Writes the colour (0x00RRGGBB) and the mask value into the target's pixels
  // and plane where the glyphs have ink, inside the clip (inclusive; null: none).
  void DrawText(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                const ORect* clip) const;
  // Blends the colour by ink and opacity; the target's plane stays as it is.
  // A character equal to the first character advances like a space, and the
  // text ends once the pen reaches the clip's right edge.
  void DrawTextAlpha(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour, uint8_t opacity,
                     const ORect* clip) const;
  // The two further forms. Through a colour key: as DrawText, the glyph's empty
  // mask value being the key that is skipped, but the target's plane is left
  // alone (for pictures drawn later by their colour key, whose plane means
  // nothing). With the plane: as DrawTextAlpha, and where a glyph has ink the
  // target's plane takes the ink's mask value when that is more opaque.
  void DrawTextKeyed(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                     const ORect* clip) const;
  void DrawTextAlphaPlane(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour, uint8_t opacity,
                          const ORect* clip) const;

  uint16_t GetSpaceWidth() const { return spaceWidth_; }
  uint16_t GetLineHeight() const { return lineHeight_; }
  uint16_t GetHeader1() const { return header1_; }
  uint16_t GetHeader2() const { return header2_; }
  uint8_t GetFirstChar() const { return firstChar_; }
  uint8_t GetLastChar() const { return lastChar_; }
  uint8_t GetGlyphCount() const { return glyphCount_; }
  const OBitmap* GetBitmap() const { return fontBitmap_; }
  // Null for a character outside first to last.
  const GOldGlyph* GetGlyph(uint8_t ch) const;

  CString name;

 private:
  enum class PaintMode { Copy, CopyKeyed, Blend, BlendPlane };
  template <PaintMode Mode>
  void Paint(OBitmap& target, int x, int y, const char* text, uint32_t colour, uint8_t opacity,
             const ORect* clip) const;

  uint16_t spaceWidth_ = 0;
  uint16_t lineHeight_ = 0;
  uint16_t header1_ = 0;
  uint16_t header2_ = 0;
  uint8_t lastChar_ = 0;
  uint8_t glyphCount_ = 0;
  uint8_t firstChar_ = 0;
  // One record for every possible character code, so that no range reaches past it.
  GOldGlyph glyphs_[256];
  const OBitmap* fontBitmap_ = nullptr;
};
