/*
 * Measures and draws text with a font whose metrics and glyph masks share one bitmap's alpha
 * plane. Build reads two 16-bit values from the plane's start, whose sum is the line height. It
 * then reads eight bytes per character: mask column, offset, width and spacing. The masks lie in
 * the rows below, and Paint puts the colour through them glyph by glyph, moving a pen by offset,
 * width and spacing as GetTextWidthN does. Build must run before any drawing or measuring.
 */
#include "engine/GOldFont.h"

#include <algorithm>
#include <limits>

#include "engine/OBitmap.h"

namespace {

// Little-endian: bytes 0x34, 0x12 read as 0x1234.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

void GOldFont::Build(const OBitmap* fontBitmap, uint16_t spaceWidth, uint8_t lastChar, uint8_t firstChar) {
  lastChar_ = lastChar;
  firstChar_ = firstChar;
  const int count = lastChar >= firstChar ? lastChar - firstChar + 1 : 0;
  glyphCount_ = static_cast<uint8_t>(lastChar - firstChar + 1);
  fontBitmap_ = fontBitmap;
  header1_ = header2_ = 0;
  // Cleared first so entries the plane cannot supply stay zero.
  for (GOldGlyph& g : glyphs_) g = GOldGlyph();
  const uint8_t* plane = fontBitmap ? fontBitmap->GetAlpha() : nullptr;
  if (plane != nullptr && fontBitmap->width > 0 && fontBitmap->height > 0) {
    // The table is read from the plane's pixels only; what lies beyond them stays zero.
    size_t available = static_cast<size_t>(fontBitmap->width) * static_cast<size_t>(fontBitmap->height);
    // A plane size of 0 counts as unknown, and width times height is used as it is.
    if (fontBitmap->alphaPlane && fontBitmap->alphaPlane->size != 0)
      available = std::min(available, fontBitmap->alphaPlane->size);
    if (available >= 4) {
      header1_ = Read16(plane);
      header2_ = Read16(plane + 2);
    }
    for (int k = 0; k < count; ++k) {
      // Entry k starts at byte 4 + 8k, so entry 2 covers bytes 20 to 27; reading stops at the
      // first entry that is not wholly available.
      const size_t at = 4 + static_cast<size_t>(k) * 8;
      if (at + 8 > available) break;
      glyphs_[k].column = Read16(plane + at);
      glyphs_[k].offset = Read16(plane + at + 2);
      glyphs_[k].width = Read16(plane + at + 4);
      glyphs_[k].spacing = Read16(plane + at + 6);
    }
  }
  lineHeight_ = static_cast<uint16_t>(header1_ + header2_);
  spaceWidth_ = spaceWidth;
  name.Clear();
}

void GOldFont::SetGlyphSpacing(uint16_t offset, uint16_t spacing) {
  for (GOldGlyph& g : glyphs_) {
    g.offset = offset;
    g.spacing = spacing;
  }
}

const GOldGlyph* GOldFont::GetGlyph(uint8_t ch) const {
  if (ch < firstChar_ || ch > lastChar_) return nullptr;
  return &glyphs_[ch - firstChar_];
}

int16_t GOldFont::GetTextWidth(const char* text) const {
  return GetTextWidthN(text, std::numeric_limits<int>::max());
}

int16_t GOldFont::GetTextWidthN(const char* text, int n) const {
  if (text == nullptr) return 0;
  int width = 0;
  for (int i = 0; i < n && text[i] != 0; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    // A space always takes spaceWidth_: with glyphs of offset 1, width 5 and spacing 1 and a space
    // width of 4, "A B" measures 7 + 4 + 7 = 18.
    if (ch == ' ') {
      width += spaceWidth_;
    } else if (const GOldGlyph* g = GetGlyph(ch)) {
      width += g->offset + g->width + g->spacing;
    }
  }
  return static_cast<int16_t>(width);
}

int GOldFont::GetCentredX(const char* text, int left, int right) const {
  // With left 10, right 110 and a text width of 40 this gives 10 + 30 = 40.
  return left + (right - left - GetTextWidth(text)) / 2;
}

int GOldFont::GetCentredY(int top, int bottom) const { return top + (bottom - top - lineHeight_) / 2; }

template <GOldFont::PaintMode Mode>
void GOldFont::Paint(OBitmap& target, int x, int y, const char* text, uint32_t colour, uint8_t opacity,
                     const ORect* clip) const {
  uint8_t* bits = target.GetBits();
  if (text == nullptr || bits == nullptr || target.GetPixelSize() != 3 || fontBitmap_ == nullptr) return;
  const uint8_t* mask = fontBitmap_->GetAlpha();
  if (mask == nullptr) return;
  uint8_t* plane = target.GetAlpha();
  const int tw = target.width;
  const int th = target.height;
  const int lh = lineHeight_;
  // Text that starts outside the target or runs past its bottom is held to the
  // whole target; otherwise the caller's clip holds.
  ORect cr(0, 0, tw, th);
  if (clip != nullptr && x >= 0 && y >= 0 && x < tw && y < th && y + lh <= th) cr = *clip;
  // The target's own edges always hold, whatever the clip says.
  const int left = std::max<int>(cr.left, 0);
  const int right = std::min<int>(cr.right, tw - 1);
  // Rows above the clip or the target are skipped: with y -3 and a clip top of 0, drawing starts
  // at glyph row 3.
  const int rowFirst = std::max({0, cr.top - y, -y});
  // Mask rows lie below the table row, inside the font picture.
  const int rowEnd = std::min({lh, cr.bottom - y + 1, th - y, fontBitmap_->height - 1});
  if (rowFirst >= rowEnd) return;
  const int fw = fontBitmap_->width;
  const int pitch = target.GetPitch();
  constexpr bool Blend = Mode == PaintMode::Blend || Mode == PaintMode::BlendPlane;
  // Bytes 0, 1 and 2 of the colour, in the target's pixel byte order.
  const int channel[3] = {static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                          static_cast<int>((colour >> 16) & 0xff)};
  int pen = x;
  for (const char* p = text; *p != 0; ++p) {
    const auto ch = static_cast<uint8_t>(*p);
    // Blend modes advance by the space width on the character equal to firstChar_, and copy modes
    // do so on ' '.
    if (ch == (Blend ? firstChar_ : uint8_t{' '})) {
      pen += spaceWidth_;
      continue;
    }
    const GOldGlyph* g = GetGlyph(ch);
    if (g == nullptr) continue;
    pen += g->offset;
    // Blend modes stop once the pen reaches the clip's right edge, and copy modes once it passes
    // it; the rest of the text is dropped.
    if (Blend ? pen >= cr.right : pen > cr.right) break;
    // A glyph wholly left of the clip still moves the pen.
    if (pen + g->width < cr.left) {
      pen += g->width + g->spacing;
      continue;
    }
    // Columns cut to the clip, the target and the font picture.
    const int maskColumn = g->column - 1;
    // Glyph columns count from 1; a glyph at pen -2 with a left edge of 0 starts at its mask
    // offset 2.
    const int iFirst = std::max({0, left - pen, -maskColumn});
    const int iEnd = std::min({int{g->width}, right - pen + 1, fw - maskColumn});
    for (int j = rowFirst; j < rowEnd && iFirst < iEnd; ++j) {
      // Row 0 of the font picture holds the table, so glyph row j is picture row j + 1.
      const uint8_t* m = mask + static_cast<ptrdiff_t>(1 + j) * fw + maskColumn;
      uint8_t* t = bits + static_cast<ptrdiff_t>(y + j) * pitch;
      uint8_t* a = plane ? plane + static_cast<ptrdiff_t>(y + j) * tw : nullptr;
      for (int i = iFirst; i < iEnd; ++i) {
        const int mv = m[i];
        // Mask 255 leaves the pixel untouched; lower values carry ink.
        if (mv == 255) continue;
        uint8_t* px = t + (pen + i) * 3;
        if constexpr (Blend) {
          // w is at most 65025, so the shift stops short of the full colour: a black pixel painted
          // white at mask 0 and opacity 255 becomes 253.
          const int w = (255 - mv) * opacity;
          for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(px[c] + (((channel[c] - px[c]) * w) >> 16));
          // The plane takes the ink too, so the text survives a blit through it.
          if constexpr (Mode == PaintMode::BlendPlane) {
            // The plane keeps the lower of its value and the mask.
            if (a && mv < a[pen + i]) a[pen + i] = static_cast<uint8_t>(mv);
          }
        } else {
          // Copy modes write the full colour wherever the mask is below 255, whatever its level.
          for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(channel[c]);
          if constexpr (Mode == PaintMode::Copy) {
            // Copy also stores the mask in the plane; CopyKeyed leaves the plane alone.
            if (a) a[pen + i] = static_cast<uint8_t>(mv);
          }
        }
      }
    }
    pen += g->width + g->spacing;
  }
}

void GOldFont::DrawText(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                        const ORect* clip) const {
  Paint<PaintMode::Copy>(target, x, y, text, colour, 255, clip);
}

void GOldFont::DrawTextKeyed(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                             const ORect* clip) const {
  Paint<PaintMode::CopyKeyed>(target, x, y, text, colour, 255, clip);
}

void GOldFont::DrawTextAlphaPlane(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                                  uint8_t opacity, const ORect* clip) const {
  Paint<PaintMode::BlendPlane>(target, x, y, text, colour, opacity, clip);
}

void GOldFont::DrawTextAlpha(OBitmap& target, int16_t x, int16_t y, const char* text, uint32_t colour,
                             uint8_t opacity, const ORect* clip) const {
  Paint<PaintMode::Blend>(target, x, y, text, colour, opacity, clip);
}
