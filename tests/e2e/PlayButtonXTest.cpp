// From the main menu into a game under a real X server: after the name is
// typed with real X keys, the pointer over the main menu's play button lights
// it, and a click leads on from the menu to the choice of game.
#include "XSession.h"

namespace {

using namespace e2e;

// The main menu's play button in the sample screens.
constexpr Block kPlay{300, 232, 200, 32};
constexpr int kRestX = 700, kRestY = 560;

TEST(EndToEnd, ThePlayButtonLightsUnderThePointerAndLeadsOn) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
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
  const std::vector<uint8_t> background = ReadBackground();
  ASSERT_EQ(background.size(), 800u * 600u * 3u) << "the sample background picture is missing";
  auto pixels = [&](const Block& b) {
    Screenshot shot(x, w);
    return shot.Ok() ? shot.Pixels(b.left, b.top, b.width, b.height) : std::vector<unsigned long>();
  };
  auto differs = [&](const Block& b) {
    Screenshot shot(x, w);
    return shot.Ok() ? shot.Differing(background, b.left, b.top, b.width, b.height) : 0;
  };
  // The block holds still for a moment and differs from the background.
  auto settled = [&](const Block& b, std::vector<unsigned long>& out) {
    return Eventually(
        [&] {
          const std::vector<unsigned long> first = pixels(b);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          out = pixels(b);
          return !out.empty() && out == first && differs(b) > 20;
        },
        std::chrono::seconds(60));
  };

  ASSERT_TRUE(MovePointer(display.Name(), x, w, kRestX, kRestY));
  Xdotool(display.Name(), "windowfocus --sync " + std::to_string(w));
  // The new-user screen takes the name; Enter makes the player.
  ASSERT_TRUE(Eventually([&] { return differs(Block{200, 150, 200, 20}) > 20; }, std::chrono::seconds(60)))
      << "the new-user screen did not come up";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(Xdotool(display.Name(), "type --delay 60 Aina"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(Xdotool(display.Name(), "key Return"));

  // The main menu's play button at rest, then lit under the pointer.
  std::vector<unsigned long> resting, lit;
  ASSERT_TRUE(settled(kPlay, resting)) << "the main menu's play button did not come up";
  ASSERT_TRUE(MovePointer(display.Name(), x, w, 400, 250));
  EXPECT_TRUE(Eventually([&] {
    lit = pixels(kPlay);
    return !lit.empty() && Changed(lit, resting) > 200;
  })) << "the play button did not light under the pointer";

  // A click leads on: the next screen covers the menu's play button.
  ASSERT_TRUE(Xdotool(display.Name(), "click 1"));
  EXPECT_TRUE(Eventually(
      [&] {
        const std::vector<unsigned long> now = pixels(kPlay);
        return !now.empty() && Changed(now, lit) > 200 && Changed(now, resting) > 200;
      },
      std::chrono::seconds(60)))
      << "the play button did not lead on from the menu";

  const int status = CloseGame(x, w, game);
  XCloseDisplay(x);
  ASSERT_NE(status, -1) << "the program did not end after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
}

}  // namespace
