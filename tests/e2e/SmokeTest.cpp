// Runs the real program under Xvfb, finds its window, asks it to close as the
// window manager's close button would, and checks that it ends cleanly.
#include "XSession.h"

namespace {

using namespace e2e;

TEST(EndToEnd, WindowShowsTheBackgroundWithACursorFollowingTheMouseAndClosesCleanly) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb cannot start here";
  Display* x = XOpenDisplay(display.Name().c_str());
  if (!x) GTEST_SKIP() << "cannot connect to Xvfb";

  DataHome home;
  ASSERT_TRUE(home.Ok());
  const pid_t game = StartGame(display.Name(), home);
  ASSERT_GT(game, 0);

  XWindowAttributes attrs{};
  const Window w = WaitForGameWindow(x, game, attrs);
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


  const int status = CloseGame(x, w, game);
  XCloseDisplay(x);
  ASSERT_NE(status, -1) << "the program did not end after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
