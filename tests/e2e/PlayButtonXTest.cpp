// From the main menu into a game under a real X server: after the name is
// typed with real X keys, the pointer over the main menu's play button lights
// it, and a click leads on from the menu to the choice of game.
#include "XSession.h"

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

// The main menu's play button in the sample screens.
constexpr Block kPlay{300, 232, 200, 32};
constexpr int kRestX = 700, kRestY = 560;

TEST_F(EndToEnd, ThePlayButtonLightsUnderThePointerAndLeadsOn) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Launch());

  ASSERT_TRUE(MoveTo(kRestX, kRestY));
  Xdo("windowfocus --sync " + std::to_string(w));
  // The new-user screen takes the name; Enter makes the player.
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";

  // The main menu's play button at rest, then lit under the pointer.
  std::vector<unsigned long> resting, lit;
  ASSERT_TRUE(Settled(kPlay, resting)) << "the main menu's play button did not come up";
  ASSERT_TRUE(MoveTo(400, 250));
  EXPECT_TRUE(Eventually([&] {
    lit = Pixels(kPlay);
    return !lit.empty() && Changed(lit, resting) > 200;
  })) << "the play button did not light under the pointer";

  // A click leads on: the next screen covers the menu's play button.
  ASSERT_TRUE(Xdo("click 1"));
  EXPECT_TRUE(Eventually(
      [&] {
        const std::vector<unsigned long> now = Pixels(kPlay);
        return !now.empty() && Changed(now, lit) > 200 && Changed(now, resting) > 200;
      },
      std::chrono::seconds(60)))
      << "the play button did not lead on from the menu";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
}

}  // namespace
