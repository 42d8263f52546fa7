// A returning player walks the whole screen graph through the window's own
// event path (clicks at the controls' places and keys), each screen once: the
// top scores, the options, the choice of game, the tutorial, the game with its
// hint window and in-game menu, a won level's results, the story's first page,
// the map with its new-game question, a lost game's page and the top scores
// after it, and back to the main menu. The options survive a restart and the
// top-score table shows the recorded result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/GCheckBox.h"
#include "controls/GListBox.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTextColumn.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "audio/GMusicManager.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "gui/GBaseGroupControl.h"
#include "GameWindowFixture.h"
#include "screens/GGameAnimators.h"
#include "screens/GHowToPlay.h"
#include "screens/GTopScores.h"

namespace {

namespace hl = platform::headless;

// The main window with a player who looks at the screen after every frame.
class RoadWindow : public GWindow {
 public:
  void OnFrame(uint32_t elapsedMs) override {
    GWindow::OnFrame(elapsedMs);
    if (player) player();
  }
  std::function<void()> player;
};

// One step of the road: when the named screen is on top and takes input (and
// the extra condition holds), the player acts; the next step waits for the
// screen it leads to.
struct Step {
  const char* screen;
  std::function<bool()> ready;  // null: the screen alone
  std::function<void()> act;
};

class ScreenRoad : public GameWindowTest {
 protected:
  RoadWindow* Road() { return static_cast<RoadWindow*>(window_.get()); }
  void Start() {
    window_ = std::make_unique<RoadWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
  }
  bool TopIs(const char* name) const {
    GDialog* top = window_->GetTop();
    return top && top->GetName() == WString(name) && top->IsNormal();
  }
  GGame* Game() const { return Globals()->GetGame(); }
  bool BoardReady() const {
    GGame* game = Game();
    if (!game || window_->GetTop() != game || game->GetStatus() != kStatusPlaying) return false;
    GLogicalSpace* rules = game->GetLogicalSpace();
    return rules->GetState() == kGameWaitShot && rules->GetGrid()->GetState() == kGridWaitShot;
  }
  void ClickCell(int column, int row) {
    int ox = 0, oy = 0;
    Game()->GetVisualSpace()->GetOrigin(ox, oy);
    Click(ox + 40 * column + 20, oy + 40 * row + 20);
  }
  // A control of the game form, nested in its containers.
  static GBaseControl* Nested(GBaseControl* c, const char* name) {
    if (!c || c->GetName() == WString(name)) return c;
    auto* group = dynamic_cast<GBaseGroupControl*>(c);
    for (uint16_t i = 0; group && i < group->GetChildCount(); ++i)
      if (GBaseControl* found = Nested(group->GetChildAt(static_cast<int16_t>(i)), name)) return found;
    return nullptr;
  }
  bool ClickFormControl(const char* name) {
    GGame* game = Game();
    GBaseControl* c = nullptr;
    for (size_t i = 0; game && !c && i < game->GetContext()->controls.size(); ++i)
      c = Nested(game->GetContext()->controls[i], name);
    if (!c || !c->GetAnimator()) return false;
    const ORect r = c->GetAnimator()->GetRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  }
  std::wstring CaptionOf(const char* name) const {
    GBaseControl* c = Control(name);
    auto* look = c ? dynamic_cast<GStBmpFontButtonAnimator*>(c->GetAnimator()) : nullptr;
    const std::string text = look ? look->GetCaptionText().ToUTF8() : std::string();
    return std::wstring(text.begin(), text.end());
  }

  // Walks the steps; the names of the screens acted on, in order.
  std::vector<std::string> Walk(std::vector<Step>& steps) {
    std::vector<std::string> visited;
    size_t next = 0;
    int settle = 0;
    Road()->player = [&] {
      if (next >= steps.size()) return;
      Step& s = steps[next];
      if (!TopIs(s.screen) || (s.ready && !s.ready())) {
        settle = 0;
        return;
      }
      if (++settle < 3) return;  // the screen settles a moment before the player acts
      settle = 0;
      visited.push_back(s.screen);
      s.act();
      ++next;
    };
    // A guard against a road that never ends.
    hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), hl::NowMs() + 20 * 60 * 1000);
    for (int i = 0; i < 2400 && next < steps.size(); ++i) RunFor(500);
    Road()->player = nullptr;
    return visited;
  }
};

TEST_F(ScreenRoad, EveryScreenOpensFromItsPlaceAndReturnsWhereTheFlowSays) {
  SavePlayer();
  Start();
  GOptions* options = Globals()->GetOptions();
  std::wstring modeShown;
  bool hintWindowShown = false;
  bool firstStageShown = false, secondStageHidden = false, mapDrawn = false;
  std::vector<std::string> results;
  std::string topRow;
  int markedRow = -2;
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnTopScores"); }},
      {"TopScores", nullptr, [&] { ClickControl("btnNext"); }},
      {"TopScores", [&] { return CaptionOf("btnMode") == L"Relaxed"; },
       [&] {
         modeShown = CaptionOf("btnMode");
         ClickControl("btnPrev");
       }},
      {"TopScores", [&] { return CaptionOf("btnMode") == L"Normal"; }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", nullptr, [&] { ClickControl("cbFullscreen"); }},
      {"Options", [&] { return !Control("cbFullscreen")->IsChecked(); }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [&] { ClickControl("btnPlay"); }},
      {"SelectGame", nullptr, [&] { ClickControl("btnNormalMode"); }},
      // The tutorial plays its first scene and goes on to the second.
      {"HowToPlay",
       [&] {
         auto* state = dynamic_cast<GHowToPlayWnd*>(window_->GetTop()->GetState());
         return state && state->GetCurrentScene() == 2;
       },
       [&] { ClickControl("btnPlay"); }},
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickFormControl("btnHint"); }},
      {"MainForm", [&] { return Game()->GetLogicalSpace()->GetState() == kGameHint; }, [&] { ClickCell(6, 6); }},
      {"Hint", nullptr,
       [&] {
         hintWindowShown = true;
         Key(vk::Escape, 0x1B);
       }},
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickFormControl("btnMenu"); }},
      {"LocalMenu", nullptr, [&] { ClickControl("btnResume"); }},
      // Down the target's column: the cube stops on it beside its two fellows.
      {"MainForm", [&] { return BoardReady(); }, [&] { ClickCell(3, 0); }},
      {"LevelCompleted", nullptr, [&] { Click(400, 150); }},
      {"LevelCompleted", [&] { return !Control("btnNext")->IsHidden(); },
       [&] {
         for (const char* name : {"lblLevelScoreFlash", "lblScoreFlash"}) {
           auto* label = dynamic_cast<GTextLabel*>(Control(name));
           results.push_back(label && !label->IsHidden() ? label->GetText().ToUTF8() : std::string("-"));
         }
         ClickControl("btnNext");
       }},
      {"PreStory", nullptr, [&] { Key(vk::Return, 0x0D); }},
      {"Map", nullptr,
       [&] {
         // The first stage's button shows, marked as the current stage; the next is not reached yet.
         auto* first = dynamic_cast<GMapButtonAnimator*>(Control("btnStage1")->GetAnimator());
         auto* second = dynamic_cast<GMapButtonAnimator*>(Control("btnStage2")->GetAnimator());
         firstStageShown = first && first->GetClip().visible && first->IsCurrent();
         auto* land = dynamic_cast<GStBackgroundAnimator*>(Control("Background")->GetAnimator());
         mapDrawn = land && land->GetLoadKind() != kBackgroundNotLoaded && land->GetClip()->visible;
         secondStageHidden = second && !second->GetClip().visible;
         ClickControl("btnNewGame");
       }},
      {"ConfirmNewGame", nullptr, [&] { ClickControl("btnCancel"); }},
      {"Map", nullptr, [&] { ClickControl("btnContinue"); }},
      // The second level runs out of time until no life is left; the map
      // then shows the game-over page.
      {"GameOver", nullptr, [&] { Click(400, 300); }},
      {"TopOver", nullptr,
       [&] {
         auto* list = dynamic_cast<GListBox*>(Control("lstTopScores"));
         if (list && list->GetColumn(1)->GetItemCount() > 0) topRow = list->GetColumn(1)->GetItem(0).ToUTF8();
         if (list) markedRow = list->GetColumn(1)->GetItemIndex();
         ClickControl("btnBack");
       }},
      {"MainMenu", [&] { return Game() == nullptr; }, [] {}},
  };
  const std::vector<std::string> visited = Walk(steps);
  ASSERT_EQ(visited.size(), steps.size()) << "stuck before " << steps[visited.size() < steps.size() ? visited.size() : 0].screen
                                          << " with " << TopName() << " on top";
  EXPECT_EQ(modeShown, L"Relaxed");
  EXPECT_TRUE(hintWindowShown);
  // The counted results end on the level's score and the game's.
  EXPECT_EQ(results, (std::vector<std::string>{"280", "280"}));
  EXPECT_TRUE(mapDrawn);
  EXPECT_TRUE(firstStageShown);
  EXPECT_TRUE(secondStageHidden);
  // The lost game's score is in the table, the player's own row marked.
  EXPECT_EQ(topRow, "Ann");
  EXPECT_EQ(markedRow, 0);
  EXPECT_EQ(options->GetOptionsState()->fullScreen & 0xFF, 0);
}

TEST_F(ScreenRoad, OptionsChangedOnTheScreenSurviveARestart) {
  SavePlayer(8000, 6000);
  Start();
  std::vector<Step> steps = {
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", [&] { return Control("cbMusic")->IsChecked() != 0; }, [&] { ClickControl("cbMusic"); }},
      {"Options", [&] { return !Control("cbMusic")->IsChecked(); }, [&] { ClickControl("btnBack"); }},
      {"MainMenu", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(steps).size(), steps.size()) << TopName();
  EXPECT_EQ(Globals()->GetOptions()->GetOptionsState()->musicOn, 0);
  Quit();

  // The next start reads the saved choice and applies it before any screen.
  Start();
  std::vector<Step> again = {
      {"MainMenu", nullptr, [&] { ClickControl("btnOptions"); }},
      {"Options", nullptr, [] {}},
  };
  ASSERT_EQ(Walk(again).size(), again.size()) << TopName();
  GPlayerState* s = Globals()->GetOptions()->GetOptionsState();
  EXPECT_EQ(s->musicOn, 0);
  EXPECT_EQ(s->musicVolume, 8000);
  EXPECT_EQ(s->soundVolume, 6000);
  EXPECT_FALSE(Control("cbMusic")->IsChecked());
  EXPECT_TRUE(Control("cbSound")->IsChecked());
  EXPECT_EQ(Globals()->GetMusicManager()->IsEnabled(), 0);
}

}  // namespace
