// Runs the real program under Xvfb, finds its window, asks it to close as the
// window manager's close button would, and checks that it ends cleanly.
// gtest before Xlib: Xlib's macros (None, Bool...) would break gtest's names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include "VirtualDisplay.h"
#ifdef LD_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
// clang-format on
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using xvfb::Clock;
using xvfb::FindWindowNamed;
using xvfb::OnPath;
using xvfb::Stop;
using xvfb::VirtualDisplay;
using xvfb::WaitFor;

// Polls until the check holds: a loaded machine (sanitizers, parallel tests)
// may take a while to draw the next frames.
template <typename Check>
bool Eventually(Check check, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The sample background: an 800x600 24-bit TGA with rows top-down, blue, green, red.
std::vector<uint8_t> ReadBackground() {
  std::ifstream in(std::string(LD_DATA_DIR) + "/800x600/Data0.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr size_t kHeader = 18;
  if (bytes.size() < kHeader + 800u * 600u * 3u) return {};
  return std::vector<uint8_t>(bytes.begin() + kHeader, bytes.begin() + kHeader + 800 * 600 * 3);
}

// A picture of the window's client area.
class Screenshot {
 public:
  Screenshot(Display* d, Window w) : image_(XGetImage(d, w, 0, 0, 800, 600, AllPlanes, ZPixmap)) {}
  ~Screenshot() {
    if (image_) XDestroyImage(image_);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
  bool Ok() const { return image_ != nullptr; }
  // 1 when the pixel equals the background's.
  int Matches(const std::vector<uint8_t>& bg, int px, int py) const {
    const unsigned long p = XGetPixel(image_, px, py);
    const uint8_t* b = &bg[(static_cast<size_t>(py) * 800 + static_cast<size_t>(px)) * 3];
    return ((p >> 16) & 255) == b[2] && ((p >> 8) & 255) == b[1] && (p & 255) == b[0] ? 1 : 0;
  }
  // Pixels of the block that differ from the background.
  int Differing(const std::vector<uint8_t>& bg, int left, int top, int w, int h) const {
    int n = 0;
    for (int py = top; py < top + h; ++py)
      for (int px = left; px < left + w; ++px) n += 1 - Matches(bg, px, py);
    return n;
  }

 private:
  XImage* image_;
};

// 1 when the system cursor shows no pixel, 0 when it does, -1 when unknown.
int SystemCursorHidden(Display* d) {
#ifdef LD_HAVE_XFIXES
  int event = 0, error = 0;
  if (!XFixesQueryExtension(d, &event, &error)) return -1;
  XFixesCursorImage* cursor = XFixesGetCursorImage(d);
  if (!cursor) return -1;
  int hidden = 1;
  for (int i = 0; i < cursor->width * cursor->height; ++i)
    if ((cursor->pixels[i] >> 24) & 255) hidden = 0;
  XFree(cursor);
  return hidden;
#else
  (void)d;
  return -1;
#endif
}

// Moves the pointer to a point of the window with xdotool, or through Xlib
// when xdotool is not installed.
bool MovePointer(const std::string& display, Display* d, Window w, int px, int py) {
  if (OnPath("xdotool")) {
    const std::string cmd = "DISPLAY=" + display + " xdotool mousemove --window " + std::to_string(w) + " " +
                            std::to_string(px) + " " + std::to_string(py);
    return std::system(cmd.c_str()) == 0;
  }
  XWarpPointer(d, 0, w, 0, 0, 0, 0, px, py);
  XFlush(d);
  return true;
}

TEST(EndToEnd, WindowShowsTheBackgroundWithACursorFollowingTheMouseAndClosesCleanly) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb cannot start here";
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) GTEST_SKIP() << "cannot connect to Xvfb";

  mkdir(LD_DATA_DIR, 0755);
  const pid_t game = fork();
  if (game == 0) {
    if (chdir(LD_DATA_DIR) != 0) _exit(126);
    setenv("DISPLAY", display.Name().c_str(), 1);
    unsetenv("LD_HEADLESS");
    // The X, GL and D-Bus client libraries keep a few allocations to the
    // end; leaks of our own code are the unit tests' business.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(LD_GAME_PATH, LD_GAME_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(game, 0);

  Window w = 0;
  XWindowAttributes attrs{};
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < until) {
    w = FindWindowNamed(x, DefaultRootWindow(x), "LanternDusk");
    if (w && XGetWindowAttributes(x, w, &attrs) && attrs.map_state == IsViewable) break;
    w = 0;
    if (WaitFor(game, std::chrono::seconds(0)) != -1) break;  // ended early
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!w) {
    Stop(game);
    XCloseDisplay(x);
    FAIL() << "no viewable window captioned LanternDusk appeared";
  }
  EXPECT_EQ(attrs.width, 800);
  EXPECT_EQ(attrs.height, 600);

  // The background picture of the sample data shows once the first frames are drawn.
  const std::vector<uint8_t> background = ReadBackground();
  ASSERT_EQ(background.size(), 800u * 600u * 3u) << "the sample background picture is missing";
  const bool showsBackground = Eventually([&] {
    Screenshot shot(x, w);
    if (!shot.Ok()) return false;
    int same = 0, samples = 0;
    for (int py = 0; py < 600; py += 37) {
      for (int px = 400; px < 800; px += 41, ++samples) same += shot.Matches(background, px, py);
    }
    return same >= samples * 9 / 10;
  });
  EXPECT_TRUE(showsBackground) << "the window does not show the background picture";

  // Our own cursor follows the mouse: drawn where the pointer is, and the
  // background is back where it was.
  ASSERT_TRUE(MovePointer(display.Name(), x, w, 120, 150));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 120, 150, 32, 32) > 20;
  })) << "no cursor at the first pointer position";
  ASSERT_TRUE(MovePointer(display.Name(), x, w, 300, 260));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 300, 260, 32, 32) > 20 &&
           shot.Differing(background, 110, 140, 60, 60) == 0;
  })) << "no cursor at the second pointer position, or the cursor left a trace behind";
  EXPECT_NE(SystemCursorHidden(x), 0) << "the system cursor shows over the window";


  // The close request a window manager sends for the close button.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &ev);
  XFlush(x);

  const int status = WaitFor(game, std::chrono::seconds(60));
  if (status == -1) Stop(game);
  XCloseDisplay(x);
  ASSERT_NE(status, -1) << "the program did not end after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
