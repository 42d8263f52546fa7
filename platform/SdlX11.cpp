// The X11 connection under an SDL window, kept apart: Xlib's macros (None,
// Expose, Bool...) would clash with the names of the rest of the back end.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/SdlX11.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace platform::detail {

namespace {

std::atomic<bool> xLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
int OnXConnectionLost(Display*) {
  xLost = true;
  static const char kMessage[] = "The connection to the X server was lost; the game ends.\n";
  if (write(2, kMessage, sizeof kMessage - 1) < 0) {
  }
  // Xlib ends the process when this returns.
  return 0;
}
#endif

}  // namespace

void WatchXConnection() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XSetIOErrorHandler(OnXConnectionLost);
  // A server that dies between Xlib's wait and its write would end the game
  // by a broken pipe, without the message or the failure status; ignored, the
  // write fails and the handler above runs as it does for a read.
  signal(SIGPIPE, SIG_IGN);
#endif
}

bool XConnectionLost() { return xLost; }

bool FindXConnection(SDL_Window* window, void*& display, int& fd) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    display = info.info.x11.display;
    fd = ConnectionNumber(info.info.x11.display);
    return true;
  }
#else
  (void)window;
#endif
  display = nullptr;
  fd = -1;
  return false;
}

int XQueuedEvents(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The count Xlib has already read off the connection; no request, no call.
  return display ? QLength(static_cast<Display*>(display)) : 0;
#else
  (void)display;
  return 0;
#endif
}

bool XWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    XWindowAttributes a;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) {
      width = a.width;
      height = a.height;
      return true;
    }
  }
#else
  (void)window;
#endif
  (void)width;
  (void)height;
  return false;
}

}  // namespace platform::detail
