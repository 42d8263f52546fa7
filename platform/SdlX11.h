#pragma once
// The X11 connection under an SDL window, for waiting on its socket directly.
struct SDL_Window;

namespace platform::detail {

// The window's X display and the file descriptor of its connection; false
// (null and -1) when SDL does not run over X11.
bool FindXConnection(SDL_Window* window, void*& display, int& fd);
// Events Xlib has read from the connection but nobody has taken yet.
int XQueuedEvents(void* display);
// The window's size as the X server has it (SDL's own idea may differ);
// false when SDL does not run over X11.
bool XWindowSize(SDL_Window* window, int& width, int& height);
// Watches the X connection: when the server goes away Xlib ends the process,
// and on that way out nothing may touch the dead connection, since a window
// destroyed over it waits for a reply that never comes.
void WatchXConnection();
bool XConnectionLost();

}  // namespace platform::detail
