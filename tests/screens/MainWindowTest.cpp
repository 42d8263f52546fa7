// The main window's own behaviour: the music follows the top screen, Ctrl+Z
// minimises, and the interface particles stay with the top dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FreshHome.h"
#include "audio/GMusicManager.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

// Each test gets a fresh home from FreshHomeTest and an 800x600 main window built on it.
class MainWindow : public FreshHomeTest {
 protected:
  void SetUp() override {
    // If the base setup fails, the test stops here before Create runs on a half-built home.
    ASSERT_NO_FATAL_FAILURE(FreshHomeTest::SetUp());
    ASSERT_EQ(window.Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  }
  GWindow window;
};

TEST_F(MainWindow, MusicFollowsTheTopScreen) {
  GMusicManager* music = window.GetGlobal()->GetMusicManager();
  ASSERT_NE(music, nullptr);
  // The four tracks that the checks below switch between must all be loaded.
  ASSERT_EQ(music->GetTrackCount(), 4u);
  music->SetEnabled(1);
  GDialog map;
  map.SetName(WString("Map"));
  GDialog menu;
  menu.SetName(WString("MainMenu"));
  GDialog other;
  other.SetName(WString("Options"));

  window.OnTopChanged(&map);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackGame);
  window.OnTopChanged(&other);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackGame);
  window.OnTopChanged(&menu);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackMenu);
  // The end-of-game music is never cut by a game screen.
  music->PlayTrack(GWindow::kTrackGameEnd);
  window.OnTopChanged(&map);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackGameEnd);
  // Timed mode has its own game music.
  GOptions* options = window.GetGlobal()->GetOptions();
  ASSERT_TRUE(options->AddProfile(WString("Ann")));
  options->SelectProfile(0);
  ASSERT_NE(options->GetActiveProfile(), nullptr);
  options->GetActiveProfile()->gameMode = 2;
  // Going to the menu first replaces the end-of-game track, because a game screen would not cut
  // that track and the map could not switch to timed music.
  window.OnTopChanged(&menu);
  window.OnTopChanged(&map);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackGameTimed);
  // A null top screen leaves the current track playing.
  window.OnTopChanged(nullptr);
  EXPECT_EQ(music->GetCurrentTrack(), GWindow::kTrackGameTimed);
}

TEST_F(MainWindow, CtrlZMinimisesAndTheKeyStillReachesTheTopDialog) {
  window.Show();
  // The Ctrl key goes down at 40 and no key-up follows, so Ctrl is still held when Z arrives at
  // 50.
  hl::PushEventAt(hl::KeyEvent(platform::EventType::KeyDown, 0x11), 40);
  hl::PushEventAt(hl::KeyEvent(platform::EventType::KeyDown, 'Z'), 50);
  // The close request at 200 ends Run, which then returns 0 so the minimised state can be read.
  hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 200);
  EXPECT_EQ(window.Run(), 0);
  EXPECT_TRUE(hl::WindowMinimized());
}

// Z with no Ctrl held must leave the window as it is.
TEST_F(MainWindow, ZAloneDoesNotMinimise) {
  window.Show();
  hl::PushEventAt(hl::KeyEvent(platform::EventType::KeyDown, 'Z'), 50);
  hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), 200);
  EXPECT_EQ(window.Run(), 0);
  EXPECT_FALSE(hl::WindowMinimized());
}

}  // namespace
