// A level lost to its clock, as a player who leaves the mouse resting sees it
// through the main window: a new player wins the first level with one shot,
// then lets the second level's short clock run out. The time bar shows the
// time left while there is any, and is empty once the time is up; the level
// starts again with the launcher standing at the resting pointer and the bar
// full. No target was burnt: the targets count shows all of the level's
// targets throughout, while the board fades out and while it comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameWindowFixture.h"
#include "controls/GProgressBar.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "game/GCube.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "game/GGun.h"
#include "game/GLogicalSpace.h"
#include "game/GStatistics.h"
#include "game/GVCell.h"
#include "game/GVGun.h"
#include "game/GVisualSpace.h"
#include "controls/GTextLabel.h"
#include "engine/GString.h"
#include "gui/GBaseGroupControl.h"
#include "screens/GGameAnimators.h"
#include "tests/ParamNames.h"

namespace {

namespace hl = platform::headless;

struct ClockCase {
  const char* name;
  const char* modeButton;
};

// Where the pointer rests for the whole level: beside the board, on the sea.
constexpr int kRestX = 700, kRestY = 560;

class LevelClock : public GameWindowTest, public ::testing::WithParamInterface<ClockCase> {
 protected:
  GGame* Game() const { return Globals()->GetGame(); }
  GProgressBar* TimeBar() const {
    GGame* game = Game();
    GBaseControl* c = nullptr;
    for (size_t i = 0; game && !c && i < game->GetContext()->controls.size(); ++i)
      c = Nested(game->GetContext()->controls[i], "pbTime");
    return dynamic_cast<GProgressBar*>(c);
  }
  // The bar's lit columns on the screen along its middle row: the orange of
  // the bar, neither the cream rim round it nor the dusk behind it. -1 while
  // the bar flashes, whose light covers its colour.
  int BarFillOnScreen() const {
    GProgressBar* bar = TimeBar();
    auto* look = bar ? dynamic_cast<GFlashProgressBarAnimator*>(bar->GetAnimator()) : nullptr;
    if (!look || !look->GetBarBitmap() || look->GetFlashClip(0)->shownAtLastDraw) return -1;
    const GBarPoint at = look->GetBarPos();
    const int w = look->GetBarBitmap()->width, y = at.y + look->GetBarBitmap()->height / 2;
    const std::vector<uint8_t> screen = hl::Screen();
    int lit = 0;
    for (int x = at.x; x < at.x + w; ++x) {
      const uint8_t* p = screen.data() + (static_cast<size_t>(y) * 800 + x) * 3;
      lit += p[2] >= 150 && p[0] < 120;
    }
    return lit;
  }
  // The targets count as the last frame drew it: empty while not drawn.
  std::string TargetsOnScreen() const {
    GGame* game = Game();
    GBaseControl* c = nullptr;
    for (size_t i = 0; game && !c && i < game->GetContext()->controls.size(); ++i)
      c = Nested(game->GetContext()->controls[i], "lblTargetsText");
    auto* look = c ? dynamic_cast<GStBmpTextLabelAnimator*>(c->GetAnimator()) : nullptr;
    GString* text = look ? look->GetString() : nullptr;
    for (int i = 0; text && i < text->GetGlyphsUsed(); ++i)
      if (text->GetGlyphClip(i) && text->GetGlyphClip(i)->shownAtLastDraw) return look->GetText().ToUTF8();
    return std::string();
  }
  // What a full bar lights.
  int BarWidth() const {
    GProgressBar* bar = TimeBar();
    auto* look = bar ? dynamic_cast<GStProgressBarAnimator*>(bar->GetAnimator()) : nullptr;
    return look && look->GetBarBitmap() ? look->GetBarBitmap()->width : 0;
  }
  // The launcher's front cube as drawn in the last frame: null when it was
  // not drawn.
  const OClip* DrawnFrontCube() const {
    GGun* gun = Game()->GetLogicalSpace()->GetGun();
    if (!gun || gun->Queue().empty()) return nullptr;
    auto* front = dynamic_cast<GVCube*>(gun->Queue().front()->GetTwin());
    const OClip* clip = front ? front->GetClip() : nullptr;
    return clip && clip->shownAtLastDraw ? clip : nullptr;
  }
  // It stood at the pointer, on the launcher's place beside it (its clip
  // stands on its centre, half a cell on).
  static bool AtThePointer(const OClip* clip, std::string& where) {
    const ORect& r = clip->lastScreenRect;
    where = std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
            std::to_string(r.bottom);
    const int cx = kRestX + GVisualSpace::kCellSize / 2, cy = kRestY + GVisualSpace::kCellSize / 2;
    return cx >= r.left && cx <= r.right && cy >= r.top && cy <= r.bottom;
  }
};

TEST_P(LevelClock, RunsOutWithTheBarAndStartsTheLevelAgainAtTheRestingPointer) {
  const ClockCase& c = GetParam();
  SavePlayer();
  window_ = std::make_unique<WatchedWindow>();
  auto* watched = static_cast<WatchedWindow*>(window_.get());
  ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  window_->Show();

  enum Phase { kToTheBoard, kFirstTry, kTimeUp, kSecondTry, kDone };
  Phase phase = kToTheBoard;
  std::map<std::string, std::pair<std::string, int>> wrong;
  std::map<std::string, int> targetsShown;
  int samples = 0, emptyAfterTimeUp = 0, secondTryFrames = 0, wait = 0, level = -1;
  bool launcherChecked = false, launcherAtPointer = false;
  std::string launcherWhere;
  watched->watch = [&] {
    GDialog* top = window_->GetTop();
    if (!top || !top->IsNormal() || phase == kDone) return;
    GGame* game = Game();
    if (phase == kToTheBoard) {
      // Each screen settles a moment before the player acts, and the screen
      // acted on has a moment to go.
      if (--wait > 0) return;
      wait = 20;
      const WString name = top->GetName();
      if (name == WString("MainMenu")) ClickControl("btnPlay");
      else if (name == WString("SelectGame")) ClickControl(c.modeButton);
      else if (name == WString("HowToPlay")) ClickControl("btnPlay");
      else if (name == WString("Map")) ClickControl("btnContinue");
      else if (name == WString("PreStory")) Key(vk::Return, 0x0D);
      else if (name == WString("Hint")) Key(vk::Escape, 0x1B);
      else if (name == WString("LevelCompleted")) {
        // A click counts the results at once; then on.
        GBaseControl* next = Control("btnNext");
        if (next && !next->IsHidden()) ClickControl("btnNext");
        else Click(400, 150);
      } else if (!game || top != game || game->GetStatus() != kStatusPlaying) {
        wait = 0;
      } else if (game->GetLevelIndex() == 0) {
        // The first level is won with one shot down the target's column.
        GLogicalSpace* rules = game->GetLogicalSpace();
        if (rules->GetState() != kGameWaitShot || rules->GetGrid()->GetState() != kGridWaitShot) return;
        int ox = 0, oy = 0;
        game->GetVisualSpace()->GetOrigin(ox, oy);
        Click(ox + 3 * GVisualSpace::kCellSize + 20, oy + 20);
        wait = 200;
      } else {
        // The second level: the player lets go of the mouse beside the board and waits.
        hl::PushEvent(hl::MouseEvent(platform::EventType::MouseMove, kRestX, kRestY));
        phase = kFirstTry;
      }
      return;
    }
    if (!game || top != game) return;
    if (phase == kFirstTry) WaitOnTheBoard();
    const std::string targets = TargetsOnScreen();
    if (!targets.empty()) ++targetsShown[targets];
    GStatistics* stats = game->GetStatistics();
    const int32_t state = game->GetLogicalSpace()->GetState();
    if (!stats || game->GetStatus() != kStatusPlaying) return;
    level = game->GetLevelIndex();
    const int32_t left = stats->GetRemainingMs();
    if (phase == kFirstTry && state == kGameFailed) phase = kTimeUp;
    // The level has started again: its clock is wound up.
    if (phase == kTimeUp && left > 0) phase = kSecondTry;
    const int fill = BarFillOnScreen();
    if (fill < 0 || BarWidth() == 0) return;
    ++samples;
    const double range = TimeBar()->GetMaximum() * 1000.0;
    const double exact = std::min(1.0, left / range) * BarWidth();
    const std::string at = std::to_string(left) + " ms left, state " + std::to_string(state) + ": " +
                           std::to_string(fill) + " px lit";
    // The first frame of each kind of wrong look, and how many.
    auto Wrong = [&](const char* kind) {
      auto& [first, count] = wrong[kind];
      if (!count++) first = at + ", not " + std::to_string(static_cast<int>(std::lround(exact)));
    };
    if (phase == kTimeUp) {
      emptyAfterTimeUp += fill == 0;
      if (fill != 0) Wrong("lit when the time is up");
    } else if (left > 0 && fill == 0) {
      Wrong("empty with time left");
    } else if (std::abs(fill - exact) > 3) {
      Wrong("not the time left");
    }
    if (phase == kSecondTry) {
      // The first frame that shows the new launcher.
      if (const OClip* front = launcherChecked ? nullptr : DrawnFrontCube()) {
        launcherChecked = true;
        launcherAtPointer = AtThePointer(front, launcherWhere);
      }
      // Some seconds into the new try: the clock counts, the bar with it.
      if (++secondTryFrames > 300) phase = kDone;
    }
  };
  // The guard stops a road that never ends.
  hl::PushEventAt(hl::SimpleEvent(platform::EventType::CloseRequest), hl::NowMs() + 5 * 60 * 1000);
  for (int i = 0; i < 800 && phase != kDone; ++i) RunFor(500);
  watched->watch = nullptr;

  ASSERT_EQ(phase, kDone) << TopName();
  EXPECT_EQ(level, 1);
  // Some hundred frames of the wait, the time-up and the new try.
  EXPECT_GT(samples, 500);
  EXPECT_GT(emptyAfterTimeUp, 0);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  // The second level's three targets, none burnt.
  EXPECT_EQ(targetsShown.size(), 1u) << ::testing::PrintToString(targetsShown);
  EXPECT_GT(targetsShown["03"], 300);
  EXPECT_TRUE(launcherChecked);
  EXPECT_TRUE(launcherAtPointer) << "the front cube was drawn at " << launcherWhere;
}

INSTANTIATE_TEST_SUITE_P(KindsOfGame, LevelClock,
                         ::testing::Values(ClockCase{"Normal", "btnNormalMode"},
                                           ClockCase{"Timed", "btnTimedMode"}),
                         ld_test::NameBy<&ClockCase::name>());

}  // namespace
