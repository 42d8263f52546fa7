#pragma once
// A small font built into the program: 95 glyphs of 7 x 10 pixels for the
// characters from the space to the tilde, one bit per pixel, drawn straight into
// a 16- or 32-bit system bitmap with line breaks and whole-character clipping.
#include <cstdarg>
#include <cstdint>

class OSysBitmap;

struct OSysFontCells {
  int16_t firstColumn = 0;
  int16_t firstRow = 0;
  int16_t lastColumn = 0;
  int16_t lastRow = 0;
};

class OSysFont {
 public:
  OSysFont() { Init(); }

  // Colours, sizes and the glyph table.
  void Init();

  // The character cells of the text that lie wholly inside the target when the
  // text's top-left corner is at (x, y).
  OSysFontCells GetVisibleCells(const OSysBitmap& target, const char* text, int x, int y) const;

  void DrawText16(OSysBitmap& target, int x, int y, const char* text) const;
  void DrawText32(OSysBitmap& target, int x, int y, const char* text) const;
  // The same onto 24-bit pixels (blue, green, red) in the given colour
  // (0x00RRGGBB): the window's back buffer is of this kind.
  void DrawText24(OSysBitmap& target, int x, int y, const char* text, uint32_t colour) const;
  // Formatted into the text buffer first (cut to its 255 characters).
  void DrawTextF16(OSysBitmap& target, int x, int y, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void DrawTextF32(OSysBitmap& target, int x, int y, const char* format, ...)
      __attribute__((format(printf, 5, 6)));

  static constexpr int kGlyphCount = 95;
  static constexpr int kGlyphWidth = 7;
  static constexpr int kGlyphHeight = 10;

  uint32_t colour16 = 0;  // low 16 bits are the pixel value
  uint32_t colour32 = 0;
  char textBuffer[256] = {};
  int16_t glyphWidth = 0;
  int16_t glyphHeight = 0;
  int16_t glyphCount = 0;
  // Glyph g (character 32 + g) is bytes 10g to 10g + 9, a byte per row from the
  // top; bit 6 is the leftmost pixel, a set bit is ink.
  uint8_t glyphBits[kGlyphCount * kGlyphHeight] = {};

 private:
  template <typename Pixel>
  void Draw(OSysBitmap& target, int x, int y, const char* text, Pixel colour) const;
  void Format(const char* format, va_list args);
};
