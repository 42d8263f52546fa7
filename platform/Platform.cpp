// Back-end choice and the rules shared by both back ends.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/Backend.h"

namespace platform {
namespace detail {
namespace {

// Created lazily by Current, replaced by Reinstall; g_kind records which kind it is.
std::unique_ptr<Backend> g_backend;
BackendKind g_kind = BackendKind::Sdl;

// Quit and repaint requests, delivered once the back end's own queue is empty
// (as Windows delivers its quit and paint messages last).
std::deque<Event> g_posted;

// The last MouseDown not yet paired into a double click.
struct ClickMemory {
  bool valid = false;
  MouseButton button = MouseButton::Left;
  uint32_t time = 0;
  int x = 0, y = 0;
};
ClickMemory g_lastPress;

int g_cursorCounter = 0;
int g_cursorShape = -1;

// A MouseDown becomes a MouseDoubleClick when it uses the same button as the remembered press,
// comes within kDoubleClickMs of it by tick count, and lies within kDoubleClickHalfBox on each
// axis. The unsigned tick difference stays correct across a wrap. A press at tick 1000 followed by
// one at tick 1200 two pixels away pairs when kDoubleClickMs is at least 200 and
// kDoubleClickHalfBox is at least 2.
void ApplyDoubleClickRule(Event& e) {
  if (e.type != EventType::MouseDown) return;
  const uint32_t now = Current().TickCountMs();
  const ClickMemory& last = g_lastPress;
  if (last.valid && last.button == e.button && now - last.time <= kDoubleClickMs &&
      std::abs(e.x - last.x) <= kDoubleClickHalfBox && std::abs(e.y - last.y) <= kDoubleClickHalfBox) {
    e.type = EventType::MouseDoubleClick;
    g_lastPress.valid = false;  // a third press starts over
    return;
  }
  g_lastPress = ClickMemory{true, e.button, now, e.x, e.y};
}

// Code points of 0x80..0x9F; the five holes map to themselves as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only the one- to three-byte forms are written; every value Cp1252ToUtf8 passes is below 0x10000.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The first call chooses the back end: headless only when LD_HEADLESS is exactly "1". After that
// the variable is not read again.
Backend& Current() {
  if (!g_backend) {
    const char* env = std::getenv("LD_HEADLESS");
    const bool headless = env && std::strcmp(env, "1") == 0;
    g_kind = headless ? BackendKind::Headless : BackendKind::Sdl;
    g_backend = headless ? MakeHeadlessBackend() : MakeSdlBackend();
  }
  return *g_backend;
}

int CursorCounter() { return g_cursorCounter; }

// Called by Reinstall so that a new back end starts with no posted events, no pending click and a
// cursor counter of 0.
void ResetShared() {
  g_posted.clear();
  g_lastPress = ClickMemory{};
  g_cursorCounter = 0;
  g_cursorShape = -1;
}

// Bytes 0x80 to 0x9F go through the table; every other byte is its own code point. Byte 0x80
// becomes U+20AC, written as E2 82 AC, and 0xE9 becomes C3 A9.
std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const uint32_t cp = (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
    AppendUtf8(out, cp);
  }
  return out;
}

// Decodes one sequence starting at i and advances i past it; i must be below size. A bad lead
// byte, a truncated sequence or a bad continuation byte skips one byte and returns -1, so the next
// call resumes at the following byte. A complete sequence above 0x10FFFF or in the surrogate range
// consumes its whole length and still returns -1.
int32_t NextCodePoint(const char* text, size_t size, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t len = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return -1;
  }
  if (len > size - i) {
    ++i;
    return -1;
  }
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return static_cast<int32_t>(cp);
}

// ASCII and U+00A0 to U+00FF map to the same byte; other code points are looked up in the table.
// U+20AC becomes 0x80, the hole U+0081 becomes 0x81, and U+4E2D becomes '?'.
std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const int32_t cp = NextCodePoint(text.data(), text.size(), i);
    if (cp < 0) {
      out += '?';
      continue;
    }
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      if (kCp1252High[k] == static_cast<uint32_t>(cp)) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

// Letters are upper case when exactly one of shift and caps lock is on, so vk 0x41 with both on
// gives 'a'. Shifted digits give the symbols on those keys, for example 0x32 gives '@'. Numpad
// digits ignore shift. Any key not listed gives 0.
char16_t UsLayoutChar(uint32_t vk, bool shift, bool capsLock) {
  if (vk >= 0x41 && vk <= 0x5A) {
    const bool upper = shift != capsLock;
    return static_cast<char16_t>(upper ? vk : vk + 0x20);
  }
  if (vk >= 0x30 && vk <= 0x39) {
    static constexpr char kShifted[] = ")!@#$%^&*(";
    return static_cast<char16_t>(shift ? kShifted[vk - 0x30] : vk);
  }
  if (vk >= 0x60 && vk <= 0x69) return static_cast<char16_t>('0' + (vk - 0x60));
  struct Pair {
    uint32_t vk;
    char plain, shifted;
  };
  static constexpr Pair kKeys[] = {
      {0x20, ' ', ' '},  {0x6A, '*', '*'},  {0x6B, '+', '+'},  {0x6D, '-', '-'},  {0x6E, '.', '.'},
      {0x6F, '/', '/'},  {0xBA, ';', ':'},  {0xBB, '=', '+'},  {0xBC, ',', '<'},  {0xBD, '-', '_'},
      {0xBE, '.', '>'},  {0xBF, '/', '?'},  {0xC0, '`', '~'},  {0xDB, '[', '{'},  {0xDC, '\\', '|'},
      {0xDD, ']', '}'},  {0xDE, '\'', '"'}, {0x08, '\b', '\b'}, {0x09, '\t', '\t'}, {0x0D, '\r', '\r'},
      {0x1B, 0x1B, 0x1B}};
  for (const Pair& p : kKeys) {
    if (p.vk == vk) return static_cast<char16_t>(shift ? p.shifted : p.plain);
  }
  return 0;
}

}  // namespace detail

using detail::Current;

void detail::Reinstall(BackendKind kind) {
  // The old back end is destroyed before the new one is made, so its destructor runs first.
  detail::g_backend.reset();
  detail::ResetShared();
  detail::g_kind = kind;
  detail::g_backend = kind == BackendKind::Headless ? detail::MakeHeadlessBackend() : detail::MakeSdlBackend();
}

void SelectBackend(BackendKind kind) {
  // Does nothing when the requested kind already exists, so its state survives.
  if (detail::g_backend && detail::g_kind == kind) return;
  detail::Reinstall(kind);
}

BackendKind CurrentBackend() {
  // Forces creation so that the reported kind reflects the environment choice.
  Current();
  return detail::g_kind;
}

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
  return Current().ShowMessageBox(text, caption, kind);
}

uint32_t TickCountMs() { return Current().TickCountMs(); }
uint64_t HighResCounter() { return Current().HighResCounter(); }
uint64_t HighResFrequency() { return Current().HighResFrequency(); }
std::string DisplayDescription() { return Current().DisplayDescription(); }

CreateResult CreateWindow(const std::string& caption, int width, int height) {
  if (width <= 0 || height <= 0) return CreateResult::NoWindow;
  return Current().CreateWindow(caption, width, height);
}
void DestroyWindow() { Current().DestroyWindow(); }
bool HasWindow() { return Current().HasWindow(); }
void SetCaption(const std::string& caption) { Current().SetCaption(caption); }
void ShowWindow() { Current().ShowWindow(); }
void MinimizeWindow() { Current().MinimizeWindow(); }
void RestoreWindow() { Current().RestoreWindow(); }
void MoveWindow(int left, int top) { Current().MoveWindow(left, top); }
bool SetFullScreen(bool on) { return Current().SetFullScreen(on); }
bool IsFullScreen() { return Current().IsFullScreen(); }
void GetScreenSize(int& width, int& height) { Current().GetScreenSize(width, height); }
int ScreenBitsPerPixel() { return Current().ScreenBitsPerPixel(); }

bool ResizeWindow(int width, int height) {
  // Sizes must be from 1 to 32767.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return false;
  return Current().ResizeWindow(width, height);
}

// The rectangle is clamped to the window first. In a 640x480 window, (-5,0)-(700,10) becomes
// (0,0)-(639,10).
void Present(const uint8_t* bits, int stride, int left, int top, int right, int bottom) {
  detail::Backend& b = Current();
  if (!bits || !b.HasWindow()) return;
  int w = 0, h = 0;
  b.GetWindowSize(w, h);
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > w - 1) right = w - 1;
  if (bottom > h - 1) bottom = h - 1;
  if (left > right || top > bottom) return;
  b.Present(bits, stride, left, top, right, bottom);
}

// Posts a full-window Expose with x2 and y2 set to the window's width and height; at most one is
// pending at a time.
void InvalidateWindow() {
  if (!Current().HasWindow()) return;
  for (const Event& e : detail::g_posted) {
    if (e.type == EventType::Expose) return;  // one pending repaint is enough
  }
  int w = 0, h = 0;
  Current().GetWindowSize(w, h);
  Event e;
  e.type = EventType::Expose;
  e.x2 = w;
  e.y2 = h;
  detail::g_posted.push_back(e);
}

// Back-end events come first and pass through the double-click rule. Posted Quit and Expose events
// come only when the back end has none, and skip that rule.
bool PollEvent(Event& out) {
  detail::Backend& b = Current();
  if (b.PollEvent(out)) {
    detail::ApplyDoubleClickRule(out);
    return true;
  }
  if (!detail::g_posted.empty()) {
    out = detail::g_posted.front();
    detail::g_posted.pop_front();
    return true;
  }
  return false;
}

void WaitEvent(int timeoutMs) {
  // With posted events waiting, returns at once so the next poll delivers them; for the headless
  // back end, the clock does not move.
  if (!detail::g_posted.empty()) return;
  Current().WaitEvent(timeoutMs);
}

void PostQuit(int code) {
  // Unlike Expose, every quit request is queued, including duplicates.
  Event e;
  e.type = EventType::Quit;
  e.code = code;
  detail::g_posted.push_back(e);
}

bool IsNumLockOn() { return Current().IsNumLockOn(); }
bool IsCapsLockOn() { return Current().IsCapsLockOn(); }
bool IsShiftDown() { return Current().IsShiftDown(); }
char16_t KeyToChar(uint32_t virtualKey, uint32_t scanCode, bool shift, bool capsLock) {
  return Current().KeyToChar(virtualKey, scanCode, shift, capsLock);
}

void GetMousePos(int& x, int& y) { Current().GetMousePos(x, y); }
void SetMousePos(int x, int y) { Current().SetMousePos(x, y); }

// Valid shapes run from -1 to kCursorShapeCount - 1. The shape is remembered only when the back
// end accepts it.
bool SetCursorShape(int shape) {
  if (shape < -1 || shape >= kCursorShapeCount) return false;
  if (!Current().SetCursorShape(shape)) return false;
  detail::g_cursorShape = shape;
  return true;
}

int GetCursorShape() { return detail::g_cursorShape; }

// The cursor is visible while the counter is at least 0. Starting at 0, one hide gives -1 (hidden)
// and a later show gives 0 (visible again).
int ShowCursor(bool show) {
  detail::g_cursorCounter += show ? 1 : -1;
  Current().SetCursorVisible(detail::g_cursorCounter >= 0);
  return detail::g_cursorCounter;
}

void ConfineCursor(bool on) { Current().ConfineCursor(on); }

// Back ends hold clipboard text as UTF-8, while callers use CP1252; characters with no CP1252 form
// come back as '?'.
bool GetClipboardText(std::string& out) {
  std::string utf8;
  if (!Current().GetClipboardText(utf8)) return false;
  out = detail::Utf8ToCp1252(utf8);
  return true;
}

bool SetClipboardText(const std::string& text) { return Current().SetClipboardText(detail::Cp1252ToUtf8(text)); }

}  // namespace platform
