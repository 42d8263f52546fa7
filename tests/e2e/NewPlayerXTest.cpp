// The first start under a real X server: the program shows the new-user
// screen, real X key events (xdotool, through the XTEST extension) type a
// name into it, Enter creates the player and the main menu takes the screen;
// the player is in the profile file after the close.
#include "XSession.h"

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

// Blocks of the sample new-user screen: its title (drawn at once, never faded)
// and the OK button (dimmed while disabled, shown fully once a name is typed),
// and a point away from every control for the pointer to rest.
constexpr Block kTitle{200, 150, 200, 20};
constexpr Block kOk{280, 320, 80, 24};
constexpr int kRestX = 700, kRestY = 560;

TEST_F(EndToEnd, ANameTypedWithRealKeysCreatesThePlayerAndTheMainMenuFollows) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Launch());

  // The keyboard goes to the window under the pointer; the pointer rests away from the controls.
  ASSERT_TRUE(MoveTo(kRestX, kRestY));
  Xdo("windowfocus --sync " + std::to_string(w));

  std::vector<unsigned long> title, disabledOk;
  ASSERT_TRUE(NewUserScreenUp(kTitle, title, kOk, disabledOk)) << "the new-user screen did not come up";

  // Typing goes to the name field at once; the name enables OK.
  ASSERT_TRUE(Xdo("type --delay 60 Aina"));
  std::vector<unsigned long> enabledOk;
  EXPECT_TRUE(Eventually([&] {
    enabledOk = Pixels(kOk);
    return !enabledOk.empty() && Changed(enabledOk, disabledOk) > 20;
  })) << "the typed name did not enable OK";

  // Enter creates the player and the new-user screen gives way to the main menu.
  ASSERT_TRUE(Xdo("key Return"));
  EXPECT_TRUE(Eventually([&] {
    const std::vector<unsigned long> now = Pixels(kTitle);
    return !now.empty() && Changed(now, title) > 20;
  })) << "Enter did not close the new-user screen";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());

  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Aina"));
  EXPECT_EQ(saved.GetOptionsState()->fullScreen, 0);
}

}  // namespace
