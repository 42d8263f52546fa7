// The back end of the real game, over SDL2.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/PictureScaler.h"
#include "platform/SdlX11.h"

namespace platform {
namespace detail {

// Windows virtual-key codes of the keys SDL names by scan code. The keypad
// follows Num Lock the way Windows does: with it off the digits are the
// navigation keys.
static uint32_t VirtualKeyOf(const SDL_Keysym& k, bool numLock) {
  const SDL_Keycode code = k.sym;
  // Letters and digits follow the layout, as Windows' virtual keys do.
  if (code >= 'a' && code <= 'z') return static_cast<uint32_t>(code - 'a' + 0x41);
  if (code >= '0' && code <= '9') return static_cast<uint32_t>(code);

  switch (k.scancode) {
    case SDL_SCANCODE_KP_0: return numLock ? 0x60 : 0x2D;
    case SDL_SCANCODE_KP_1: return numLock ? 0x61 : 0x23;
    case SDL_SCANCODE_KP_2: return numLock ? 0x62 : 0x28;
    case SDL_SCANCODE_KP_3: return numLock ? 0x63 : 0x22;
    case SDL_SCANCODE_KP_4: return numLock ? 0x64 : 0x25;
    case SDL_SCANCODE_KP_5: return numLock ? 0x65 : 0x0C;
    case SDL_SCANCODE_KP_6: return numLock ? 0x66 : 0x27;
    case SDL_SCANCODE_KP_7: return numLock ? 0x67 : 0x24;
    case SDL_SCANCODE_KP_8: return numLock ? 0x68 : 0x26;
    case SDL_SCANCODE_KP_9: return numLock ? 0x69 : 0x21;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? 0x6E : 0x2E;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
    case SDL_SCANCODE_KP_PLUS: return 0x6B;
    case SDL_SCANCODE_KP_MINUS: return 0x6D;
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
    case SDL_SCANCODE_KP_ENTER: return 0x0D;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_CLEAR: return 0x0C;
    case SDL_SCANCODE_RETURN: return 0x0D;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return 0x12;
    case SDL_SCANCODE_PAUSE: return 0x13;
    case SDL_SCANCODE_CAPSLOCK: return 0x14;
    case SDL_SCANCODE_ESCAPE: return 0x1B;
    case SDL_SCANCODE_SPACE: return 0x20;
    case SDL_SCANCODE_PAGEUP: return 0x21;
    case SDL_SCANCODE_PAGEDOWN: return 0x22;
    case SDL_SCANCODE_END: return 0x23;
    case SDL_SCANCODE_HOME: return 0x24;
    case SDL_SCANCODE_LEFT: return 0x25;
    case SDL_SCANCODE_UP: return 0x26;
    case SDL_SCANCODE_RIGHT: return 0x27;
    case SDL_SCANCODE_DOWN: return 0x28;
    case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
    case SDL_SCANCODE_INSERT: return 0x2D;
    case SDL_SCANCODE_DELETE: return 0x2E;
    case SDL_SCANCODE_LGUI: return 0x5B;
    case SDL_SCANCODE_RGUI: return 0x5C;
    case SDL_SCANCODE_APPLICATION: return 0x5D;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
    case SDL_SCANCODE_SCROLLLOCK: return 0x91;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
    default: break;
  }
  if (k.scancode >= SDL_SCANCODE_F1 && k.scancode <= SDL_SCANCODE_F12)
    return 0x70 + static_cast<uint32_t>(k.scancode - SDL_SCANCODE_F1);
  if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
    return 0x41 + static_cast<uint32_t>(k.scancode - SDL_SCANCODE_A);
  if (k.scancode >= SDL_SCANCODE_1 && k.scancode <= SDL_SCANCODE_9)
    return 0x31 + static_cast<uint32_t>(k.scancode - SDL_SCANCODE_1);
  if (k.scancode == SDL_SCANCODE_0) return 0x30;
  return 0;
}

uint32_t SdlVirtualKey(int scancode, int keycode, bool numLock) {
  SDL_Keysym k{};
  k.scancode = static_cast<SDL_Scancode>(scancode);
  k.sym = keycode;
  return VirtualKeyOf(k, numLock);
}

bool ScalesPicture(bool fullScreen, int realWidth, int realHeight, int sdlWidth, int sdlHeight, int pictureWidth,
                   int pictureHeight) {
  if (!fullScreen || realWidth <= 0 || realHeight <= 0) return false;
  if (realWidth != sdlWidth || realHeight != sdlHeight) return false;
  return realWidth != pictureWidth || realHeight != pictureHeight;
}

uint32_t SdlVirtualKeyByName(const char* scancodeName, const char* keyName, bool numLock) {
  return SdlVirtualKey(SDL_GetScancodeFromName(scancodeName), SDL_GetKeyFromName(keyName), numLock);
}

namespace {

MouseButton ButtonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::X1;
    case SDL_BUTTON_X2: return MouseButton::X2;
    default: return MouseButton::Left;
  }
}

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override {
    // Ending because the X server went away: the window and SDL stay as they
    // are, since closing them would wait on the dead connection for ever.
    if (XConnectionLost()) return;
    DestroyWindow();
    if (cursor_) SDL_FreeCursor(cursor_);
    if (videoUp_) SDL_Quit();
  }

  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxKind kind) override {
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"}};
    SDL_MessageBoxData data{};
    data.flags = kind == MessageBoxKind::Ok ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
    data.window = window_;
    data.title = caption.c_str();
    // The box is as wide as its longest line and has no wrapping of its own:
    // a folder path in one line would run off the screen.
    const std::string lines = WrapMessageText(text);
    data.message = lines.c_str();
    data.numbuttons = kind == MessageBoxKind::Ok ? 1 : 2;
    data.buttons = kind == MessageBoxKind::Ok ? okButtons : yesNoButtons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
      // No display to show it on: the text still reaches the terminal.
      std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
      return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    }
    if (kind == MessageBoxKind::Ok) return MessageBoxAnswer::Ok;
    return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
  }

  uint32_t TickCountMs() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  uint64_t HighResCounter() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
  }
  uint64_t HighResFrequency() override { return 1000000000ull; }

  std::string DisplayDescription() override {
    if (!VideoUp()) return "no display";
    SDL_DisplayMode mode{};
    char line[256];
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      std::snprintf(line, sizeof line, "%s %dx%d %d bpp %d Hz", driver ? driver : "?", mode.w, mode.h,
                    SDL_BITSPERPIXEL(mode.format), mode.refresh_rate);
    } else {
      std::snprintf(line, sizeof line, "%s", driver ? driver : "?");
    }
    return line;
  }

  CreateResult CreateWindow(const std::string& caption, int w, int h) override {
    if (window_) return CreateResult::NoWindow;
    if (!VideoUp()) return CreateResult::NoVideo;
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_HIDDEN);
    if (!window_) {
      std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
      return CreateResult::NoWindow;
    }
    width_ = w;
    height_ = h;
    // The picture goes onto the window's own surface, so a frame uploads and
    // presents only the rectangles that changed: unscaled in a window, scaled
    // rectangle by rectangle in full screen.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    } else {
      std::fprintf(stderr, "SDL window surface: %s\n", SDL_GetError());
      DestroyWindow();
      return CreateResult::NoWindow;
    }
    if (FindXConnection(window_, xDisplay_, xFd_)) {
      WatchXConnection();
    } else {
      xDisplay_ = nullptr;
      xFd_ = -1;
    }
    SDL_StartTextInput();
    return CreateResult::Ok;
  }

  void DestroyWindow() override {
    if (window_) SDL_DestroyWindow(window_);
    scaling_ = false;
    scaler_.SetGeometry(0, 0, Box{});
    window_ = nullptr;
    xDisplay_ = nullptr;
    xFd_ = -1;
    fullScreen_ = false;
    pending_.clear();
  }
  bool HasWindow() override { return window_ != nullptr; }
  void SetCaption(const std::string& caption) override {
    if (window_) SDL_SetWindowTitle(window_, caption.c_str());
  }
  void ShowWindow() override {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
  }
  void MinimizeWindow() override {
    if (window_) SDL_MinimizeWindow(window_);
  }
  void RestoreWindow() override {
    if (window_) SDL_RestoreWindow(window_);
  }
  void MoveWindow(int left, int top) override {
    if (!window_ || fullScreen_) return;
    int borderTop = 0, borderLeft = 0;
    SDL_GetWindowBordersSize(window_, &borderTop, &borderLeft, nullptr, nullptr);
    SDL_SetWindowPosition(window_, left + borderLeft, top + borderTop);
  }
  bool ResizeWindow(int w, int h) override {
    if (!window_ || w <= 0 || h <= 0) return false;
    width_ = w;
    height_ = h;
    // Windowed, the window's surface follows its size (taken afresh at the next present).
    if (!fullScreen_) SDL_SetWindowSize(window_, w, h);
    // Scaled full screen: a picture of the new size, black until presented.
    FollowWindowSize();
    return true;
  }
  int ScreenBitsPerPixel() override {
    SDL_DisplayMode mode{};
    if (!VideoUp() || SDL_GetDesktopDisplayMode(window_ ? SDL_GetWindowDisplayIndex(window_) : 0, &mode) != 0)
      return 0;
    // Bytes, not bits: a 32-bit desktop reports 24 colour bits in 4 bytes.
    return static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
  }
  bool SetFullScreen(bool on) override {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      std::fprintf(stderr, "SDL_SetWindowFullscreen: %s\n", SDL_GetError());
      return fullScreen_;
    }
    fullScreen_ = on;
    if (!on) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    FollowWindowSize();
    // The caller presents the whole picture again.
    return fullScreen_;
  }
  bool IsFullScreen() override { return fullScreen_; }
  void GetScreenSize(int& w, int& h) override {
    SDL_DisplayMode mode{};
    if (VideoUp() && SDL_GetDesktopDisplayMode(window_ ? SDL_GetWindowDisplayIndex(window_) : 0, &mode) == 0) {
      w = mode.w;
      h = mode.h;
    } else {
      w = h = 0;
    }
  }
  void GetWindowSize(int& w, int& h) override {
    w = window_ ? width_ : 0;
    h = window_ ? height_ : 0;
  }
  void Present(const uint8_t* bits, int stride, int left, int top, int right, int bottom) override {
    if (!window_) return;
    if (scaling_) {
      PresentScaled(bits, stride, left, top, right, bottom);
      return;
    }
    const uint8_t* from = bits + static_cast<size_t>(top) * stride + static_cast<size_t>(left) * 3;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    right = std::min(right, surface->w - 1);
    bottom = std::min(bottom, surface->h - 1);
    if (right < left || bottom < top) return;
    SDL_Rect r{left, top, right - left + 1, bottom - top + 1};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(top) * surface->pitch +
                  static_cast<size_t>(left) * surface->format->BytesPerPixel;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
      // The usual X11 surface: blue, green, red and a spare byte per pixel.
      for (int y = 0; y < r.h; ++y) {
        const uint8_t* s = from + static_cast<size_t>(y) * stride;
        uint32_t* d = reinterpret_cast<uint32_t*>(to + static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < r.w; ++x) {
          d[x] = 0xFF000000u | uint32_t(s[3 * x + 2]) << 16 | uint32_t(s[3 * x + 1]) << 8 | s[3 * x];
        }
      }
    } else {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_BGR24, from, stride, surface->format->format, to, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }

  bool PollEvent(Event& out) override {
    if (!window_ && !videoUp_) return false;
    for (;;) {
      if (!pending_.empty()) {
        out = pending_.front();
        pending_.pop_front();
        return true;
      }
      // A wait that has just looked at the system's queue and found it empty
      // makes a second look right after it needless.
      if (waitFoundNothing_) {
        waitFoundNothing_ = false;
        return false;
      }
      SDL_Event e;
      quietWaits_ = 0;
      if (SDL_PollEvent(&e) == 0) return false;
      Translate(e);
    }
  }

  void WaitEvent(int timeoutMs) override {
    if (!pending_.empty()) return;
    if (!videoUp_) {
      SDL_Delay(static_cast<Uint32>(timeoutMs > 0 ? timeoutMs : 0));
      return;
    }
    // Idle, the wait runs a thousand times a second: mostly it only watches the
    // X connection (whose events the next poll takes in), and every 30th time
    // lets SDL look at everything else.
    if (xFd_ >= 0 && quietWaits_ < kQuietWaits) {
      if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XQueuedEvents(xDisplay_) > 0) return;
      pollfd p{xFd_, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) == 0) {
        waitFoundNothing_ = true;
        ++quietWaits_;
      }
      return;
    }
    quietWaits_ = 0;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs) != 0) {
      Translate(e);
    } else {
      waitFoundNothing_ = true;
    }
  }

  bool IsNumLockOn() override { return (SDL_GetModState() & KMOD_NUM) != 0; }
  bool IsCapsLockOn() override { return (SDL_GetModState() & KMOD_CAPS) != 0; }
  bool IsShiftDown() override { return (SDL_GetModState() & KMOD_SHIFT) != 0; }

  char16_t KeyToChar(uint32_t vk, uint32_t scanCode, bool shift, bool capsLock) override {
    if (!videoUp_ || scanCode == 0 || scanCode >= SDL_NUM_SCANCODES) return UsLayoutChar(vk, shift, capsLock);
    const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode));
    if (code >= 'a' && code <= 'z') {
      return static_cast<char16_t>(shift != capsLock ? code - 0x20 : code);
    }
    if (code >= 0x20 && code < 0x7F) {
      // SDL tells only the unshifted symbol; the shifted one is taken from a
      // US keyboard.
      if (!shift) return static_cast<char16_t>(code);
      return UsLayoutChar(vk, shift, capsLock);
    }
    if (code >= 0xA0 && code < 0xD800) return static_cast<char16_t>(code);
    return UsLayoutChar(vk, shift, capsLock);
  }

  void GetMousePos(int& x, int& y) override {
    x = y = 0;
    if (!window_) return;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    if (SDL_GetMouseFocus() == window_) {
      // Over the window the event-fed state is exact; the global one may be a
      // cached value that pointer warps and synthetic input never refresh.
      SDL_GetMouseState(&gx, &gy);
    } else {
      SDL_GetGlobalMouseState(&gx, &gy);
      SDL_GetWindowPosition(window_, &wx, &wy);
    }
    x = gx - wx;
    y = gy - wy;
    ToPicture(x, y);
  }
  void SetMousePos(int x, int y) override {
    if (!window_) return;
    int wx = x, wy = y;
    if (scaling_) scaler_.ToTarget(x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }
  void SetCursorVisible(bool visible) override {
    if (VideoUp()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
  void ConfineCursor(bool on) override {
    if (window_) SDL_SetWindowMouseGrab(window_, on ? SDL_TRUE : SDL_FALSE);
  }
  bool SetCursorShape(int shape) override {
    if (!VideoUp()) return false;
    // The program's cursor numbers, in the order of platform::CursorShape.
    static constexpr SDL_SystemCursor kShapes[kCursorShapeCount] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_WAIT,   SDL_SYSTEM_CURSOR_CROSSHAIR,
        SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL,  SDL_SYSTEM_CURSOR_NO,     SDL_SYSTEM_CURSOR_HAND,
    };
    if (shape < 0) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      if (cursor_) SDL_FreeCursor(cursor_);
      cursor_ = nullptr;
      return true;
    }
    SDL_Cursor* made = SDL_CreateSystemCursor(kShapes[shape]);
    if (!made) return false;
    SDL_SetCursor(made);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = made;
    return true;
  }

  bool GetClipboardText(std::string& out) override {
    if (!VideoUp()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    out = text;
    SDL_free(text);
    return true;
  }
  bool SetClipboardText(const std::string& text) override {
    return VideoUp() && SDL_SetClipboardText(text.c_str()) == 0;
  }

 private:
  bool VideoUp() {
    if (videoUp_) return true;
    if (triedVideo_) return false;
    triedVideo_ = true;
    // The close button reaches the game as a close request, never as a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The system's own window surface, whose rectangles are presented one by
    // one, rather than a texture that is drawn whole at every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Losing the focus in full screen minimises the window, as the game expects.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
      return false;
    }
    // Where no real display answers, SDL falls back to a driver that shows
    // nothing; unless the user asked for it, the game would run on unseen.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if ((!named || !*named) && ShowsNothing(SDL_GetCurrentVideoDriver())) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      std::fprintf(stderr, "LanternDusk: no display could be reached (%s, %s); the game needs one to show its window.\n",
                   EnvironmentValue("DISPLAY").c_str(), EnvironmentValue("WAYLAND_DISPLAY").c_str());
      return false;
    }
    videoUp_ = true;
    return true;
  }

  static bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  }

  // NAME="value", or that it is not set.
  static std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return std::string(name) + (value ? "=\"" + std::string(value) + "\"" : " not set");
  }

  // Scales the picture only while the window really is bigger than it; a
  // window manager that resizes later brings a size event, which comes here again.
  void FollowWindowSize() {
    if (!window_) return;
    int sdlW = 0, sdlH = 0;
    SDL_GetWindowSize(window_, &sdlW, &sdlH);
    int realW = sdlW, realH = sdlH;
    XWindowSize(window_, realW, realH);
    const bool scales = ScalesPicture(fullScreen_, realW, realH, sdlW, sdlH, width_, height_);
    const Box placed = scales ? FitPicture(width_, height_, sdlW, sdlH) : Box{};
    if (scales == scaling_ && (!scales || (placed == scaler_.Placed() && scaledW_ == width_ && scaledH_ == height_)))
      return;
    scaling_ = scales;
    scaledW_ = width_;
    scaledH_ = height_;
    scaler_.SetGeometry(width_, height_, placed);
    // The border around the picture is black, and so is the picture until presented.
    clearSurface_ = scales;
  }

  // Scaled full screen: only the target pixels the rectangle reaches are
  // scaled into the window's surface and sent.
  void PresentScaled(const uint8_t* bits, int stride, int left, int top, int right, int bottom) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const Box& placed = scaler_.Placed();
    if (placed.x + placed.w > surface->w || placed.y + placed.h > surface->h) return;
    const bool direct =
        surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (clearSurface_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Box done;
    if (direct) {
      done = scaler_.Scale(bits, stride, left, top, right, bottom, static_cast<uint8_t*>(surface->pixels),
                           surface->pitch);
    } else {
      // Another pixel layout: scaled into a surface-sized buffer, then converted.
      scratch_.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
      done = scaler_.Scale(bits, stride, left, top, right, bottom, reinterpret_cast<uint8_t*>(scratch_.data()),
                           surface->w * 4);
      if (done.w > 0 && done.h > 0) {
        const size_t at = static_cast<size_t>(done.y) * static_cast<size_t>(surface->w) + static_cast<size_t>(done.x);
        uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(done.y) * surface->pitch +
                      static_cast<size_t>(done.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(done.w, done.h, SDL_PIXELFORMAT_ARGB8888, scratch_.data() + at, surface->w * 4,
                          surface->format->format, to, surface->pitch);
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (clearSurface_ || sendBorders_) {
      clearSurface_ = sendBorders_ = false;
      SDL_UpdateWindowSurface(window_);
      return;
    }
    if (done.w <= 0 || done.h <= 0) return;
    const SDL_Rect r{done.x, done.y, done.w, done.h};
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }

  // A point of the window as a point of the picture, and back.
  void ToPicture(int& x, int& y) const {
    if (scaling_) scaler_.ToPicture(x, y, x, y);
  }

  void Push(const Event& e) { pending_.push_back(e); }

  void PushChar(char16_t c) {
    Event e;
    e.type = EventType::Char;
    e.character = c;
    Push(e);
  }

  void Translate(const SDL_Event& e) {
    Event out;
    switch (e.type) {
      case SDL_QUIT:
        out.type = EventType::CloseRequest;
        Push(out);
        break;
      case SDL_WINDOWEVENT:
        if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: out.type = EventType::CloseRequest; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = EventType::Activate; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: out.type = EventType::Deactivate; break;
          case SDL_WINDOWEVENT_MINIMIZED: out.type = EventType::Minimize; break;
          case SDL_WINDOWEVENT_RESTORED: out.type = EventType::Restore; break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            FollowWindowSize();
            [[fallthrough]];
          case SDL_WINDOWEVENT_EXPOSED:
            // The game repaints its picture; the black border goes with it.
            sendBorders_ = scaling_;
            out.type = EventType::Expose;
            out.x2 = width_;
            out.y2 = height_;
            break;
          default: return;
        }
        Push(out);
        break;
      case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        ToPicture(out.x, out.y);
        Push(out);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        out.x = e.button.x;
        out.y = e.button.y;
        ToPicture(out.x, out.y);
        out.button = ButtonOf(e.button.button);
        Push(out);
        break;
      case SDL_MOUSEWHEEL: {
        out.type = EventType::MouseWheel;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        out.x = mx;
        out.y = my;
        ToPicture(out.x, out.y);
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        out.wheel = notches * 120;
        if (out.wheel != 0) Push(out);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.key = VirtualKeyOf(e.key.keysym, (e.key.keysym.mod & KMOD_NUM) != 0);
        out.scanCode = static_cast<uint32_t>(e.key.keysym.scancode);
        out.repeat = e.key.repeat != 0;
        if (out.key == 0) break;
        Push(out);
        // Keys that type a control character, as Windows' character messages do.
        if (out.type == EventType::KeyDown &&
            (out.key == 0x08 || out.key == 0x09 || out.key == 0x0D || out.key == 0x1B)) {
          PushChar(static_cast<char16_t>(out.key));
        }
        break;
      }
      case SDL_TEXTINPUT: {
        // UTF-8 to UTF-16 code units.
        const size_t size = strnlen(e.text.text, sizeof e.text.text);
        size_t i = 0;
        while (i < size) {
          int32_t cp = NextCodePoint(e.text.text, size, i);
          if (cp < 0) continue;
          if (cp >= 0x10000) {
            cp -= 0x10000;
            PushChar(static_cast<char16_t>(0xD800 + (cp >> 10)));
            PushChar(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
          } else {
            PushChar(static_cast<char16_t>(cp));
          }
        }
        break;
      }
      default: break;
    }
  }

  bool videoUp_ = false;
  bool triedVideo_ = false;
  SDL_Window* window_ = nullptr;
  // Full screen with the picture scaled (the window really is bigger than it).
  bool scaling_ = false;
  bool clearSurface_ = false;
  bool sendBorders_ = false;  // the border too at the next present, after an expose
  int scaledW_ = 0, scaledH_ = 0;  // the picture size the scaler was set for
  PictureScaler scaler_;
  std::vector<uint32_t> scratch_;
  int width_ = 0, height_ = 0;
  bool fullScreen_ = false;
  SDL_Cursor* cursor_ = nullptr;
  std::deque<Event> pending_;
  bool waitFoundNothing_ = false;
  // The window's X connection, when SDL runs over X11.
  void* xDisplay_ = nullptr;
  int xFd_ = -1;
  int quietWaits_ = 0;  // waits on the connection alone since SDL last looked
  static constexpr int kQuietWaits = 30;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace detail
}  // namespace platform
