/*
 * Lays a text out over a fixed pool of per-character clips made by CreateGString. Layout splits
 * the stored text at each backslash-n pair, and LayoutLine hands every character the next clip
 * slot, giving non-space characters a glyph frame and an 8.8 position; slots not reached stay
 * hidden and frameless. The string's 8.8 position is the first line's anchor, and MoveTo shifts
 * every clip and the box by the same delta instead of laying out again. SetLayout and SetFont
 * re-run Layout on the stored text, while SetColor only rebuilds the tint ramp that every clip
 * shares.
 */
#include "engine/GString.h"

#include <algorithm>
#include <new>

#include "engine/GBmpFont.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"

namespace {

// Frame value of a clip with no glyph; Layout and SetVisible test it to keep such clips hidden.
constexpr int32_t kNoGlyph = -1;
constexpr char16_t kSpace = 32;
constexpr int kBoxMargin = 3;

// True when position i starts the two-character line break; the bounds check lets a lone trailing
// backslash stay ordinary text.
bool IsBreak(const WString& text, int i) { return i + 1 < text.GetLength() && text[i] == u'\\' && text[i + 1] == u'n'; }

// Sizes are summed in 64 bits, so that long texts in large fixed-font cells
// cannot overflow; what is stored is clamped to the fields.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }
uint16_t ClampU16(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }

}  // namespace

// Kinds not listed here map to themselves.
uint8_t BlendedKindOf(uint8_t kind) {
  switch (kind) {
    case 0: return 7;
    case 1: return 8;
    case 2: return 3;
    case 12: return 10;
    case 16: return 17;
    case 18: return 19;
    case 20: return 21;
    default: return kind;
  }
}

GString* CreateGString(GBmpFont* font, uint16_t capacity) {
  if (!font) return nullptr;
  auto* s = new (std::nothrow) GString;
  if (!s) return nullptr;
  s->font_ = font;
  // The capacity is kept as a signed 16-bit count.
  const int count = std::min<int>(capacity, 32767);
  for (int i = 0; i < count; ++i) {
    auto* clip = new (std::nothrow) OClip;
    // If the clip or its slot cannot be had, the clip is freed here and deleting the string frees
    // the clips already added.
    if (!clip || !s->clips_.Add(clip)) {
      delete clip;
      delete s;
      return nullptr;
    }
    // New clips start hidden and frameless, and each points at the string's own tint ramp, so
    // SetColor recolours all of them without touching any clip.
    clip->visible = 0;
    clip->frame = kNoGlyph;
    clip->tintRamp = s->tintRamp_.data();
  }
  s->capacity_ = static_cast<int16_t>(count);
  BuildTintRamp(s->colour_, s->tintRamp_);
  // The kind is applied last so that it reaches every clip just created.
  s->ApplyKind();
  return s;
}

GString::~GString() {
  // The string owns every clip in its pool and frees it here.
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) delete clips_[i];
}

void GString::ApplyKind() {
  if (!font_) return;
  const auto base = static_cast<uint8_t>(font_->GetBitmapKind());
  // Until SetOpacity has been called once, clips keep the font's own kind.
  const uint8_t kind = opacityUsed_ ? BlendedKindOf(base) : base;
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) clips_[i]->kind = kind;
}

void GString::MoveTo(const int32_t& x, const int32_t& y) {
  if (clips_.GetCount() == 0) return;
  // Positions are 8.8, so the delta moves clips directly; box_ is in whole pixels, hence the
  // division: a move of 512 shifts the box by 2, and any fraction is dropped for the box.
  const int32_t dx = x - x_;
  const int32_t dy = y - y_;
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) {
    clips_[i]->x += dx;
    clips_[i]->y += dy;
  }
  box_.Offset(dx / 256, dy / 256);
  x_ = x;
  y_ = y;
}

void GString::SetNumber(int32_t value) { Layout(WString(value, 10)); }

void GString::SetOpacity(uint8_t opacity) {
  if (!opacityUsed_) {
    opacityUsed_ = 1;
    ApplyKind();
  }
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) clips_[i]->opacity = opacity;
  opacity_ = opacity;
}

void GString::SetLayout(const GTextLayoutParams& layout) {
  layout_ = layout;
  Layout(text_);
}

void GString::SetFont(GBmpFont* font) {
  font_ = font;
  ApplyKind();
  Layout(text_);
}

void GString::SetColor(uint32_t colour) {
  colour_ = colour;
  BuildTintRamp(colour_, tintRamp_);
}

void GString::SetVisible(int visible) {
  // hidden_ starts at 1, so a new string shows nothing until SetVisible(1); the early return makes
  // repeated calls cost nothing.
  const int32_t hidden = visible ? 0 : 1;
  if (hidden == hidden_) return;
  hidden_ = hidden;
  for (uint32_t i = 0; i < clips_.GetCount(); ++i)
    clips_[i]->visible = static_cast<uint8_t>(visible && clips_[i]->frame != kNoGlyph ? 1 : 0);
}

GTextSize GString::GetTextSize(const WString& text) {
  // The candidate is laid out, measured, and then the previous text is laid out again, so clips,
  // box and sizes end as they were.
  const WString shown = text_;
  Layout(text);
  const GTextSize size{width_, height_};
  Layout(shown);
  return size;
}

void GString::AddToEngine(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) {
    clips_[i]->shownAtLastDraw = 0;
    engine->AddClip(clips_[i]);
  }
}

void GString::RemoveFromEngine(OEngine* engine) {
  if (!engine) return;
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) engine->RemoveClip(clips_[i]);
}

OClip* GString::GetGlyphClip(int index) const {
  const auto count = static_cast<int>(clips_.GetCount());
  if (count == 0) return nullptr;
  // An out-of-range index falls back to the last clip: with 10 clips, both 12 and -1 give clip 9.
  if (index < 0 || index >= count) return clips_[static_cast<uint32_t>(count - 1)];
  return clips_[static_cast<uint32_t>(index)];
}

void GString::Layout(const WString& text) {
  // Every clip is reset first, so clips beyond the characters laid out end hidden.
  for (uint32_t i = 0; i < clips_.GetCount(); ++i) {
    clips_[i]->visible = 0;
    clips_[i]->frame = kNoGlyph;
  }
  // The text may be our own stored text.
  if (&text != &text_) text_ = text;
  glyphsUsed_ = 0;
  // Anchors stay in 8.8 and 64 bits; each line gets the whole-pixel anchor, and the next anchor
  // moves by the line's size plus the line distance.
  int64_t anchorX = x_;
  int64_t anchorY = y_;
  int64_t blockWidth = 0;
  int64_t blockHeight = 0;
  const int length = text_.GetLength();
  int begin = 0;
  // For "ab\nc" (a, b, backslash, n, c) the first line is [0, 2) and the next [4, 5); for "ab\n"
  // the second pass finds begin equal to length and stops, while an empty text still lays out one
  // empty line.
  for (;;) {
    int end = begin;
    while (end < length && !IsBreak(text_, end)) ++end;
    const bool last = end >= length;
    // The rest after the last break is a line only when it is not empty.
    if (last && begin == length && begin > 0) break;
    const GTextSize line = LayoutLine(begin, end, anchorX >> 8, anchorY >> 8);
    // Vertical lines stack to the right, so their widths add and the block is as tall as its
    // tallest line; horizontal lines stack downward the other way round.
    if (layout_.vertical) {
      blockHeight = std::max<int64_t>(blockHeight, line.height);
      blockWidth += line.width;
      anchorX += int64_t{layout_.lineDistance + line.width} * 256;
    } else {
      blockWidth = std::max<int64_t>(blockWidth, line.width);
      blockHeight += line.height;
      anchorY += int64_t{layout_.lineDistance + line.height} * 256;
    }
    if (last) break;
    begin = end + 2;
  }
  width_ = ClampU16(blockWidth);
  height_ = ClampU16(blockHeight);
}

GTextSize GString::LayoutLine(int begin, int end, int64_t anchorX, int64_t anchorY) {
  const bool vertical = layout_.vertical != 0;
  const bool fixed = layout_.fixedFont != 0;
  // Every character, space or not, takes the next clip position, but a space's clip is left hidden
  // and frameless and only glyphs check the capacity.
  const int spaceAdvance = layout_.spaceSize + layout_.distance;
  const int first = glyphsUsed_;
  int position = first;  // may run past the capacity on trailing spaces
  int64_t lineLength = 0;    // along the line
  int64_t lineCross = 0;     // across it
  // The line's thickness starts at the fixed cell size; in proportional mode each glyph replaces
  // it with its own size, and a space reuses the last value.
  int64_t cross = vertical ? layout_.charWidth : layout_.charHeight;
  int spaces = 0;
  int i = begin;
  for (; i < end; ++i) {
    const char16_t c = text_[i];
    int64_t advance;
    if (c == kSpace) {
      advance = spaceAdvance;
      ++spaces;
    } else {
      // When the pool is used up the line stops here; consumed records how far it got, so the
      // placing loop never indexes past the pool.
      if (position >= capacity_) break;
      OClip* clip = clips_[static_cast<uint32_t>(position)];
      const int32_t index = font_ ? font_->GetGlyphBitmapIndex(c) : -1;
      const GGlyphSize size = font_ ? font_->GetBitmapSize(index) : GGlyphSize{};
      // Frames are 8.8 like positions, so glyph 5 becomes frame 1280; the placing loop recovers
      // the index with a shift by 8.
      clip->frame = index >= 0 ? index * 256 : kNoGlyph;
      clip->lastFrame = -1;
      clip->visible = static_cast<uint8_t>(!hidden_ && index >= 0 ? 1 : 0);
      if (fixed) {
        advance = layout_.distance + (vertical ? layout_.charHeight : layout_.charWidth);
      } else {
        advance = layout_.distance + (vertical ? size.height : size.width);
        cross = vertical ? size.width : size.height;
      }
    }
    ++position;
    lineLength += advance;
    lineCross = std::max(lineCross, cross);
  }
  const int consumed = i;
  // glyphsUsed_ is where the next line starts taking clips.
  glyphsUsed_ = ClampU16(position);

  // The line's box from the anchor, its length and its cross extent.
  const int64_t crossExtent = !vertical && fixed ? layout_.charHeight : lineCross;
  const int64_t boxWidth = vertical ? crossExtent : lineLength;
  const int64_t boxHeight = vertical ? lineLength : crossExtent;
  int64_t left = anchorX;
  int64_t top = anchorY;
  int64_t spaceStep = spaceAdvance;
  switch (layout_.align) {
    case 1: left = anchorX - boxWidth / 2; top = anchorY - boxHeight / 2; break;
    case 2: left = anchorX - boxWidth; break;
    case 3: top = anchorY - boxHeight; break;
    case 4: left = anchorX - boxWidth; top = anchorY - boxHeight; break;
    case 5: {
      // Justified into the current box: the spaces take up what the line leaves.
      left = box_.left;
      top = box_.top;
      // Box 200 wide, line length 150, two spaces, distance 1: each space steps 26 pixels unless
      // the normal space advance is larger; the box is whatever box_ holds, as left by the
      // previous line or layout.
      const int64_t room = (vertical ? box_.bottom - box_.top : box_.right - box_.left) - lineLength;
      const int64_t stretched = room / std::max(spaces, 1) + layout_.distance;
      spaceStep = std::max(spaceStep, stretched);
      break;
    }
    default: break;
  }
  ORect lineBox;
  if (layout_.align == 5) {
    lineBox = box_;
  } else {
    lineBox.Set(Clamp16(left), Clamp16(top), Clamp16(left + boxWidth), Clamp16(top + boxHeight));
  }

  // Place the glyphs from the box's corner on.
  int64_t along = vertical ? top : left;
  // p advances for every character, spaces included, just as position did above, so each glyph is
  // placed with the clip it was given.
  int p = first;
  for (int k = begin; k < consumed; ++k, ++p) {
    const char16_t c = text_[k];
    if (c == kSpace) {
      along += spaceStep;
      continue;
    }
    OClip* clip = clips_[static_cast<uint32_t>(p)];
    // The size is fetched again from the frame so proportional glyphs advance by their own size;
    // frameless clips use a default size.
    const GGlyphSize size = font_ && clip->frame != kNoGlyph ? font_->GetBitmapSize(clip->frame >> 8) : GGlyphSize{};
    int64_t gx = left;
    int64_t gy = top;
    if (vertical) {
      gy = along;
      // Across a vertical column, glyphs are centred for align 1 and pushed right for aligns 2 and
      // 4; horizontal glyphs all sit at the line's top.
      if (layout_.align == 1) gx = left + (boxWidth - size.width) / 2;
      if (layout_.align == 2 || layout_.align == 4) gx = left + boxWidth - size.width;
      along += layout_.distance + (fixed ? layout_.charHeight : size.height);
    } else {
      gx = along;
      along += layout_.distance + (fixed ? layout_.charWidth : size.width);
    }
    clip->x = static_cast<int32_t>(gx * 256);
    clip->y = static_cast<int32_t>(gy * 256);
  }
  // Each line overwrites box_, so after Layout it holds the last line's box widened by the margin.
  box_.Set(Clamp16(lineBox.left - kBoxMargin), Clamp16(lineBox.top - kBoxMargin), Clamp16(lineBox.right + kBoxMargin),
           Clamp16(lineBox.bottom + kBoxMargin));

  GTextSize size;
  // For vertical lines the along and across extents swap into width and height.
  size.width = ClampU16(vertical ? lineCross : lineLength);
  size.height = ClampU16(vertical ? lineLength : lineCross);
  return size;
}
