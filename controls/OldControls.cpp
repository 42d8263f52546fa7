/*
 * Draws and drives a set of older self-drawn controls: a base GControl, a button, a picture label,
 * a text label, a one-line edit, a scroll bar, a list box and a progress bar. The controls keep x
 * and y scaled by 256 and expose screenRect as the area to redraw. RequestRedraw moves lastFrame
 * ahead of frame so the engine notices a change. Pictures are fetched from the graphics store by
 * index, and a negative index means no picture. They are drawn through DrawOldPicture after Meet
 * clips them to the area given to DrawClipped. The list box embeds a scroll bar, passes mouse
 * input to it, keeps its range in step with the items, and paints it itself.
 */
#include "controls/OldControls.h"

#include <algorithm>
#include <cstring>

#include "engine/Blitters.h"
#include "engine/GOldFont.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"

namespace oldcontrols {

namespace {

// A missing store or a negative index gives null, so callers can pass -1 for no picture.
OBitmap* StoreBitmap(OGraphicsResources* store, int index) {
  return store && index >= 0 ? store->GetBitmap(index) : nullptr;
}

// The part of a that lies inside b; false when nothing does.
bool Meet(ORect& out, const ORect& a, const ORect* b) {
  // An empty a returns false without touching out, and a null b means no clipping. out may alias
  // a, as in Meet(in, in, area), because every argument to Set is computed before Set writes. For
  // example, (0,0,9,9) inside (5,5,20,20) gives (5,5,9,9).
  if (IsEmptyRect(a)) return false;
  if (!b) {
    out = a;
    return true;
  }
  out.Set(std::max(a.left, b->left), std::max(a.top, b->top), std::min(a.right, b->right),
          std::min(a.bottom, b->bottom));
  return !IsEmptyRect(out);
}

ORect PictureRect(const OBitmap* b, int x, int y) {
  // A null bitmap gives kEmptyRect, which Meet then rejects.
  if (!b) return kEmptyRect;
  ORect r;
  r.SetFromSize(x, y, b->width, b->height);
  return r;
}

// A two-pixel-wide upright line in the target's colour plane.
void DrawCursorLine(OBitmap& target, int x, int top, int bottom, uint32_t colour, const ORect* area) {
  uint8_t* bits = target.GetBits();
  // Only 3-byte pixels are drawn, with the colour's low byte first. The line is clipped first to
  // the target's bounds, then to the area.
  if (!bits || target.GetPixelSize() != 3) return;
  ORect line(x, top, x + 1, bottom);
  ORect full(0, 0, target.width - 1, target.height - 1);
  ORect in;
  if (!Meet(in, line, &full)) return;
  if (area && !Meet(in, in, area)) return;
  for (int ty = in.top; ty <= in.bottom; ++ty) {
    for (int tx = in.left; tx <= in.right; ++tx) {
      uint8_t* p = bits + static_cast<ptrdiff_t>(ty) * target.GetPitch() + tx * 3;
      p[0] = static_cast<uint8_t>(colour);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour >> 16);
    }
  }
}

}  // namespace

// Pictures with an alpha plane use a masked blit when fully opaque and a masked alpha blit
// otherwise. Pictures without one are copied, and opacity is ignored. Coordinates are narrowed to
// 16 bits.
void DrawOldPicture(OBitmap& target, const OBitmap* picture, int x, int y, uint8_t opacity, const ORect* area) {
  if (!picture) return;
  const auto px = static_cast<int16_t>(x);
  const auto py = static_cast<int16_t>(y);
  if (picture->GetAlpha()) {
    if (opacity == 255) {
      BlitMasked(target, *picture, px, py, area);
    } else {
      BlitMaskedAlpha(target, *picture, px, py, opacity, area);
    }
  } else {
    BlitCopy(target, *picture, px, py, area);
  }
}

// ---- GControl ----

GControl::GControl() {
  kind = kDrawSelf;
  opacity = 255;
  rect_ = kEmptyRect;
  screenRect = kEmptyRect;
}

void GControl::DrawClipped(OBitmap*, const ORect*) {}

void GControl::SetText(const char* text) { text_ = text ? text : ""; }

void GControl::RequestRedraw() {
  flag = 0;
  // The engine compares the frame with the last drawn one.
  lastFrame = frame + 256;
}

void GControl::ShowAs(int state) {
  state_ = state;
  visible = 1;
  RequestRedraw();
}

// Hide returns 0, while SetNormal returns 1.
int GControl::Hide() {
  state_ = kOldHidden;
  visible = 0;
  flag = 1;
  return 0;
}

int GControl::SetNormal() {
  ShowAs(kOldNormal);
  return 1;
}

void GControl::SetActive() { ShowAs(kOldActive); }
void GControl::SetPressed() { ShowAs(kOldPressed); }
void GControl::SetDisabled() { ShowAs(kOldDisabled); }

void GControl::SetPos(int px, int py) {
  // Pixel positions are stored times 256, so 10 becomes 2560.
  x = px * 256;
  y = py * 256;
}

void GControl::Init(const char* text, int left, int top, int right, int bottom) {
  SetText(text);
  SetRect(left, top, right, bottom);
  SetNormal();
}

// ---- GOldButton ----

void GOldButton::SetFrames(int normal, int active, int pressed) {
  frames_[0] = static_cast<int16_t>(normal);
  frames_[1] = static_cast<int16_t>(active);
  frames_[2] = static_cast<int16_t>(pressed);
}

// The rect takes the normal picture's size. Without that picture w and h are 0, giving right px -
// 1 and bottom py - 1.
void GOldButton::Init(OGraphicsResources* store, int px, int py, int normal, int active, int pressed) {
  SetFrames(normal, active, pressed);
  SetNormal();
  SetPos(px, py);
  const OBitmap* picture = StoreBitmap(store, normal);
  const int w = picture ? picture->width : 0;
  const int h = picture ? picture->height : 0;
  rect_.Set(px, py, px + w - 1, py + h - 1);
}

void GOldButton::ShowFrame(int frameIndex, uint8_t drawKind, int state) {
  frame = frameIndex * 256;
  kind = drawKind;
  ShowAs(state);
}

int GOldButton::SetNormal() {
  opacity = 255;
  ShowFrame(frames_[0], kKindMasked, kOldNormal);
  return 1;
}
void GOldButton::SetActive() {
  opacity = 255;
  ShowFrame(frames_[1], kKindMasked, kOldActive);
}
void GOldButton::SetPressed() {
  opacity = 255;
  ShowFrame(frames_[2], kKindMasked, kOldPressed);
}
// Disabled reuses the normal picture at opacity 150 with the alpha kind rather than a picture of
// its own.
void GOldButton::SetDisabled() {
  opacity = 150;
  ShowFrame(frames_[0], kKindMaskedAlpha, kOldDisabled);
}

// A click registers only while the button is pressed. Key down, key up and mouse up all pass
// through here, so a release while merely active does nothing.
int GOldButton::ClickIfPressed() {
  if (state_ != kOldPressed) return 0;
  clicked_ = 1;
  return 1;
}

int GOldButton::OnKeyDown(int key) {
  return key == kOldKeySpace || key == kOldKeyEnter ? ClickIfPressed() : 0;
}
int GOldButton::OnKeyUp(int key) { return key == kOldKeySpace || key == kOldKeyEnter ? ClickIfPressed() : 0; }
int GOldButton::OnLButtonUp(int, int) { return ClickIfPressed(); }

// ---- GOldStaticLabel ----

void GOldStaticLabel::Init(OGraphicsResources* store, int px, int py, int frameIndex) {
  kind = kDrawPictureKind;
  SetPos(px, py);
  frame = frameIndex * 256;
  const OBitmap* picture = StoreBitmap(store, frameIndex);
  const int w = picture ? picture->width : 0;
  const int h = picture ? picture->height : 0;
  // Like the button, a missing picture leaves the rect one pixel short of the position on each
  // axis.
  rect_.Set(px, py, px + w - 1, py + h - 1);
  SetDisabled();
}

// ---- GOldTextLabel ----

void GOldTextLabel::Init(int px, int py, GOldFont* font, const char* text, uint32_t colour, int alignment) {
  font_ = font;
  x = px * 256;
  y = py * 256;
  colour_ = colour;
  anchor = static_cast<uint8_t>(alignment);
  kind = kDrawSelf;
  // SetText runs after font and anchor are set because it measures the box with them.
  SetText(text);
  SetNormal();
  opacity = 255;
}

void GOldTextLabel::SetText(const char* text) {
  text_ = text ? text : "";
  // The appended newline ends every line, including the last one, and shown_ counts it too.
  text_ += '\n';
  // Re-measures the box at the current pixel position.
  SetPos(PixelX(), PixelY());
  shown_ = static_cast<int>(text_.size());
  RequestRedraw();
}

// Splits the text on newlines to find the widest line and the line count; a trailing newline adds
// no line, so "AB\nC\n" gives 2. Anchor 1 centres the box on the point, 2 right-aligns it, and 6
// centres it across rect_ with the top kept at py; other values put the point at the top-left. For
// example, "Hi" 20 wide with 10-pixel lines, anchor 1 at (100,50), gives a box at (90,45) of 20 by
// 10.
void GOldTextLabel::SetPos(int px, int py) {
  GControl::SetPos(px, py);
  int widest = 0;
  int lines = 0;
  size_t start = 0;
  while (start < text_.size()) {
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    if (font_) widest = std::max<int>(widest, font_->GetTextWidthN(text_.c_str() + start, static_cast<int>(end - start)));
    ++lines;
    start = end + 1;
  }
  const int height = (font_ ? font_->GetLineHeight() : 0) * lines;
  int left = px;
  int top = py;
  switch (anchor) {
    case 1:
      left = px - widest / 2;
      top = py - height / 2;
      break;
    case 2:
      left = px - widest;
      break;
    case 6:
      left = rect_.left + (rect_.Width() - widest) / 2;
      break;
    default:
      break;
  }
  box_.SetFromSize(left, top, widest, height);
  screenRect = box_;
}

void GOldTextLabel::SetColor(uint32_t colour) {
  colour_ = colour;
  RequestRedraw();
}

void GOldTextLabel::SetShownCount(int n) {
  // Clamped to 0..text length, with a redraw only when the count changes.
  const int next = std::max(0, std::min(n, static_cast<int>(text_.size())));
  if (next != shown_) RequestRedraw();
  shown_ = next;
}

void GOldTextLabel::Update() {
  // A rect of at least 2 by 2 takes over the redraw area from the measured box.
  if (rect_.Width() >= 2 && rect_.Height() >= 2) screenRect = rect_;
}

void GOldTextLabel::DrawClipped(OBitmap* target, const ORect* area) {
  if (!target || state_ == kOldHidden || !font_) return;
  const bool useRect = rect_.Width() >= 2 && rect_.Height() >= 2;
  ORect limit;
  // Clipping uses rect_ when it is at least 2 by 2 and the measured box otherwise.
  if (!Meet(limit, useRect ? rect_ : box_, area)) return;
  const int lineHeight = font_->GetLineHeight();
  int left = 0;
  int index = 0;
  size_t start = 0;
  std::string line;
  // Each line is cut at shown_, so with shown_ 4 the text "Hello\n" draws "Hell". The left edge is
  // recomputed from each line's own width, for example centred within box_ for anchor 1.
  while (start < text_.size() && static_cast<int>(start) < shown_) {
    size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    const size_t stop = std::min(end, static_cast<size_t>(shown_));
    line.assign(text_, start, stop - start);
    const int width = font_->GetTextWidth(line.c_str());
    switch (anchor) {
      case 1:
        left = box_.left + (box_.Width() - width) / 2;
        break;
      case 2:
        left = box_.right + 1 - width;
        break;
      case 6:
        left = rect_.left + (rect_.Width() - width) / 2;
        break;
      default:
        left = box_.left;
        break;
    }
    font_->DrawText(*target, static_cast<int16_t>(left), static_cast<int16_t>(box_.top + lineHeight * index),
                    line.c_str(), colour_, &limit);
    ++index;
    start = end + 1;
  }
}

// ---- GOldEdit ----

GOldEdit::GOldEdit() { std::fill(std::begin(allowed_), std::end(allowed_), uint8_t{1}); }

void GOldEdit::Init(OGraphicsResources* store, int px, int py, int left, int top, int right, int bottom,
                    int picture, uint32_t colour, const char* text, GOldFont* font, int maxLength,
                    const char* filter) {
  GControl::Init(text, left, top, right, bottom);
  store_ = store;
  SetPos(px, py);
  picture_ = picture;
  frame = picture * 256;
  font_ = font;
  colour_ = colour;
  kind = kDrawSelf;
  text_.clear();
  cursor_ = first_ = visible_ = 0;
  maxLength_ = maxLength;
  // A non-empty filter allows only its own characters of code 32 and up; a null or empty filter
  // leaves every character allowed.
  if (filter && *filter) {
    std::fill(std::begin(allowed_), std::end(allowed_), uint8_t{0});
    for (const char* f = filter; *f; ++f) {
      const auto c = static_cast<uint8_t>(*f);
      if (c >= 32) allowed_[c] = 1;
    }
  }
}

void GOldEdit::Clear() {
  text_.clear();
  cursor_ = first_ = visible_ = 0;
}

int GOldEdit::TextWidth(int from, int count) const {
  // Returns 0 with no font, a count below 1, or a start past the end.
  if (!font_ || count <= 0 || from >= static_cast<int>(text_.size())) return 0;
  return font_->GetTextWidthN(text_.c_str() + from, count);
}

// The cursor is first clamped; then first_ steps back 5 at a time until the cursor is not left of
// it. Next, visible_ counts how many characters fit in the rect width minus 5, and first_ steps
// forward by 5, never past the cursor, until the cursor falls inside. The loop ends because at
// first_ equal to cursor_ the test holds. For example, with cursor 12, first 0 and 10 characters
// fitting, first_ becomes 5.
void GOldEdit::Scroll() {
  const int length = static_cast<int>(text_.size());
  cursor_ = std::max(0, std::min(cursor_, length));
  while (cursor_ < first_) first_ = std::max(0, first_ - 5);
  const int room = rect_.Width() - 5;
  for (;;) {
    visible_ = length - first_;
    while (visible_ > 0 && TextWidth(first_, visible_) > room) --visible_;
    if (cursor_ <= first_ + visible_) break;
    first_ = std::min(first_ + 5, cursor_);
  }
  RequestRedraw();
}

int GOldEdit::OnChar(int ch) {
  // Control characters, codes above 255 and filtered characters return 0. A full text returns 1
  // without inserting, so the key counts as used. A pending clear-on-first-key wipes the text just
  // before the first insertion.
  if (ch < 32 || ch > 255 || !allowed_[ch]) return 0;
  if (static_cast<int>(text_.size()) >= maxLength_) return 1;
  if (clearOnFirstKey_) {
    Clear();
    clearOnFirstKey_ = 0;
  }
  text_.insert(text_.begin() + cursor_, static_cast<char>(ch));
  ++cursor_;
  Scroll();
  return 1;
}

int GOldEdit::OnKeyDown(int key) {
  // An empty text returns 0, so no key acts on an empty edit. Left, Right and Backspace keep the
  // text under clear-on-first-key, while other keys clear it first. After any key the flag is
  // dropped. Backspace at position 0 is reported as unhandled.
  if (text_.empty()) return 0;
  if (clearOnFirstKey_ && key != kOldKeyLeft && key != kOldKeyRight && key != kOldKeyBackspace) Clear();
  int handled = 1;
  const int length = static_cast<int>(text_.size());
  switch (key) {
    case kOldKeyLeft:
      cursor_ = std::max(0, cursor_ - 1);
      break;
    case kOldKeyRight:
      cursor_ = std::min(length, cursor_ + 1);
      break;
    case kOldKeyBackspace:
      if (cursor_ > 0) {
        text_.erase(static_cast<size_t>(cursor_ - 1), 1);
        --cursor_;
      } else {
        handled = 0;
      }
      break;
    case kOldKeyDelete:
      if (cursor_ < length) text_.erase(static_cast<size_t>(cursor_), 1);
      break;
    case kOldKeyHome:
      cursor_ = 0;
      first_ = 0;
      break;
    case kOldKeyEnd:
      cursor_ = length;
      break;
    default:
      handled = 0;
      break;
  }
  clearOnFirstKey_ = 0;
  if (handled) Scroll();
  return handled;
}

void GOldEdit::SetText(const char* text) {
  Clear();
  // Characters are replayed through OnChar so the filter and maximum length apply.
  // Clear-on-first-key is suspended so it cannot wipe the text partway and is restored afterwards,
  // and the cursor ends after the text.
  const int keepFlag = clearOnFirstKey_;
  clearOnFirstKey_ = 0;
  for (const char* p = text; p && *p; ++p) OnChar(static_cast<uint8_t>(*p));
  clearOnFirstKey_ = keepFlag;
  cursor_ = static_cast<int>(text_.size());
  Scroll();
}

int GOldEdit::OnPaste(const char* text, int length) {
  if (!text) return 0;
  // Stops at length or at a NUL. Rejected characters are skipped, and the result is 1 even when
  // nothing fitted.
  for (int i = 0; i < length && text[i]; ++i) OnChar(static_cast<uint8_t>(text[i]));
  return 1;
}

int GOldEdit::OnCopy(char* buffer, int length) {
  if (!buffer || length <= 0 || text_.empty()) return 0;
  // Copies at most length - 1 characters plus a terminator, so "hello" into 4 bytes gives "hel".
  // An empty text returns 0.
  const size_t n = std::min(text_.size(), static_cast<size_t>(length - 1));
  std::memcpy(buffer, text_.data(), n);
  buffer[n] = '\0';
  return 1;
}

int GOldEdit::OnCut(char* buffer, int length) {
  const int copied = OnCopy(buffer, length);
  // The text is cleared only after a successful copy.
  if (copied) {
    Clear();
    RequestRedraw();
  }
  return copied;
}

int GOldEdit::OnLButtonDown(int px, int) {
  if (!font_) return 0;
  const int length = static_cast<int>(text_.size());
  // The pen starts 5 pixels in, as drawn text does. The cursor lands before the first character
  // whose right edge passes the pointer. With 8-pixel characters and rect left 100, a click at 118
  // gives cursor first_ + 1.
  int pen = rect_.left + 5;
  int cursor = first_;
  for (int i = first_; i < first_ + visible_ && i < length; ++i) {
    const int w = TextWidth(i, 1);
    if (pen + w > px) break;
    pen += w;
    cursor = i + 1;
  }
  cursor_ = std::min(cursor, length);
  clearOnFirstKey_ = 0;
  Scroll();
  return 1;
}

void GOldEdit::Update() {
  // While active, blink_ counts down and flips to positive once below -10. The cursor is drawn
  // while the value is negative, so from 11 it is shown for 10 of every 22 updates.
  if (state_ == kOldActive) {
    --blink_;
    if (blink_ < -10) blink_ = -blink_;
  }
  const OBitmap* picture = StoreBitmap(store_, picture_);
  // The redraw area is the picture's rect at the current position, or rect_ when there is no
  // picture.
  screenRect = picture ? PictureRect(picture, PixelX(), PixelY()) : rect_;
  RequestRedraw();
}

void GOldEdit::DrawClipped(OBitmap* target, const ORect* area) {
  if (!target || state_ == kOldHidden || !font_) return;
  const OBitmap* picture = StoreBitmap(store_, picture_);
  if (picture) {
    // A masked picture is blended at 150 when disabled and a copy picture is drawn as is; other
    // kinds are not drawn.
    if (picture->kind == kKindMasked) {
      BlitMaskedAlpha(*target, *picture, static_cast<int16_t>(PixelX()), static_cast<int16_t>(PixelY()),
                      state_ == kOldDisabled ? 150 : 255, area);
    } else if (picture->kind == kKindCopy) {
      BlitCopy(*target, *picture, static_cast<int16_t>(PixelX()), static_cast<int16_t>(PixelY()), area);
    }
  }
  const std::string shown = text_.substr(static_cast<size_t>(std::min<int>(first_, static_cast<int>(text_.size()))),
                                         static_cast<size_t>(std::max(0, visible_)));
  int left = rect_.left + 5;
  if (anchor == 1) left = font_->GetCentredX(shown.c_str(), rect_.left, rect_.right);
  // Centres one line plus 2 pixels vertically: rect 0..29 with 16-pixel lines gives top 5.
  const int top = (rect_.top + rect_.bottom - (font_->GetLineHeight() + 2)) / 2;
  font_->DrawText(*target, static_cast<int16_t>(left), static_cast<int16_t>(top), shown.c_str(), colour_, area);
  if (blink_ < 0) {
    // The cursor sits after the characters from first_ to cursor_, counted from the same left edge
    // as the text. It runs from 4 pixels below the top to 4 pixels above the bottom.
    const int cx = left + TextWidth(first_, cursor_ - first_);
    DrawCursorLine(*target, cx, rect_.top + 4, rect_.bottom - 4, colour_, area);
  }
}

// ---- GScrollBar ----

OBitmap* GScrollBar::Picture(int index) const { return StoreBitmap(store_, pictures_[index]); }

// Along measures a picture along the bar's axis and Across measures its thickness.
int GScrollBar::Along(const OBitmap* b) const {
  if (!b) return 0;
  return (flags_ & kVertical) ? b->height : b->width;
}

int GScrollBar::Across(const OBitmap* b) const {
  if (!b) return 0;
  return (flags_ & kVertical) ? b->width : b->height;
}

void GScrollBar::Init(OGraphicsResources* store, int px, int py, int track, int thumb, int dec, int inc,
                      int minimum, int maximum, int value, int step) {
  store_ = store;
  pictures_[0] = static_cast<int16_t>(track);
  pictures_[1] = static_cast<int16_t>(thumb);
  pictures_[2] = static_cast<int16_t>(dec);
  pictures_[3] = static_cast<int16_t>(inc);
  minimum_ = minimum;
  maximum_ = maximum;
  // The value is clamped to the range; if minimum exceeds maximum, it ends at minimum.
  value_ = std::max(minimum, std::min(value, maximum));
  step_ = step;
  page_ = step;
  kind = kDrawSelf;
  flags_ = 0;
  const OBitmap* trackPicture = Picture(0);
  // The bar is vertical when its track is taller than wide, and it has arrows only when both arrow
  // indices are non-negative.
  if (trackPicture && trackPicture->width < trackPicture->height) flags_ |= kVertical;
  if (dec >= 0 && inc >= 0) flags_ |= kArrows;
  GControl::SetPos(px, py);
  // The bar is as long as its track and as thick as its thickest part.
  const int length = Along(trackPicture);
  // The +2 leaves room for the thumb, which GetParts places 1 pixel in. A 16-wide track with a
  // 14-wide thumb gives 16.
  const int thickness = std::max({Across(trackPicture), Across(Picture(1)) + 2, Across(Picture(2)), Across(Picture(3))});
  if (flags_ & kVertical) {
    rect_.SetFromSize(px, py, thickness, length);
  } else {
    rect_.SetFromSize(px, py, length, thickness);
  }
  screenRect = rect_;
  SetNormal();
}

void GScrollBar::SetValue(int v) {
  value_ = std::max(minimum_, std::min(v, maximum_));
  RequestRedraw();
}

void GScrollBar::SetRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  SetValue(value_);
}

void GScrollBar::SetStep(int s) {
  if (s >= 0) step_ = s;
}

void GScrollBar::Update() {
  // Each update steps once while an arrow or key is held, so holding repeats the step.
  if ((flags_ & kDecHeld) || heldKey_ == kOldKeyUp) SetValue(value_ - step_);
  if ((flags_ & kIncHeld) || heldKey_ == kOldKeyDown) SetValue(value_ + step_);
}

int GScrollBar::OnKeyDown(int key) {
  if (!Usable()) return 0;
  if (key == kOldKeyUp) {
    flags_ |= kDecHeld;
    heldKey_ = kOldKeyUp;
    return 1;
  }
  if (key == kOldKeyDown) {
    flags_ |= kIncHeld;
    heldKey_ = kOldKeyDown;
    return 1;
  }
  return 0;
}

// Any key release drops both held arrows.
int GScrollBar::OnKeyUp(int) {
  flags_ &= static_cast<uint8_t>(~(kDecHeld | kIncHeld));
  heldKey_ = 0;
  return 0;
}

// The track is centred in the rect, and arrows sit at its two ends, shortening the track by the
// arrow length minus 3 at each end. The thumb offset is free space times (value - minimum) /
// range, plus the dec arrow's length. A range below 1 counts as 1. For example, a bar 100 wide
// with 10-pixel arrows, a 12-pixel thumb, and value 5 in 0..10 gives 68 * 5 / 10 + 10 = 44.
GScrollBar::Parts GScrollBar::GetParts() const {
  Parts parts;
  const bool vertical = (flags_ & kVertical) != 0;
  const OBitmap* track = Picture(0);
  const OBitmap* thumb = Picture(1);
  const OBitmap* dec = Picture(2);
  const OBitmap* inc = Picture(3);
  if (track) {
    parts.track.SetFromSize(rect_.left + (rect_.Width() - track->width) / 2,
                            rect_.top + (rect_.Height() - track->height) / 2, track->width, track->height);
  }
  const bool arrows = (flags_ & kArrows) != 0;
  if (arrows) {
    parts.dec = PictureRect(dec, rect_.left, rect_.top);
    const int narrow = Along(dec) - 3;
    if (vertical) {
      parts.inc = PictureRect(inc, rect_.left, rect_.bottom - (inc ? inc->height : 0));
      parts.track.top = static_cast<int16_t>(parts.track.top + narrow);
      parts.track.bottom = static_cast<int16_t>(parts.track.bottom - narrow);
    } else {
      parts.inc = PictureRect(inc, rect_.right - (inc ? inc->width : 0), rect_.top);
      parts.track.left = static_cast<int16_t>(parts.track.left + narrow);
      parts.track.right = static_cast<int16_t>(parts.track.right - narrow);
    }
  }
  if (thumb) {
    const int extent = vertical ? rect_.Height() : rect_.Width();
    const int arrowLength = arrows ? Along(dec) + Along(inc) : 0;
    const int free = extent - arrowLength - Along(thumb);
    const int range = std::max(1, maximum_ - minimum_);
    const int offset = free * (value_ - minimum_) / range + (arrows ? Along(dec) : 0);
    if (vertical) {
      parts.thumb.SetFromSize(rect_.left + 1, rect_.top + offset, thumb->width, thumb->height);
    } else {
      parts.thumb.SetFromSize(rect_.left + offset, rect_.top + 1, thumb->width, thumb->height);
    }
  }
  return parts;
}

int GScrollBar::OnLButtonDown(int px, int py) {
  if (!Usable()) return 0;
  const Parts parts = GetParts();
  // Hit tests run dec, inc, thumb, track, and the first match wins. An arrow press steps at once
  // through Update. A track press jumps through OnMouseMove, which acts only while the state is
  // pressed.
  if (parts.dec.Contains(px, py) && !IsEmptyRect(parts.dec)) {
    heldKey_ = kOldKeyUp;
    flags_ |= kDecHeld;
    Update();
    return 1;
  }
  if (parts.inc.Contains(px, py) && !IsEmptyRect(parts.inc)) {
    heldKey_ = kOldKeyDown;
    flags_ |= kIncHeld;
    Update();
    return 1;
  }
  if (parts.thumb.Contains(px, py) && !IsEmptyRect(parts.thumb)) {
    flags_ |= kThumbHeld;
    mouseHeld_ = 1;
    return 1;
  }
  if (parts.track.Contains(px, py) && !IsEmptyRect(parts.track)) {
    flags_ |= kTrackPressed;
    mouseHeld_ = 1;
    OnMouseMove(px, py);
    return 1;
  }
  RequestRedraw();
  return 0;
}

int GScrollBar::OnMouseMove(int px, int py) {
  if (!mouseHeld_ || state_ != kOldPressed) return 0;
  const bool vertical = (flags_ & kVertical) != 0;
  const bool arrows = (flags_ & kArrows) != 0;
  const int extent = vertical ? rect_.Height() : rect_.Width();
  const int length = extent - Along(Picture(1)) - (arrows ? Along(Picture(2)) + Along(Picture(3)) : 0);
  // A bar whose thumb fills the whole track has nowhere to move.
  if (length <= 0) return 0;
  const int start = (vertical ? rect_.top : rect_.left) + (arrows ? Along(Picture(2)) : 0);
  const int c = vertical ? py : px;
  // Maps the pointer linearly over the free length. With start 10, length 68 and range 0..10, a
  // pointer at 44 gives 34 * 10 / 68 = 5. Positions outside are clamped by SetValue.
  SetValue((c - start) * (maximum_ - minimum_) / length + minimum_);
  return 1;
}

int GScrollBar::OnLButtonUp(int, int) {
  if (!Usable()) return 0;
  flags_ &= static_cast<uint8_t>(~(kDecHeld | kIncHeld | kThumbHeld | kTrackPressed));
  heldKey_ = 0;
  mouseHeld_ = 0;
  RequestRedraw();
  return 1;
}

void GScrollBar::SetPos(int px, int py) {
  // The delta is taken from the old position, before GControl::SetPos replaces it.
  rect_.Offset(px - PixelX(), py - PixelY());
  screenRect = rect_;
  GControl::SetPos(px, py);
}

void GScrollBar::DrawClipped(OBitmap* target, const ORect* area) {
  if (!target || state_ == kOldHidden) return;
  const uint8_t op = state_ == kOldDisabled ? 150 : 255;
  const Parts parts = GetParts();
  ORect in;
  auto draw = [&](int index, const ORect& where) {
    // Parts that miss the area, or are empty, are skipped by Meet.
    if (!Meet(in, where, area)) return;
    DrawOldPicture(*target, StoreBitmap(store_, index), where.left, where.top, op, &in);
  };
  draw(pictures_[0], parts.track);
  draw(pictures_[1], parts.thumb);
  if (flags_ & kArrows) {
    // A held arrow draws the picture at the next index.
    draw(pictures_[2] + ((flags_ & kDecHeld) ? 1 : 0), parts.dec);
    draw(pictures_[3] + ((flags_ & kIncHeld) ? 1 : 0), parts.inc);
  }
}

// ---- GOldListBox ----

void GOldListBox::Init(const Setup& s) {
  store_ = s.store;
  font_ = s.font;
  background_ = s.background;
  selectionBar_ = s.selectionBar;
  textColour_ = s.textColour;
  selectedColour_ = s.selectedColour;
  spacing_ = s.spacing;
  GControl::SetPos(s.x, s.y);
  // The embedded bar starts with range 0..10, value 5 and step 1 until the items change its range.
  bar_.Init(s.store, s.barX, s.barY, s.barTrack, s.barThumb, s.barDec, s.barInc, 0, 10, 5, 1);
  ORect all = s.textArea;
  auto unite = [&all](const ORect& r) {
    if (IsEmptyRect(r)) return;
    if (IsEmptyRect(all)) {
      all = r;
      return;
    }
    all.Set(std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
            std::max(all.bottom, r.bottom));
  };
  // rect_ becomes the union of the text area, the background picture and the bar. The text area is
  // then kept relative to rect_ so that moving the list only moves rect_.
  unite(PictureRect(StoreBitmap(store_, background_), s.x, s.y));
  unite(bar_.GetRect());
  rect_ = all;
  textArea_ = s.textArea;
  textArea_.Offset(-rect_.left, -rect_.top);
  kind = kDrawSelf;
  screenRect = rect_;
  SetNormal();
}

ORect GOldListBox::GetTextArea() const {
  ORect r = textArea_;
  r.Offset(rect_.left, rect_.top);
  return r;
}

int GOldListBox::RowHeight() const { return (font_ ? font_->GetLineHeight() : 0) + spacing_; }

int GOldListBox::GetRows() const {
  const int h = RowHeight();
  // Counts whole rows only: a 100-pixel area with 16-pixel lines and 2 spacing gives 5.
  return h > 0 ? std::max(0, textArea_.Height() / h) : 0;
}

void GOldListBox::SetSelection(int i) {
  const int count = GetCount();
  const int rows = GetRows();
  // An empty list clamps the selection to 0. The first row then shifts just enough to show the
  // selection and is kept within 0..count - rows. For example, with 5 rows of 20 items, selecting
  // 7 from the top moves first_ to 3.
  i = std::max(0, std::min(i, count - 1));
  selection_ = i;
  if (i < first_) first_ = i;
  if (i >= first_ + rows) first_ = i - rows + 1;
  first_ = std::max(0, std::min(first_, count - rows));
  bar_.SetValue(first_);
  RequestRedraw();
}

const char* GOldListBox::GetItem(int i) const {
  return i >= 0 && i < GetCount() ? items_[static_cast<size_t>(i)].c_str() : nullptr;
}

void GOldListBox::Clear() {
  items_.clear();
  first_ = 0;
  bar_.SetRange(0, 0);
}

void GOldListBox::ItemsChanged() {
  RequestRedraw();
  const int rows = GetRows();
  // The bar's range is the largest first row, so 20 items in 5 rows give 0..15. The view returns
  // to the top.
  if (GetCount() > rows) bar_.SetRange(0, GetCount() - rows);
  first_ = 0;
}

void GOldListBox::AddItem(const char* text) {
  items_.emplace_back(text ? text : "");
  ItemsChanged();
}

void GOldListBox::RemoveItem(int i) {
  if (i < 0 || i >= GetCount()) return;
  items_.erase(items_.begin() + i);
  ItemsChanged();
}

void GOldListBox::Update() {
  screenRect = rect_;
  bar_.Update();
}

int GOldListBox::OnKeyDown(int key) {
  if (state_ == kOldHidden || state_ == kOldDisabled) return 0;
  if (key == kOldKeyUp) {
    SetSelection(selection_ - 1);
    return 1;
  }
  if (key == kOldKeyDown) {
    SetSelection(selection_ + 1);
    return 1;
  }
  return 0;
}

int GOldListBox::OnLButtonDown(int px, int py) {
  const ORect area = GetTextArea();
  const int h = RowHeight();
  const int rows = GetRows();
  // A click in the text area, minus spacing_ pixels at the right, picks a row. Otherwise the click
  // goes to the bar, and an arrow press there also moves the selection by one.
  if (h > 0 && px >= area.left && px <= area.right - spacing_ && py >= area.top && py < area.top + rows * h) {
    const int item = first_ + (py - area.top) / h;
    // A row below the last item selects nothing.
    if (item < GetCount()) SetSelection(item);
    return 1;
  }
  const int answer = bar_.OnLButtonDown(px, py);
  if (bar_.GetFlags() & GScrollBar::kDecHeld) SetSelection(selection_ - 1);
  if (bar_.GetFlags() & GScrollBar::kIncHeld) SetSelection(selection_ + 1);
  return answer;
}

int GOldListBox::OnLButtonUp(int px, int py) {
  // The release always reaches the bar: it may have taken the press (an
  // arrow) even while every item fits, and would otherwise stay held.
  const int answer = bar_.OnLButtonUp(px, py);
  return GetCount() > GetRows() ? answer : 0;
}

int GOldListBox::OnMouseMove(int px, int py) {
  return GetCount() > GetRows() ? bar_.OnMouseMove(px, py) : 0;
}

void GOldListBox::SetPos(int px, int py) {
  const int dx = px - PixelX();
  const int dy = py - PixelY();
  rect_.Offset(dx, dy);
  screenRect = rect_;
  // The embedded bar moves by the same delta as the list.
  bar_.SetPos(bar_.PixelX() + dx, bar_.PixelY() + dy);
  GControl::SetPos(px, py);
}

void GOldListBox::DrawClipped(OBitmap* target, const ORect* area) {
  if (!target || state_ == kOldHidden) return;
  ORect in;
  const OBitmap* background = StoreBitmap(store_, background_);
  if (background && Meet(in, PictureRect(background, PixelX(), PixelY()), area))
    DrawOldPicture(*target, background, PixelX(), PixelY(), 255, &in);
  const ORect text = GetTextArea();
  const int h = RowHeight();
  const int rows = GetRows();
  const int row = selection_ - first_;
  const OBitmap* bar = StoreBitmap(store_, selectionBar_);
  // The selection bar is drawn only when the selected row is on screen. The items follow at 5
  // pixels in, with the selected one in its own colour.
  if (bar && row >= 0 && row < rows && selection_ < GetCount()) {
    const ORect where = PictureRect(bar, text.left, text.top + row * h);
    if (Meet(in, where, area)) DrawOldPicture(*target, bar, where.left, where.top, 255, &in);
  }
  if (font_) {
    for (int r = 0; r < rows && first_ + r < GetCount(); ++r) {
      const int item = first_ + r;
      ORect line(text.left, text.top + r * h, text.right, text.top + (r + 1) * h - 1);
      if (!Meet(in, line, area)) continue;
      font_->DrawText(*target, static_cast<int16_t>(text.left + 5), static_cast<int16_t>(text.top + r * h),
                      items_[static_cast<size_t>(item)].c_str(), item == selection_ ? selectedColour_ : textColour_,
                      &in);
    }
  }
  // The embedded bar is no clip of the engine, so the list paints it.
  bar_.DrawClipped(target, area);
}

// ---- GProgressBar ----

void GProgressBar::Init(OGraphicsResources* store, int px, int py, const ORect& rect, int segment, int overlay1,
                        int overlay2, int minimum, int maximum, int value) {
  store_ = store;
  rect_ = rect;
  segment_ = static_cast<int16_t>(segment);
  overlay1_ = static_cast<int16_t>(overlay1);
  overlay2_ = static_cast<int16_t>(overlay2);
  minimum_ = minimum;
  maximum_ = maximum;
  value_ = value;
  GControl::SetPos(px, py);
  kind = kDrawSelf;
  screenRect = rect_;
  SetDisabled();
}

void GProgressBar::SetValue(int v) {
  value_ = v;
  RequestRedraw();
}

int GProgressBar::SegmentCount() const {
  const OBitmap* segment = StoreBitmap(store_, segment_);
  const int64_t range = static_cast<int64_t>(maximum_) - minimum_;
  if (!segment || segment->width <= 0 || range == 0) return 0;
  // Works in 64 bits and is capped to 0..32767. value_ is used as stored, without subtracting
  // minimum_. For example, width 200, range 0..100, value 50 and 10-pixel segments give 10
  // segments.
  const int64_t n = static_cast<int64_t>(rect_.Width()) * value_ * 1000 / range / segment->width / 1000;
  return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(n, 32767)));
}

void GProgressBar::DrawClipped(OBitmap* target, const ORect* area) {
  if (!target || state_ == kOldHidden) return;
  const OBitmap* segment = StoreBitmap(store_, segment_);
  if (!segment) return;
  ORect in;
  const int n = SegmentCount();
  for (int i = 0; i < n; ++i) {
    // Segments are laid left to right from the rect's top-left corner. Both overlays are then
    // drawn at the control's position over them, and a negative index is skipped.
    const ORect where = PictureRect(segment, rect_.left + i * segment->width, rect_.top);
    if (Meet(in, where, area)) DrawOldPicture(*target, segment, where.left, where.top, 255, &in);
  }
  for (int index : {static_cast<int>(overlay1_), static_cast<int>(overlay2_)}) {
    const OBitmap* overlay = StoreBitmap(store_, index);
    if (overlay && Meet(in, PictureRect(overlay, PixelX(), PixelY()), area))
      DrawOldPicture(*target, overlay, PixelX(), PixelY(), 255, &in);
  }
}

}  // namespace oldcontrols
