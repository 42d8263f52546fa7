// Runs the real program under Xvfb, finds its window, asks it to close as the
// window manager's close button would, and checks that it ends cleanly.
#include "XSession.h"

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

TEST_F(EndToEnd, WindowShowsTheBackgroundWithACursorFollowingTheMouseAndClosesCleanly) {
  // A returning player: the main menu stands on top. On a first start the
  // new-user screen opens over it as a pop-up and dims everything behind it.
  ASSERT_TRUE(home.AddPlayer("Ann"));
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(attrs.width, 800);
  EXPECT_EQ(attrs.height, 600);

  // The background picture of the sample data shows once the first frames
  // are drawn, here right of the menu's title, jewels and buttons.
  const bool showsBackground = Eventually([&] { return ShowsBackdropAtTheSide(); });
  EXPECT_TRUE(showsBackground) << "the window does not show the background picture";

  // Our own cursor follows the mouse: drawn where the pointer is, and the
  // background is back where it was.
  ASSERT_TRUE(MoveTo(120, 150));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 120, 150, 32, 32) > 20;
  })) << "no cursor at the first pointer position";
  ASSERT_TRUE(MoveTo(640, 160));
  EXPECT_TRUE(Eventually([&] {
    Screenshot shot(x, w);
    return shot.Ok() && shot.Differing(background, 640, 160, 32, 32) > 20 &&
           shot.Differing(background, 110, 140, 60, 60) == 0;
  })) << "no cursor at the second pointer position, or the cursor left a trace "
         "behind";
  EXPECT_NE(SystemCursorHidden(x), 0) << "the system cursor shows over the window";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
}

// The X server going away ends the program on its own, at once, with a
// failure status: it neither waits on the dead connection nor spins.
TEST_F(EndToEnd, TheProgramEndsWhenItsXServerGoesAway) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  EndDisplay();
  const int status = WaitFor(game, std::chrono::seconds(20));
  ASSERT_NE(status, -1) << "the program still runs without its X server";
  game = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
