#pragma once
// The program's one top-level window: owns the back buffer every frame is
// drawn into, turns input events into calls of its virtual slots, presents
// the back buffer, and runs the frame loop.
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ORect.h"
#include "app/OTimer.h"
#include "app/OWindowLinks.h"

namespace platform {
struct Event;
}

class OWindow {
 public:
  static constexpr int kMaxClickExclusions = 10;
  static constexpr int kDefaultFrameInterval = 30;
  // A left press in the top rows of the client area (y <= this) is swallowed
  // while no exclusion rectangle is set.
  static constexpr int kTopStripLastRow = 6;

  OWindow();
  virtual ~OWindow();
  OWindow(const OWindow&) = delete;
  OWindow& operator=(const OWindow&) = delete;

  // ---- Slots ----
  virtual int Init() { return 0; }
  virtual void OnCreated() {}
  virtual void Shutdown() {}
  virtual void OnFrame(uint32_t /*elapsedMs*/) {}
  virtual void OnLButtonDown(int16_t, int16_t) {}
  virtual void OnLButtonDblClk(int16_t, int16_t) {}
  virtual void OnRButtonDblClk(int16_t, int16_t) {}
  virtual void OnLButtonUp(int16_t, int16_t) {}
  virtual void OnMouseDrag(int16_t, int16_t) {}
  virtual void OnKeyDown(uint32_t /*key*/) {}
  virtual void OnKeyUp(uint32_t /*key*/) {}
  virtual void OnChar(uint32_t /*character*/) {}
  virtual void OnActivate() { paused_ = 0; }
  virtual void OnDeactivate() { paused_ = 1; }
  virtual void OnMButtonDown(int16_t, int16_t) {}
  virtual void OnMButtonUp(int16_t, int16_t) {}
  virtual void OnMButtonDblClk(int16_t, int16_t) {}
  virtual void OnXButtonDown(int16_t, int16_t) {}
  virtual void OnXButtonUp(int16_t, int16_t) {}
  virtual void OnXButtonDblClk(int16_t, int16_t) {}
  virtual void OnMouseWheel(int16_t, int16_t, int16_t /*delta*/) {}
  virtual void OnMouseMove(int16_t, int16_t) {}
  virtual void OnRButtonDown(int16_t, int16_t) {}
  virtual void OnRButtonUp(int16_t, int16_t) {}
  virtual int OnClose() { return 1; }

  // ---- Creation, display and closing ----
  // Returns 1 on success, 0 on failure (after telling the player why, or
  // after Shutdown when Init failed). The flags have no effect.
  int Create(const char* caption, const char* className, int width, int height, uint32_t flags);
  void Show();
  // A close request as if the user had clicked the close button.
  void Close();
  // restore > 0 restores; otherwise minimises.
  void Minimize(int restore);
  // A nonzero width or height gives the window a new client size: the back
  // buffer follows (keeping what overlaps) and so does the engine's full rectangle.
  void MoveWindow(int16_t left, int16_t top, uint16_t width, uint16_t height);
  void GetScreenSize(uint16_t& width, uint16_t& height) const;
  void SetFullScreen(bool on);
  bool EnterFullScreen();
  bool LeaveFullScreen();
  bool IsFullScreen() const { return fullScreen_ != 0; }

  // ---- The frame loop ----
  // Runs until the quit event; returns the low 16 bits of its code.
  int Run();
  void SetFrameInterval(int ms) { frameInterval_ = ms; }
  int GetFrameInterval() const { return frameInterval_; }
  void SetFrameMeter(int on) { frameMeter_ = on ? 1 : 0; }
  double GetFrameAverage() const { return frameAverage_; }

  // One input event through the window's filters into the slots.
  void DispatchEvent(const platform::Event& event);

  // ---- Accessors ----
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  bool IsPaused() const { return paused_ != 0; }
  int IsCtrlDown() const { return ctrlDown_; }
  int IsShiftDown() const { return shiftDown_; }
  int IsAltDown() const { return altDown_; }
  void SetCaption(const char* text);

  // ---- Back buffer: 24-bit BGR, top-down ----
  // Rows are width*3 rounded up to a multiple of 4 bytes apart; one spare row
  // lies below the last so that blitters may read a little past it.
  uint8_t* GetBackBufferBits() { return backBuffer_.get(); }
  const uint8_t* GetBackBufferBits() const { return backBuffer_.get(); }
  int GetBackBufferStride() const { return stride_; }
  int GetBackBufferWidth() const { return width_; }
  int GetBackBufferHeight() const { return height_; }

  // ---- Presenting ----
  // Copies the inclusive rectangle (null: the whole back buffer) onto the
  // window, clamped to the back buffer, leaving the paint hole untouched.
  void Paint(const ORect* rect);
  void SetPaintHole(const ORect* rect);

  // ---- Built-in font ----
  // Formats into the window's text buffer (cut to its size) and draws it with
  // the window's own font into the back buffer: in the font's 16-bit or
  // 32-bit colour, written as the back buffer's 24-bit pixels.
  void PrintText16(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void PrintText32(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
  // Null until the engine's links were installed before the window was made.
  OWindowFont* GetSysFont() const { return sysFont_.get(); }
  static constexpr int kTextBufferSize = 1024;

  // ---- Click filter ----
  int AddClickExclusion(const ORect& rect);
  void ClearClickExclusions() { exclusionCount_ = 0; }

  // ---- Cursor ----
  void SetCursorState(int show, int clip);
  int GetCursorShown() const { return cursorShown_; }
  // Negative returns to the default arrow (1; 0 without a window). An index
  // names one of the platform's own cursors (platform::CursorShape): 1 when it
  // is set; 0 and no change for a number the platform has no cursor for.
  int SetCursorShape(int index);
  int GetCursorIndex() const { return cursorIndex_; }
  // Client coordinates; negative above or left of the client area.
  void GetMousePos(int16_t& x, int16_t& y) const;
  void SetMousePos(int16_t x, int16_t y);

  // ---- Keyboard characters and clipboard ----
  char16_t KeyToChar(uint32_t virtualKey, uint32_t scanCode) const;
  char16_t GetLastKeyChar() const;
  uint32_t GetLastKeyCode() const { return lastKeyCode_; }
  // Copies at most most - 1 bytes and a terminator into a buffer of most
  // bytes; returns the count copied.
  uint16_t GetClipboardText(char* buffer, int most) const;

 protected:
  int paused_ = 0;

 private:
  void HandleCloseRequest();
  void HandleKeyDown(const platform::Event& e);
  void HandleLButtonDown(int16_t x, int16_t y);
  void ReleaseModifiers();
  void PaintBand(int left, int top, int right, int bottom);
  bool MakeBackBuffer(int width, int height);
  void PrintText(bool wide, int x, int y, const char* format, va_list args);
  void RunFrame(uint32_t now);

  int paintHole_ = 0;
  ORect paintHoleRect_;
  uint16_t width_ = 0, height_ = 0;
  int16_t left_ = 0, top_ = 0;
  int cursorShown_ = 1;
  int cursorClipped_ = 0;
  // What the window last asked of the system cursor (visible at start), so
  // that applying the same state again does not step the system's count.
  bool cursorApplied_ = true;
  std::unique_ptr<uint8_t[]> backBuffer_;
  int stride_ = 0;
  uint32_t lastFrameTime_ = 0;
  int frameInterval_ = kDefaultFrameInterval;
  uint32_t flags_ = 0;
  std::string caption_;
  OTimer frameTimer_{true};
  double frameAverage_ = 0, frameSum_ = 0, frameCount_ = 0;
  uint8_t frameMeter_ = 1;
  int swallowRelease_ = 0;
  int leftHeld_ = 0;
  int16_t lastPressX_ = 0, lastPressY_ = 0;
  uint8_t fullScreen_ = 0, altDown_ = 0, ctrlDown_ = 0, shiftDown_ = 0;
  ORect exclusions_[kMaxClickExclusions];
  int16_t exclusionCount_ = 0;
  int cursorIndex_ = -1;
  uint32_t lastKeyCode_ = 0;
  uint32_t lastKeyScan_ = 0;
  bool created_ = false;
  std::unique_ptr<OWindowFont> sysFont_;
  char textBuffer_[kTextBufferSize] = {};
};

// Turns a rectangle with exclusive right and bottom edges into an inclusive
// one clamped to a width x height area; false when nothing is left.
bool InclusiveClamped(int left, int top, int rightExclusive, int bottomExclusive, int width, int height,
                      ORect& out);

// Places 8-bit text on the clipboard: length below 1 means the text's own
// length; stops early at a terminator. Returns the count placed, 0 on failure.
uint16_t SetClipboardText(const char* text, int length);
