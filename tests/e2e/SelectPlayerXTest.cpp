// The select-player screen under a real X server, driven by real pointer
// clicks and keys (xdotool): after the first name is typed, the player opens
// it from the main menu, makes a second player, sees both names, switches
// between them, deletes one through the question and returns with Escape;
// the profile file keeps the one left.
#include "XSession.h"

namespace {

using namespace e2e;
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

// The select-player screen's list and buttons, driven by pointer clicks.
class SelectPlayerOnX : public GameOnX {
 protected:
  // Clicks at a point of the window, then the pointer rests away from the controls.
  bool Click(int px, int py) {
    if (!MoveTo(px, py)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const bool done = Xdo("click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return MoveTo(kRestX, kRestY) && done;
  }
  // The names shown on the first rows as given, and only the given row
  // marked; the list holds still for a while, so no pop-up is still fading
  // over it (a dialog on its way in or out takes no clicks).
  bool ListShows(int names, int marked, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const Block list{kListX, kListY, kListW, 10 * kRowH};
    return Eventually(
        [&] {
          const std::vector<unsigned long> p = Picture();
          for (int row = 0; row < 3; ++row)
            if (RowHasName(p, row) != (row < names) || RowMarked(p, row) != (row == marked)) return false;
          const std::vector<unsigned long> before = Pixels(list);
          std::this_thread::sleep_for(std::chrono::milliseconds(700));
          return !before.empty() && Pixels(list) == before;
        },
        limit);
  }
  // From the main menu to the list of players, which shows that many names
  // and marks that row; the menu's Player button block as the menu showed it.
  // A click while the logo still shows is lost: it is tried again.
  bool OpenTheList(std::vector<unsigned long>& menuPlay, int names, int marked) {
    if (!Eventually([&] { return ShowsBackdropAtTheSide(); }, std::chrono::seconds(60))) return false;
    for (int attempt = 0; attempt < 3; ++attempt)
      if (Settled(kPlay, menuPlay) && Click(400, 360) && ListShows(names, marked, std::chrono::seconds(20))) return true;
    return false;
  }
  // Delete, then Yes once the question holds still over the list.
  bool DeleteTheCurrentPlayer() {
    const Block yes{kYesX - 90, kYesY - 20, 180, 40};
    const std::vector<unsigned long> emptyWell = Pixels(yes);
    if (!Click(kDeleteX, kDeleteY)) return false;
    std::vector<unsigned long> question;
    return Eventually(
               [&] {
                 question = Pixels(yes);
                 std::this_thread::sleep_for(std::chrono::milliseconds(700));
                 return Changed(question, emptyWell) > 180 * 40 / 2 && Pixels(yes) == question;
               },
               std::chrono::seconds(60)) &&
           Click(kYesX, kYesY);
  }

  static constexpr Block kPlay{300, 232, 200, 32};
};

TEST_F(SelectPlayerOnX, APlayerMadeOnTheSelectPlayerScreenIsListedChosenAndDeletedAfterTheQuestion) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_TRUE(MoveTo(kRestX, kRestY));
  Xdo("windowfocus --sync " + std::to_string(w));
  // The first player's name on the new-user screen.
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";

  // The main menu's Player button leads to the list with her name marked.
  std::vector<unsigned long> menuPlay;
  ASSERT_TRUE(OpenTheList(menuPlay, 1, 0)) << "the select-player screen did not list the player";

  // A second player, made from the list, is listed and marked as current.
  ASSERT_TRUE(Click(kNewX, kNewY));
  std::vector<unsigned long> newTitle, newOk;
  ASSERT_TRUE(NewUserScreenUp(Block{200, 150, 200, 20}, newTitle, Block{280, 320, 80, 24}, newOk))
      << "the new-user screen did not open from the list";
  ASSERT_TRUE(Xdo("type --delay 60 Bo"));
  ASSERT_TRUE(Xdo("key Return"));
  EXPECT_TRUE(ListShows(2, 1)) << "the second player is not listed as current";

  // A click on a row makes that player current, and back.
  ASSERT_TRUE(Click(kListX + 60, kListY + kRowH / 2));
  EXPECT_TRUE(ListShows(2, 0)) << "a click on the first row did not choose it";
  ASSERT_TRUE(Click(kListX + 60, kListY + kRowH + kRowH / 2));
  EXPECT_TRUE(ListShows(2, 1)) << "a click on the second row did not choose it";

  // Delete asks first; Yes deletes the current player, the first is left.
  ASSERT_TRUE(DeleteTheCurrentPlayer()) << "the question's Yes button did not come over the list";
  EXPECT_TRUE(ListShows(1, 0)) << "the deleted player is still listed";

  // Escape returns to the main menu.
  ASSERT_TRUE(Xdo("key Escape"));
  EXPECT_TRUE(Eventually([&] { return Changed(Pixels(kPlay), menuPlay) == 0; }, std::chrono::seconds(30)))
      << "Escape did not return to the main menu";

  ASSERT_NO_FATAL_FAILURE(CloseCleanly());
  GOptions saved;
  ASSERT_TRUE(saved.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Aina"));
  EXPECT_EQ(saved.GetActiveProfileIndex(), 0);
}

// A player named, or deleted, is in the profile file at once: the program
// killed right after either (no close, no save at the end) starts again with
// the players as they were left.
TEST_F(SelectPlayerOnX, APlayerNamedOrDeletedOutlivesAKill) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(EnterFirstName("Aina")) << "the new-user screen did not take the name";
  KillGame();
  GOptions named;
  ASSERT_TRUE(named.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(named.GetProfileCount(), 1) << "the player named before the kill is lost";
  EXPECT_EQ(named.GetProfile(0)->GetName(), WString("Aina"));

  // A second player, current; the program starts on the main menu and lists both.
  ASSERT_TRUE(home.AddPlayer("Bo"));
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<unsigned long> menuPlay;
  ASSERT_TRUE(OpenTheList(menuPlay, 2, 1)) << "the players are not listed after the restart";
  ASSERT_TRUE(DeleteTheCurrentPlayer()) << "the question's Yes button did not come over the list";
  ASSERT_TRUE(ListShows(1, 0)) << "the deleted player is still listed";
  KillGame();
  GOptions left;
  ASSERT_TRUE(left.Load(home.ProfileFolder().c_str()));
  ASSERT_EQ(left.GetProfileCount(), 1) << "the player deleted before the kill is back";
  EXPECT_EQ(left.GetProfile(0)->GetName(), WString("Aina"));
  EXPECT_EQ(left.GetActiveProfileIndex(), 0);
}

}  // namespace
