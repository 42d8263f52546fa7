// The select-player screen under a real X server, driven by real pointer
// clicks and keys (xdotool): after the first name is typed, the player opens
// it from the main menu, makes a second player, sees both names, switches
// between them, deletes one through the question and returns with Escape;
// the profile file keeps the one left.
#include "XSession.h"

namespace {

using namespace e2e;
using EndToEnd = GameOnX;

// The sample select-player screen: the list's rows (26 pixels each, the
// selection bar across the row's width) and the buttons beside it; the
// question's Yes button, over the list's lower rows.
constexpr int kListX = 172, kListY = 170, kListW = 260, kRowH = 26;
constexpr int kNewX = 550, kNewY = 190, kDeleteX = 550, kDeleteY = 250;
constexpr int kYesX = 290, kYesY = 420;
constexpr int kRestX = 790, kRestY = 590;
// The ten rows hold at most two names here: the last row stays empty and unmarked.
constexpr int kEmptyRow = 9;

unsigned long At(const std::vector<unsigned long>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }

// A name is written on the row: its left part differs from the empty row's.
bool RowHasName(const std::vector<unsigned long>& p, int row) {
  if (p.size() != 800u * 600u) return false;
  int differing = 0;
  for (int y = 3; y < kRowH - 3; ++y)
    for (int x = kListX + 2; x < kListX + 120; ++x)
      differing += At(p, x, kListY + row * kRowH + y) != At(p, x, kListY + kEmptyRow * kRowH + y) ? 1 : 0;
  return differing > 20;
}

// The selection bar lies behind the row: its right end, where no name
// reaches, is not the empty row's colour.
bool RowMarked(const std::vector<unsigned long>& p, int row) {
  if (p.size() != 800u * 600u) return false;
  const int x = kListX + kListW - 12, dy = kRowH / 2;
  return At(p, x, kListY + row * kRowH + dy) != At(p, x, kListY + kEmptyRow * kRowH + dy);
}

TEST_F(EndToEnd, APlayerMadeOnTheSelectPlayerScreenIsListedChosenAndDeletedAfterTheQuestion) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(MoveTo(kRestX, kRestY));
  Xdo("windowfocus --sync " + std::to_string(w));
  const auto screen = [&] { return Pixels(Block{0, 0, 800, 600}); };
  // Clicks at a point of the window, then the pointer rests away from the controls.
  const auto click = [&](int px, int py) {
    if (!MoveTo(px, py)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const bool done = Xdo("click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return MoveTo(kRestX, kRestY) && done;
  };
  // Both names shown as given, and only the given row marked; the list holds
  // still for a while, so no pop-up is still fading over it (a dialog on its
  // way in or out takes no clicks).
  const Block list{kListX, kListY, kListW, 10 * kRowH};
  const auto listShows = [&](int names, int marked) {
    return Eventually(
        [&] {
          const std::vector<unsigned long> p = screen();
          for (int row = 0; row < 3; ++row)
            if (RowHasName(p, row) != (row < names) || RowMarked(p, row) != (row == marked)) return false;
          const std::vector<unsigned long> before = Pixels(list);
          std::this_thread::sleep_for(std::chrono::milliseconds(700));
          return !before.empty() && Pixels(list) == before;
        },
        std::chrono::seconds(60));
  };

  // The first player's name on the new-user screen.
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";

  // The main menu's Player button leads to the list with her name marked.
  const Block play{300, 232, 200, 32};
  std::vector<unsigned long> menuPlay;
  ASSERT_TRUE(Settled(play, menuPlay)) << "the main menu did not come up";
  ASSERT_TRUE(click(400, 360));
  EXPECT_TRUE(listShows(1, 0)) << "the select-player screen did not list the player";

  // A second player, made from the list, is listed and marked as current.
  ASSERT_TRUE(click(kNewX, kNewY));
  std::vector<unsigned long> newTitle, newOk;
  ASSERT_TRUE(NewUserScreenUp(Block{200, 150, 200, 20}, newTitle, Block{280, 320, 80, 24}, newOk))
      << "the new-user screen did not open from the list";
  ASSERT_TRUE(Xdo("type --delay 60 Bo"));
  ASSERT_TRUE(Xdo("key Return"));
  EXPECT_TRUE(listShows(2, 1)) << "the second player is not listed as current";

  // A click on a row makes that player current, and back.
  ASSERT_TRUE(click(kListX + 60, kListY + kRowH / 2));
  EXPECT_TRUE(listShows(2, 0)) << "a click on the first row did not choose it";
  ASSERT_TRUE(click(kListX + 60, kListY + kRowH + kRowH / 2));
  EXPECT_TRUE(listShows(2, 1)) << "a click on the second row did not choose it";

  // Delete asks first; Yes deletes the current player, the first is left.
  const Block yes{kYesX - 90, kYesY - 20, 180, 40};
  const std::vector<unsigned long> emptyWell = Pixels(yes);
  ASSERT_TRUE(click(kDeleteX, kDeleteY));
  std::vector<unsigned long> question;
  ASSERT_TRUE(Eventually(
      [&] {
        question = Pixels(yes);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return Changed(question, emptyWell) > 180 * 40 / 2 && Pixels(yes) == question;
      },
      std::chrono::seconds(60)))
      << "the question's Yes button did not come over the list";
  ASSERT_TRUE(click(kYesX, kYesY));
  EXPECT_TRUE(listShows(1, 0)) << "the deleted player is still listed";

  // Escape returns to the main menu.
  ASSERT_TRUE(Xdo("key Escape"));
  EXPECT_TRUE(Eventually([&] { return Changed(Pixels(play), menuPlay) == 0; }, std::chrono::seconds(30)))
      << "Escape did not return to the main menu";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Aina"));
  EXPECT_EQ(saved.GetActiveProfileIndex(), 0);
}

}  // namespace
