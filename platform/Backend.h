#pragma once
// What each back end supplies; the shared rules (posted events, double clicks,
// the cursor counter, the code page of the clipboard) live in Platform.cpp.
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform::detail {

class Backend {
 public:
  virtual ~Backend() = default;

  virtual MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                          MessageBoxKind kind) = 0;
  virtual uint32_t TickCountMs() = 0;
  virtual uint64_t HighResCounter() = 0;
  virtual uint64_t HighResFrequency() = 0;
  virtual std::string DisplayDescription() = 0;

  virtual CreateResult CreateWindow(const std::string& caption, int width, int height) = 0;
  virtual void DestroyWindow() = 0;
  virtual bool HasWindow() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowWindow() = 0;
  virtual void MinimizeWindow() = 0;
  virtual void RestoreWindow() = 0;
  virtual void MoveWindow(int left, int top) = 0;
  virtual bool ResizeWindow(int width, int height) = 0;
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() = 0;
  virtual void GetScreenSize(int& width, int& height) = 0;
  virtual void GetWindowSize(int& width, int& height) = 0;
  virtual int ScreenBitsPerPixel() = 0;
  // The rectangle is already clipped to the window and not empty.
  virtual void Present(const uint8_t* bits, int stride, int left, int top, int right, int bottom) = 0;

  virtual bool PollEvent(Event& out) = 0;
  virtual void WaitEvent(int timeoutMs) = 0;

  virtual bool IsNumLockOn() = 0;
  virtual bool IsCapsLockOn() = 0;
  virtual bool IsShiftDown() = 0;
  virtual char16_t KeyToChar(uint32_t virtualKey, uint32_t scanCode, bool shift, bool capsLock) = 0;

  virtual void GetMousePos(int& x, int& y) = 0;
  virtual void SetMousePos(int x, int y) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void ConfineCursor(bool on) = 0;
  // The shape is already checked: -1 to kCursorShapeCount - 1.
  virtual bool SetCursorShape(int shape) = 0;

  // UTF-8 on both sides.
  virtual bool GetClipboardText(std::string& out) = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
};

Backend& Current();

// The Windows virtual-key code of an SDL key (scan code, key code).
uint32_t SdlVirtualKey(int scancode, int keycode, bool numLock);
// The same, with the scan code and key given by SDL's key names ("Keypad 7", "A"),
// so callers outside this layer need no SDL header.
uint32_t SdlVirtualKeyByName(const char* scancodeName, const char* keyName, bool numLock);
std::unique_ptr<Backend> MakeSdlBackend();

// Whether full screen draws the picture scaled: only when the window really
// has another size than the picture, and SDL sees that size too (without a
// window manager the window may keep its size while SDL thinks it fills the
// desktop; then the picture goes unscaled, where the mouse finds it).
bool ScalesPicture(bool fullScreen, int realWidth, int realHeight, int sdlWidth, int sdlHeight, int pictureWidth,
                   int pictureHeight);
std::unique_ptr<Backend> MakeHeadlessBackend();

// The character a key gives on a US keyboard; the fallback for both back ends.
char16_t UsLayoutChar(uint32_t virtualKey, bool shift, bool capsLock);

// Decodes the UTF-8 sequence at text[i] and moves i past it; -1 for a
// malformed one (i then moves on by one byte). Needs i < size.
int32_t NextCodePoint(const char* text, size_t size, size_t& i);

// Windows-1252 <-> UTF-8 by a fixed table.
std::string Cp1252ToUtf8(const std::string& text);
std::string Utf8ToCp1252(const std::string& text);

int CursorCounter();
// Makes a fresh back end of that kind, dropping the old one and the shared state.
void Reinstall(BackendKind kind);

// Clears the shared state (posted events, double-click memory, cursor counter).
void ResetShared();

}  // namespace platform::detail
