#pragma once
// A piece of text shown with a bitmap font. It paints nothing itself: it owns
// one clip per character position, gives each the glyph bitmap of its
// character and a position, and the dialog's engine draws those clips.
#include <cstdint>

#include "app/OVArrayEx.h"
#include "app/ORect.h"
#include "app/WString.h"
#include "engine/ColourRamps.h"
#include "engine/OFixed.h"

class GBmpFont;
class OClip;
class OEngine;

// How a text is laid out; a plain record passed by value.
struct GTextLayoutParams {
  int8_t lineDistance = 0;  // pixels between lines
  uint16_t charWidth = 0;   // fixed-font advance (horizontal text)
  uint16_t charHeight = 0;  // fixed-font advance (vertical text); fixed-font line height
  int8_t spaceSize = 5;     // advance of a space, added to the distance
  int8_t distance = 0;      // pixels after every character
  uint8_t align = 0;        // 0 left/top, 1 centred, 2 right/top, 3 left/bottom, 4 right/bottom, 5 justified
  int32_t vertical = 0;     // characters run downward, lines advance to the right
  int32_t fixedFont = 0;    // every glyph advances by the char width (or height)
};

struct GTextSize {
  uint16_t width = 0;
  uint16_t height = 0;
};

class GString {
 public:
  virtual ~GString();
  GString(const GString&) = delete;
  GString& operator=(const GString&) = delete;

  // Moves the text (8.8 positions); a string without clips stays where it is.
  virtual void MoveTo(const int32_t& x, const int32_t& y);
  virtual OPoint GetPosition() const { return {x_, y_}; }
  // Lays out the value's decimal text.
  virtual void SetNumber(int32_t value);
  // Lays the text out; the two characters backslash and 'n' break lines.
  virtual void Layout(const WString& text);
  // The first call switches the clips to the blended kind of the font's kind.
  virtual void SetOpacity(uint8_t opacity);
  virtual uint8_t GetOpacity() const { return opacity_; }

  void SetLayout(const GTextLayoutParams& layout);
  const GTextLayoutParams& GetLayout() const { return layout_; }
  void SetFont(GBmpFont* font);
  GBmpFont* GetFont() const { return font_; }
  void SetColor(uint32_t colour);
  uint32_t GetColor() const { return colour_; }
  void SetVisible(int visible);
  bool IsVisible() const { return !hidden_; }
  WString GetText() const { return text_; }
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  // Measures a text without changing what is shown.
  GTextSize GetTextSize(const WString& text);
  void AddToEngine(OEngine* engine);
  void RemoveFromEngine(OEngine* engine);
  // The clip at the index, the last one past the end (null without clips).
  OClip* GetGlyphClip(int index) const;
  int16_t GetGlyphCapacity() const { return capacity_; }
  uint16_t GetGlyphsUsed() const { return glyphsUsed_; }
  // The last line's rectangle widened by 3 pixels on every side.
  const ORect& GetBox() const { return box_; }

 private:
  friend GString* CreateGString(GBmpFont* font, uint16_t capacity);
  GString() = default;
  void ApplyKind();
  // Lays one line [begin, end) of the text out from the anchor (whole pixels);
  // returns its size.
  GTextSize LayoutLine(int begin, int end, int64_t anchorX, int64_t anchorY);

  int32_t opacityUsed_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  ORect box_;
  GBmpFont* font_ = nullptr;
  int32_t hidden_ = 1;
  OVArrayEx<OClip*> clips_;
  GTextLayoutParams layout_;
  OColourRamp tintRamp_{};
  uint8_t opacity_ = 0;
  uint32_t colour_ = 0;
  uint16_t height_ = 0;
  uint16_t width_ = 0;
  uint16_t glyphsUsed_ = 0;
  int16_t capacity_ = 0;
  WString text_;
};

// A string that can show up to capacity characters (spaces included), hidden
// and empty. Null when the font is null or memory runs out.
GString* CreateGString(GBmpFont* font, uint16_t capacity);

// The blended drawing kind that goes with a bitmap kind once an opacity is set.
uint8_t BlendedKindOf(uint8_t kind);
