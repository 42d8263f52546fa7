// The first start under a real X server: the program shows the new-user
// screen, real X key events (xdotool, through the XTEST extension) type a
// name into it, Enter creates the player and the main menu takes the screen;
// the player is in the profile file after the close.
#include "XSession.h"

namespace {

using namespace e2e;

// Blocks of the sample new-user screen: its title (drawn at once, never faded)
// and the OK button (dimmed while disabled, shown fully once a name is typed),
// and a point away from every control for the pointer to rest.
constexpr Block kTitle{200, 150, 200, 20};
constexpr Block kOk{280, 320, 80, 24};
constexpr int kRestX = 700, kRestY = 560;

TEST(EndToEnd, ANameTypedWithRealKeysCreatesThePlayerAndTheMainMenuFollows) {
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
  // A block that shows something other than the background and stays so.
  auto settled = [&](const Block& b, std::vector<unsigned long>& out) {
    return Eventually(
        [&] {
          const std::vector<unsigned long> first = pixels(b);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          out = pixels(b);
          Screenshot shot(x, w);
          return !out.empty() && out == first && shot.Ok() &&
                 shot.Differing(background, b.left, b.top, b.width, b.height) > 20;
        },
        std::chrono::seconds(60));
  };

  // The keyboard goes to the window under the pointer; the pointer rests away from the controls.
  ASSERT_TRUE(MovePointer(display.Name(), x, w, kRestX, kRestY));
  Xdotool(display.Name(), "windowfocus --sync " + std::to_string(w));

  std::vector<unsigned long> title, disabledOk;
  ASSERT_TRUE(settled(kTitle, title)) << "the new-user screen did not come up";
  ASSERT_TRUE(settled(kOk, disabledOk)) << "the new-user screen's OK button did not come up";

  // Typing goes to the name field at once; the name enables OK.
  ASSERT_TRUE(Xdotool(display.Name(), "type --delay 60 Aina"));
  std::vector<unsigned long> enabledOk;
  EXPECT_TRUE(Eventually([&] {
    enabledOk = pixels(kOk);
    return !enabledOk.empty() && Changed(enabledOk, disabledOk) > 20;
  })) << "the typed name did not enable OK";

  // Enter creates the player and the new-user screen gives way to the main menu.
  ASSERT_TRUE(Xdotool(display.Name(), "key Return"));
  EXPECT_TRUE(Eventually([&] {
    const std::vector<unsigned long> now = pixels(kTitle);
    return !now.empty() && Changed(now, title) > 20;
  })) << "Enter did not close the new-user screen";

  const int status = CloseGame(x, w, game);
  XCloseDisplay(x);
  ASSERT_NE(status, -1) << "the program did not end after the close request";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Aina"));
  EXPECT_EQ(saved.GetOptionsState()->fullScreen, 0);
}

}  // namespace
