#pragma once
// The game's window on the headless back end over the sample data, started
// by a returning player (a profile saved by an earlier run) and driven by the
// events a player sends: clicks at screen points and keys.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FreshHome.h"
#include "PlayerInput.h"
#include "app/KeyCodes.h"
#include "game/GVCell.h"
#include "gui/GBaseControl.h"
#include "gui/GBaseGroupControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GWindow.h"

// The main window with a watcher (a player, a test) who looks at the screen
// after every frame.
class WatchedWindow : public GWindow {
 public:
  void OnFrame(uint32_t elapsedMs) override {
    GWindow::OnFrame(elapsedMs);
    if (watch) watch();
  }
  std::function<void()> watch;
};

class GameWindowTest : public FreshHomeTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FreshHomeTest::SetUp());
    // The process-wide generators start alike, so that a test plays the same
    // whichever tests ran before it in the process.
    GParticlesPerformer::SeedTrackRandom(1);
    GVCell::SeedIdleRandom(1);
  }
  void TearDown() override {
    window_.reset();
    FreshHomeTest::TearDown();
  }

  // The control of that name, the given one or nested in its containers.
  static GBaseControl* Nested(GBaseControl* c, const char* name) {
    if (!c || c->GetName() == WString(name)) return c;
    auto* group = dynamic_cast<GBaseGroupControl*>(c);
    for (uint16_t i = 0; group && i < group->GetChildCount(); ++i)
      if (GBaseControl* found = Nested(group->GetChildAt(static_cast<int16_t>(i)), name)) return found;
    return nullptr;
  }

  // A player "Ann" saved by an earlier run, with her settings.
  void SavePlayer(int musicVolume = 8000, int soundVolume = 6000) {
    GOptions saved;
    std::filesystem::create_directories(ProfileFolder());
    ASSERT_TRUE(saved.AddProfile(WString("Ann")));
    ASSERT_TRUE(saved.SelectProfile(0));
    // The live options; the screen shows and changes these.
    GPlayerState* s = saved.GetOptionsState();
    s->musicOn = 1;
    s->soundOn = 1;
    s->musicVolume = musicVolume;
    s->soundVolume = soundVolume;
    s->fullScreen = 1;
    ASSERT_TRUE(saved.Save(ProfileFolder().c_str()));
  }

  // Starts the program and runs until the main menu takes input.
  void StartToMainMenu() {
    window_ = std::make_unique<GWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
    ASSERT_TRUE(RunUntilTop("MainMenu")) << TopName();
  }
  // Ends the program as the player does: the window closes and saves.
  void Quit() {
    platform::headless::PushEvent(platform::headless::SimpleEvent(platform::EventType::CloseRequest));
    window_->Run();
    window_.reset();
  }

  // Runs the window's own loop for the given virtual time.
  void RunFor(uint32_t ms) {
    platform::headless::PushEventAt(platform::headless::SimpleEvent(platform::EventType::Quit),
                                    platform::headless::NowMs() + ms);
    window_->Run();
  }
  // Runs until the named dialog is the top and takes input (normal state).
  bool RunUntilTop(const char* name, uint32_t limitMs = 8000) {
    for (uint32_t t = 0; t < limitMs; t += 100) {
      RunFor(100);
      GDialog* top = window_->GetTop();
      if (top && top->GetName() == WString(name) && top->IsNormal()) return true;
    }
    return false;
  }
  std::string TopName() const {
    GDialog* top = window_ ? window_->GetTop() : nullptr;
    return top ? top->GetName().ToUTF8() : std::string("(none)");
  }
  GBaseControl* Control(const char* name) const {
    GDialog* top = window_->GetTop();
    return top ? top->GetContext()->FindControl(name) : nullptr;
  }
  GGlobal* Globals() const { return window_->GetGlobal(); }

  // Clicks the middle of the control, as a player aims at it; false where
  // there is no control or it shows nothing.
  static bool ClickMiddle(const GBaseControl* c) {
    if (!c || !c->GetAnimator()) return false;
    const ORect r = c->GetAnimator()->GetRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }
  // Clicks the top dialog's control.
  bool ClickControl(const char* name) { return ClickMiddle(Control(name)); }

  // The player lets the level's clock run out (see WaitOnTheBoard).
  void WaitOnTheBoard() const {
    GDialog* top = window_ ? window_->GetTop() : nullptr;
    GGame* game = window_ && window_->GetGlobal() ? window_->GetGlobal()->GetGame() : nullptr;
    if (game && top == game) ::WaitOnTheBoard(*game);
  }

  std::unique_ptr<GWindow> window_;
};
