/*
 * Ties the window object to the platform layer. Create makes the window and a back buffer of three
 * bytes per pixel, then calls Init. Run polls events, hands each to DispatchEvent, and calls
 * RunFrame once the frame interval has passed. DispatchEvent keeps modifier, button, pause and
 * cursor state and calls the virtual On hooks. Paint copies parts of the back buffer to the
 * screen, leaving out an optional hole. Left clicks in the exclusion rectangles, or in the top
 * strip when there are none, are swallowed together with their release.
 */
#include "app/OWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/KeyCodes.h"
#include "platform/Platform.h"

namespace {

// A plain cast; values outside 16 bits wrap.
int16_t S16(int v) { return static_cast<int16_t>(v); }

}  // namespace

// Turns an area with exclusive right and bottom edges into an inclusive rectangle inside the
// window. An area from 10 to 50 on a 40-wide window becomes 10..39. It returns false when nothing
// is left.
bool InclusiveClamped(int left, int top, int rightExclusive, int bottomExclusive, int width, int height,
                      ORect& out) {
  const int l = std::max(left, 0);
  const int t = std::max(top, 0);
  const int r = std::min(rightExclusive, width) - 1;
  const int b = std::min(bottomExclusive, height) - 1;
  if (l > r || t > b) return false;
  out = ORect(l, t, r, b);
  return true;
}

OWindow::OWindow() {
  // Without a linked maker, sysFont_ stays null and PrintText only formats its text.
  if (auto make = GetWindowLinks().makeFont) sysFont_ = make();
}

OWindow::~OWindow() {
  // Destroys only a window this object made.
  if (created_ && platform::HasWindow()) platform::DestroyWindow();
}

int OWindow::Create(const char* caption, const char* className, int width, int height, uint32_t flags) {
  (void)className;  // the window system here has no window classes
  const std::string text = caption ? caption : "";
  // The limit keeps width - 1 and height - 1 within the int16_t fields of ORect.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) {
    platform::ShowMessageBox("Cannot create window", "Error", platform::MessageBoxKind::Ok);
    return 0;
  }
  switch (platform::CreateWindow(text, width, height)) {
    case platform::CreateResult::Ok: break;
    case platform::CreateResult::NoVideo:
      platform::ShowMessageBox("Cannot register window class", "Error", platform::MessageBoxKind::Ok);
      return 0;
    case platform::CreateResult::NoWindow:
      platform::ShowMessageBox("Cannot create window", "Error", platform::MessageBoxKind::Ok);
      return 0;
  }
  // The window exists from here on, so each failure below destroys it or shuts down.
  created_ = true;
  flags_ = flags;
  caption_ = text;

  if (!MakeBackBuffer(width, height)) {
    platform::DestroyWindow();
    created_ = false;
    platform::ShowMessageBox("Cannot create window", "Error", platform::MessageBoxKind::Ok);
    return 0;
  }

  // Init returning 0 undoes the window through Shutdown.
  if (Init() == 0) {
    Shutdown();
    return 0;
  }
  return 1;
}

bool OWindow::MakeBackBuffer(int width, int height) {
  // Rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and gets 304.
  const int stride = (width * 3 + 3) & ~3;
  const size_t bytes = static_cast<size_t>(stride) * (static_cast<size_t>(height) + 1);
  std::unique_ptr<uint8_t[]> made(new (std::nothrow) uint8_t[bytes]);
  if (!made) return false;
  std::memset(made.get(), 0, bytes);
  // What the old buffer showed stays where the two sizes overlap.
  if (backBuffer_) {
    // Copies rows using each buffer's own stride, only as far as both sizes reach.
    const int rows = std::min<int>(height, height_);
    const size_t rowBytes = static_cast<size_t>(std::min<int>(width, width_)) * 3;
    for (int y = 0; y < rows; ++y)
      std::memcpy(made.get() + static_cast<size_t>(y) * stride, backBuffer_.get() + static_cast<size_t>(y) * stride_,
                  rowBytes);
  }
  // The old buffer is released only once the new one is ready; on failure nothing changes.
  backBuffer_ = std::move(made);
  stride_ = stride;
  width_ = static_cast<uint16_t>(width);
  height_ = static_cast<uint16_t>(height);
  if (auto follow = GetWindowLinks().clientSizeChanged) follow(width, height);
  return true;
}

void OWindow::Show() {
  // Painting first means the window shows its picture as soon as it appears.
  Paint(nullptr);
  platform::ShowWindow();
}

// OnClose returning 0 cancels the close. Otherwise the posted quit with code 0 is what makes Run
// leave its loop.
void OWindow::HandleCloseRequest() {
  if (!platform::HasWindow()) return;
  if (OnClose() == 0) return;
  platform::DestroyWindow();
  platform::PostQuit(0);
}

// Cursor confinement is released even when the close is cancelled.
void OWindow::Close() {
  HandleCloseRequest();
  platform::ConfineCursor(false);
}

void OWindow::Minimize(int restore) {
  // A positive restore resumes frames; anything else minimizes, pauses frames and frees the
  // cursor.
  if (restore > 0) {
    platform::RestoreWindow();
    paused_ = 0;
  } else {
    platform::MinimizeWindow();
    paused_ = 1;
    platform::ConfineCursor(false);
  }
}

void OWindow::MoveWindow(int16_t left, int16_t top, uint16_t width, uint16_t height) {
  left_ = left;
  top_ = top;
  // A width or height of 0 keeps the current one; larger values are capped at 0x7FFF.
  const int w = width != 0 ? std::min<int>(width, 0x7FFF) : width_;
  const int h = height != 0 ? std::min<int>(height, 0x7FFF) : height_;
  // The window takes the new size only when its picture can follow.
  if (created_ && (w != width_ || h != height_) && platform::ResizeWindow(w, h) && !MakeBackBuffer(w, h))
    platform::ResizeWindow(width_, height_);
  // When the platform resize succeeds but no new back buffer can be made, the window goes back to
  // its old size. Either way it is then moved and shown.
  platform::MoveWindow(left, top);
  platform::ShowWindow();
}

void OWindow::GetScreenSize(uint16_t& width, uint16_t& height) const {
  int w = 0, h = 0;
  platform::GetScreenSize(w, h);
  width = static_cast<uint16_t>(w);
  height = static_cast<uint16_t>(h);
}

bool OWindow::EnterFullScreen() {
  if (fullScreen_) return true;
  // fullScreen_ is set only when the platform accepts the switch.
  fullScreen_ = platform::SetFullScreen(true) ? 1 : 0;
  return fullScreen_ != 0;
}

// Reports success whatever the platform call returns.
bool OWindow::LeaveFullScreen() {
  fullScreen_ = 0;
  platform::SetFullScreen(false);
  return true;
}

void OWindow::SetFullScreen(bool on) {
  if ((fullScreen_ != 0) == on) return;
  if (on) {
    EnterFullScreen();
  } else {
    LeaveFullScreen();
  }
  // Confinement depends on fullScreen_, so the stored cursor state is applied again.
  SetCursorState(cursorShown_, cursorClipped_);
  Paint(nullptr);
}

void OWindow::SetCaption(const char* text) { platform::SetCaption(text ? text : ""); }

// ---- Presenting ----

void OWindow::PaintBand(int left, int top, int right, int bottom) {
  platform::Present(backBuffer_.get(), stride_, left, top, right, bottom);
}

void OWindow::Paint(const ORect* rect) {
  if (!backBuffer_) return;
  // The whole back buffer, with inclusive edges.
  ORect r(0, 0, width_ - 1, height_ - 1);
  if (rect) {
    // Never read outside the back buffer, whatever the caller asks.
    ORect clipped;
    // A reversed rectangle is refused. A rectangle from -10,-10 to 20,20 on a 640x480 buffer
    // paints 0,0 to 20,20.
    if (!ORect::Intersect(clipped, *rect, r) || rect->left > rect->right || rect->top > rect->bottom) return;
    r = clipped;
  }
  if (!paintHole_) {
    PaintBand(r.left, r.top, r.right, r.bottom);
    return;
  }
  // Splits r around the hole into up to four bands: above, left, right and below. For r =
  // 0,0..99,99 and a hole of 10,10..19,19, it paints rows 0..9, then columns 0..9 and 20..99 of
  // rows 10..19, then rows 20..99.
  const ORect& h = paintHoleRect_;
  if (r.top < h.top) PaintBand(r.left, r.top, r.right, std::min<int>(r.bottom, h.top - 1));
  const int bandTop = std::max(r.top, h.top);
  const int bandBottom = std::min(r.bottom, h.bottom);
  if (bandTop <= bandBottom) {
    if (r.left < h.left) PaintBand(r.left, bandTop, std::min<int>(r.right, h.left - 1), bandBottom);
    if (r.right > h.right) PaintBand(std::max<int>(r.left, h.right + 1), bandTop, r.right, bandBottom);
  }
  if (r.bottom > h.bottom) PaintBand(r.left, std::max<int>(r.top, h.bottom + 1), r.right, r.bottom);
}

void OWindow::SetPaintHole(const ORect* rect) {
  if (rect) {
    paintHole_ = 1;
    // The rectangle is kept by value; a null rect removes the hole.
    paintHoleRect_ = *rect;
  } else {
    paintHole_ = 0;
  }
}

// ---- Click filter ----

int OWindow::AddClickExclusion(const ORect& rect) {
  // Once kMaxClickExclusions are stored, further ones are refused with 0.
  if (exclusionCount_ >= kMaxClickExclusions) return 0;
  exclusions_[exclusionCount_++] = rect;
  return 1;
}

void OWindow::HandleLButtonDown(int16_t x, int16_t y) {
  lastPressX_ = x;
  lastPressY_ = y;
  bool swallow = false;
  // With no exclusions, presses in rows up to kTopStripLastRow are swallowed.
  if (exclusionCount_ == 0) {
    swallow = y <= kTopStripLastRow;
  } else {
    for (int i = 0; i < exclusionCount_; ++i) {
      if (exclusions_[i].Contains(x, y)) swallow = true;
    }
  }
  if (swallow) {
    // The matching release is dropped too, and leftHeld_ stays clear, so no drag follows.
    swallowRelease_ = 1;
    return;
  }
  leftHeld_ = 1;
  OnLButtonDown(x, y);
}

// ---- Keyboard ----

void OWindow::ReleaseModifiers() {
  ctrlDown_ = shiftDown_ = altDown_ = 0;
}

void OWindow::HandleKeyDown(const platform::Event& e) {
  const uint32_t key = e.key;
  lastKeyCode_ = key;
  lastKeyScan_ = e.scanCode;
  // The key is still recorded for GetLastKeyChar, but with NumLock on, numpad digits reach no hook
  // and change no modifier.
  if (key >= vk::Numpad0 && key <= vk::Numpad9 && platform::IsNumLockOn()) return;
  if (key == vk::Control) ctrlDown_ = 1;
  if (key == vk::Shift) shiftDown_ = 1;
  if (key == vk::Menu) altDown_ = 1;
  // Under Ctrl, three key codes and Insert become copy, paste and cut; under Shift, Insert and
  // Delete become paste and cut. Ctrl is checked first, and every other key passes through
  // unchanged.
  if (ctrlDown_) {
    if (key == 0x43 || key == vk::Insert) return OnKeyDown(kKeyCopy);
    if (key == 0x56) return OnKeyDown(kKeyPaste);
    if (key == 0x58) return OnKeyDown(kKeyCut);
  } else if (shiftDown_) {
    if (key == vk::Insert) return OnKeyDown(kKeyPaste);
    if (key == vk::Delete) return OnKeyDown(kKeyCut);
  }
  OnKeyDown(key);
}

char16_t OWindow::KeyToChar(uint32_t virtualKey, uint32_t scanCode) const {
  // Uses the live Shift and CapsLock state from the platform, not the stored flags.
  return platform::KeyToChar(virtualKey, scanCode, platform::IsShiftDown(), platform::IsCapsLockOn());
}

char16_t OWindow::GetLastKeyChar() const { return KeyToChar(lastKeyCode_, lastKeyScan_); }

// ---- The event procedure ----

void OWindow::DispatchEvent(const platform::Event& e) {
  using platform::EventType;
  using platform::MouseButton;
  // Coordinates are cut to 16 bits.
  const int16_t x = S16(e.x), y = S16(e.y);
  switch (e.type) {
    case EventType::CloseRequest: HandleCloseRequest(); break;
    case EventType::Quit: break;
    case EventType::Activate:
      OnActivate();
      // Activation applies the cursor again with its confinement off.
      SetCursorState(cursorShown_, 0);
      break;
    case EventType::Deactivate:
      // Key-ups missed while away (Alt+Tab) must not leave a modifier held.
      ReleaseModifiers();
      OnDeactivate();
      platform::ConfineCursor(false);
      break;
    case EventType::Minimize:
      // Minimizing also pauses frames and frees the cursor.
      ReleaseModifiers();
      paused_ = 1;
      platform::ConfineCursor(false);
      break;
    case EventType::Restore: paused_ = 0; break;
    case EventType::Expose: {
      // The system names the area with exclusive edges; Paint wants inclusive ones.
      ORect r;
      if (InclusiveClamped(e.x, e.y, e.x2, e.y2, width_, height_, r)) Paint(&r);
      break;
    }
    case EventType::KeyDown: HandleKeyDown(e); break;
    case EventType::KeyUp:
      // OnKeyUp runs before the modifier flag clears, so the hook still sees the key as held.
      OnKeyUp(e.key);
      if (e.key == vk::Control) ctrlDown_ = 0;
      if (e.key == vk::Shift) shiftDown_ = 0;
      if (e.key == vk::Menu) altDown_ = 0;
      break;
    case EventType::Char: OnChar(e.character); break;
    case EventType::MouseMove:
      // Drags follow only an unswallowed left press.
      if (leftHeld_) OnMouseDrag(x, y);
      OnMouseMove(x, y);
      break;
    case EventType::MouseWheel: OnMouseWheel(x, y, S16(e.wheel)); break;
    case EventType::MouseDown:
      switch (e.button) {
        case MouseButton::Left: HandleLButtonDown(x, y); break;
        case MouseButton::Right: OnRButtonDown(x, y); break;
        case MouseButton::Middle: OnMButtonDown(x, y); break;
        default: OnXButtonDown(x, y); break;
      }
      break;
    case EventType::MouseUp:
      switch (e.button) {
        case MouseButton::Left:
          // A swallowed press loses its release here; the flag clears on every left release.
          if (!swallowRelease_) {
            leftHeld_ = 0;
            OnLButtonUp(x, y);
          }
          swallowRelease_ = 0;
          break;
        case MouseButton::Right: OnRButtonUp(x, y); break;
        case MouseButton::Middle: OnMButtonUp(x, y); break;
        default: OnXButtonUp(x, y); break;
      }
      break;
    case EventType::MouseDoubleClick:
      switch (e.button) {
        case MouseButton::Left: OnLButtonDblClk(x, y); break;
        case MouseButton::Right: OnRButtonDblClk(x, y); break;
        case MouseButton::Middle: OnMButtonDblClk(x, y); break;
        default: OnXButtonDblClk(x, y); break;
      }
      break;
  }
}

// ---- The frame loop ----

void OWindow::RunFrame(uint32_t now) {
  // Resetting the timer each frame makes EndLap return this frame's time alone.
  if (frameMeter_) {
    frameTimer_.Reset();
    frameTimer_.BeginLap();
  }
  // Unsigned subtraction stays right across a wrap of the tick counter.
  const uint32_t elapsed = now - lastFrameTime_;
  lastFrameTime_ = now;
  // Timing advances while paused, so after a resume the elapsed time is one interval, not the
  // whole pause.
  if (!paused_) OnFrame(elapsed);
  if (frameMeter_) {
    frameSum_ += frameTimer_.EndLap();
    frameCount_ += 1;
    // Averages over more than 10 frames or more than 500 ms: 11 frames taking 44 ms show "4.00
    // ms".
    if (frameCount_ > 10 || frameSum_ > 500) {
      frameAverage_ = frameSum_ / frameCount_;
      frameSum_ = 0;
      frameCount_ = 0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f ms", frameAverage_);
    platform::SetCaption(text);
  }
}

int OWindow::Run() {
  lastFrameTime_ = platform::TickCountMs();
  int quitCode = 0;
  for (;;) {
    platform::Event e;
    // Every waiting event is handled before any frame; Quit ends the loop with its code.
    if (platform::PollEvent(e)) {
      if (e.type == platform::EventType::Quit) {
        quitCode = e.code;
        break;
      }
      DispatchEvent(e);
      continue;
    }
    platform::WaitEvent(1);
    const uint32_t now = platform::TickCountMs();
    // The signed difference keeps the interval test right across a wrap.
    if (static_cast<int32_t>(now - lastFrameTime_) >= frameInterval_) RunFrame(now);
  }
  Shutdown();
  platform::ConfineCursor(false);
  // Only the low 16 bits of the quit code are returned.
  return quitCode & 0xFFFF;
}

// ---- Cursor ----

void OWindow::SetCursorState(int show, int clip) {
  cursorShown_ = show;
  cursorClipped_ = clip;
  // Activation re-applies the stored state: only a change is a step.
  if ((show != 0) != cursorApplied_) {
    cursorApplied_ = show != 0;
    platform::ShowCursor(cursorApplied_);
  }
  // The cursor is confined only in a window, and only while clip is set.
  platform::InvalidateWindow();
  platform::ConfineCursor(!fullScreen_ && clip != 0);
}

int OWindow::SetCursorShape(int index) {
  // A negative index always resets the stored shape to -1, but succeeds only while a window
  // exists.
  if (index < 0) {
    cursorIndex_ = -1;
    return platform::HasWindow() && platform::SetCursorShape(-1) ? 1 : 0;
  }
  // The stored index changes only when the platform accepts the shape.
  if (!platform::SetCursorShape(index)) return 0;
  cursorIndex_ = index;
  return 1;
}

// ---- Built-in font ----

void OWindow::PrintText(bool wide, int x, int y, const char* format, va_list args) {
  if (format == nullptr) return;
  // The text is formatted even without a font or buffer, cut to the size of textBuffer_.
  std::vsnprintf(textBuffer_, sizeof textBuffer_, format, args);
  if (!sysFont_ || !backBuffer_) return;
  if (wide) {
    sysFont_->Print32(backBuffer_.get(), width_, height_, stride_, x, y, textBuffer_);
  } else {
    sysFont_->Print16(backBuffer_.get(), width_, height_, stride_, x, y, textBuffer_);
  }
}

void OWindow::PrintText16(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintText(false, x, y, format, args);
  va_end(args);
}

void OWindow::PrintText32(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintText(true, x, y, format, args);
  va_end(args);
}

void OWindow::GetMousePos(int16_t& x, int16_t& y) const {
  int mx = 0, my = 0;
  platform::GetMousePos(mx, my);
  // Clamped to the int16_t range so the cast cannot wrap.
  x = S16(std::clamp(mx, -32768, 32767));
  y = S16(std::clamp(my, -32768, 32767));
}

void OWindow::SetMousePos(int16_t x, int16_t y) { platform::SetMousePos(x, y); }

// ---- Clipboard ----

uint16_t OWindow::GetClipboardText(char* buffer, int most) const {
  if (!buffer || most < 1) return 0;
  std::string text;
  if (!platform::GetClipboardText(text)) {
    buffer[0] = 0;
    return 0;
  }
  // Copying stops at the first embedded NUL and at most - 1 bytes, and never passes 65535 so the
  // count fits the return type. With most = 10, "hello world" gives 9 bytes.
  const size_t stop = std::min(text.find('\0'), text.size());
  const size_t limit = std::min<size_t>(static_cast<size_t>(most - 1), 0xFFFF);
  const size_t n = std::min(stop, limit);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<uint16_t>(n);
}

uint16_t SetClipboardText(const char* text, int length) {
  if (!text) return 0;
  // A length below 1 means a terminated string. The count is capped at 65535 and cut at a NUL
  // found within it.
  size_t n = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  n = std::min(n, static_cast<size_t>(0xFFFF));
  const void* nul = std::memchr(text, 0, n);
  if (nul) n = static_cast<size_t>(static_cast<const char*>(nul) - text);
  if (!platform::SetClipboardText(std::string(text, n))) return 0;
  return static_cast<uint16_t>(n);
}
