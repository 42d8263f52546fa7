/*
 * Runs the map screen between levels. GMapWndNormalState reads the game's result once and picks a
 * phase from it: face, sparkle, story countdown or game-over countdown. It reads the result at the
 * first begin, or on the first fade frame through ShowProgress. OnUpdate steps the phase each
 * frame, and a click cuts it short. Staffs, glows and stage buttons are found by name with numbers
 * 1 to 15. Which ones show depends on the profile's current and highest level, mapped to stages
 * through the level list. GMapWndControlListener handles the stage buttons: it shows stage names
 * and starts a new game at a stage's first level. Stage outlines come from the dialog's
 * GMapUserData.
 */
#include "screens/GMapScreen.h"

#include <cstdio>
#include <cstring>

#include "game/GGame.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "screens/GGameAnimators.h"
#include "screens/GGlobal.h"
#include "screens/GLevelList.h"
#include "screens/GOptions.h"
#include "screens/GScreenSupport.h"

using screen::Find;

namespace {

// Each sparkle step makes a new performer and ends the one before it.
constexpr int kSparkleSteps = 9;
constexpr int kStoryDelay = 30;
constexpr int kStoryDelayAfterClick = 15;
constexpr int kGlowPulseFrames = 50;
constexpr int32_t kForever = 2000000000;

// The stage named by "btnStage1".."btnStage15", or -1.
int StageOfButton(GBaseControl* control) {
  // Tries "btnStage1" to "btnStage15" in turn, so a button named "btnStage3" gives stage 2.
  if (!control) return -1;
  char name[32];
  for (int k = 1; k <= GMapWndNormalState::kStages; ++k) {
    std::snprintf(name, sizeof name, "btnStage%d", k);
    if (control->GetName() == name) return k - 1;
  }
  return -1;
}

// A missing profile or an out-of-range mode falls back to mode 0. This keeps the per-mode arrays
// indexed in range.
int ModeOf(const GProfile* p) { return p && p->gameMode >= 0 && p->gameMode < GProfile::kModes ? p->gameMode : 0; }

}  // namespace

// ---- listener ----

void GMapWndControlListener::Init(GGlobal* globals, GMapWndNormalState* state, GBaseControl* levelName) {
  // Runs on each begin and on the first fade frame, so the names are looked up again each time.
  g_ = globals;
  SetData(globals);
  state_ = state;
  levelName_ = levelName;
  char key[32];
  for (int k = 0; k < kStages; ++k) {
    std::snprintf(key, sizeof key, "lblLevelName%d", k + 1);
    names_[k] = screen::Text(globals, key);
  }
}

void GMapWndControlListener::ShowName(int stage) {
  // A stage outside 0..14, such as the -1 of a hovered control that is not a stage button, clears
  // the label.
  screen::SetLabelText(levelName_, stage >= 0 && stage < kStages ? names_[stage] : WString());
}

// Always returns 1. A stage with no levels does nothing. After a lost game, "btnNewGame" skips the
// confirm dialog and plays at once.
int GMapWndControlListener::OnFire(GBaseControl* control) {
  if (!g_ || !control) return 1;
  const int stage = StageOfButton(control);
  if (stage >= 0) {
    const int first = g_->GetLevelList()->GetFirstLevelOfStage(stage);
    if (first < 0) return 1;
    g_->newGameStartLevel = first;
    g_->PostCommands("cmUnlockMusic;cmShowDialog(confirm_newgame.cfg)");
  } else if (control->GetName() == "btnNewGame") {
    g_->newGameStartLevel = 0;
    if (!state_ || state_->GetLastResult() != kResultGameOver)
      g_->PostCommands("cmUnlockMusic;cmShowDialog(confirm_newgame.cfg)");
    else
      g_->PostCommands("cmUnlockMusic;cmCloseDialog;cmPlayNewGame");
  }
  return 1;
}

int GMapWndControlListener::OnActivate(GBaseControl* control) {
  hovered_ = StageOfButton(control);
  ShowName(hovered_);
  return 0;
}

int GMapWndControlListener::OnDeactivate(GBaseControl*) {
  ShowName(current_);
  return 0;
}

void GMapWndControlListener::SetCurrentStage(int stage) {
  current_ = stage;
  ShowName(stage);
}

// ---- state ----

GGlobal* GMapWndNormalState::Globals() const { return screen::GlobalsOf(owner_); }

const GMapUserData* GMapWndNormalState::MapData() const {
  // Null when the context holds no GMapUserData. StepSparkle then uses fixed points, and
  // OnLButtonUp ignores clicks.
  return context_ ? dynamic_cast<const GMapUserData*>(context_->userData) : nullptr;
}

// With no profile the current level is 0, and the highest is -1, meaning nothing reached.
int GMapWndNormalState::ProfileLevel() const {
  GProfile* p = screen::CurrentProfile(Globals());
  return p ? p->currentLevel[ModeOf(p)] : 0;
}

int GMapWndNormalState::HighestLevel() const {
  GProfile* p = screen::CurrentProfile(Globals());
  return p ? p->highestLevel[ModeOf(p)] : -1;
}

int GMapWndNormalState::StageOf(int level) const {
  GGlobal* g = Globals();
  const int stage = g && level >= 0 ? g->GetLevelList()->GetStageOfLevel(level) : -1;
  // A level with no stage, a negative level or no globals maps to the last stage, 14. This keeps
  // the arrays of kStages in range. For example, level 200 gives -1 from the level list, and so
  // 14.
  return stage < 0 ? kStages - 1 : stage;
}

void GMapWndNormalState::SetPhase(int phase, int sparkleSteps) {
  // A sparkle with no steps becomes idle. Clearing soundPlayed_ lets the next StepSparkle play its
  // sound once.
  if (phase == kSparkle && sparkleSteps <= 0) phase = kIdle;
  phase_ = phase;
  if (phase == kSparkle) {
    sparkleSteps_ = sparkleSteps;
    soundPlayed_ = false;
  }
}

void GMapWndNormalState::HideGlows() {
  for (GBaseControl* c : glows_)
    if (c) c->Hide();
}

int GMapWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  // The first sparkle step waits sparkleDelayStart_ updates after each begin.
  sparkleDelay_ = sparkleDelayStart_;
  GGlobal* g = Globals();
  GGame* game = g ? g->GetGame() : nullptr;
  GProfile* p = screen::CurrentProfile(g);
  if (p && p->IsStageIntroPending(ModeOf(p))) {
    // The intro flag is set before the dialog is queued, so the stage intro is shown once per
    // mode.
    p->SetStageIntroFlag(ModeOf(p));
    const int result = game ? game->GetResult() : 0;
    const bool ended = result == kResultGameOver || result == kResultCampaignWon;
    if (ended) StopSparkle();
    if (!ended && !afterGame_ && g) g->PostCommands("cmShowDialog(pstory.cfg)");
  }
  listener_.Init(g, this, Find(context_, "lblLevelName"));
  currentLevel_ = ProfileLevel();
  FindAndHideStages();
  GBaseControl* resume = Find(context_, "btnContinue");
  // result_ is kept from the first begin, so later begins after a loss or a won campaign keep the
  // continue button hidden and the phase idle.
  if (result_ == kResultGameOver || result_ == kResultCampaignWon) {
    if (resume) resume->Hide();
    phase_ = kIdle;
  } else if (resume) {
    resume->SetNormal();
  }
  // Runs once: the game's result is read and then reset to kResultNone so it is not acted on
  // twice. Listeners are added only here, so none is added twice.
  if (!setUpDone_) {
    const int result = game ? game->GetResult() : 0;
    if (result == kResultNextLevel) {
      SetPhase(kSparkle, kSparkleSteps);
    } else if (result == kResultGameOver) {
      phase_ = kToGameOver;
      countdown_ = game->GetLevelRecord().DelayBeforeGameOverWnd;
      if (resume) resume->Hide();
    } else if (result == kResultCampaignWon) {
      // A won campaign shows the highest level reached, or 0 if none, and stores it as the
      // profile's current level.
      currentLevel_ = HighestLevel() < 0 ? 0 : HighestLevel();
      if (p) p->SetCurrentLevel(currentLevel_);
      game->HidePharaohFace();
      phase_ = kFace;
      if (resume) resume->Hide();
      afterGame_ = true;
    }
    result_ = result;
    if (game) game->SetResult(kResultNone);
    for (GBaseControl* b : buttons_)
      if (b) b->AddListener(&listener_);
    if (GBaseControl* fresh = Find(context_, "btnNewGame")) fresh->AddListener(&listener_);
    setUpDone_ = true;
  }
  ShowStageButtons(true);
  ShowStaffs();
  hovered_ = -1;
  return 1;
}

// Everything is hidden first. ShowStaffs and ShowStageButtons then show only the stages reached.
void GMapWndNormalState::FindAndHideStages() {
  char name[32];
  for (int k = 0; k < kStages; ++k) {
    std::snprintf(name, sizeof name, "slbStaff%d", k + 1);
    staffs_[k] = Find(context_, name);
    std::snprintf(name, sizeof name, "slbStaffGlow%d", k + 1);
    glows_[k] = Find(context_, name);
    std::snprintf(name, sizeof name, "btnStage%d", k + 1);
    buttons_[k] = Find(context_, name);
    for (GBaseControl* c : {staffs_[k], glows_[k], buttons_[k]})
      if (c) c->Hide();
  }
}

// What the first begin will show, shown from the fade-in's first frame: the
// appearing screen shows every control it holds, and seals and lamps beyond
// the player's progress would flash up. The game's result is only read here;
// the begin takes it as before, to the same values.
void GMapWndNormalState::ShowProgress() {
  GGlobal* g = Globals();
  GGame* game = g ? g->GetGame() : nullptr;
  listener_.Init(g, this, Find(context_, "lblLevelName"));
  FindAndHideStages();
  // Before setup, the game's result is read without being reset. kSparkle is set without steps,
  // and the begin's SetPhase supplies them later.
  const int result = setUpDone_ ? result_ : game ? game->GetResult() : kResultNone;
  if (!setUpDone_) {
    currentLevel_ = ProfileLevel();
    if (result == kResultNextLevel) {
      phase_ = kSparkle;
    } else if (result == kResultGameOver) {
      phase_ = kToGameOver;
    } else if (result == kResultCampaignWon) {
      currentLevel_ = HighestLevel() < 0 ? 0 : HighestLevel();
      phase_ = kFace;
      afterGame_ = true;
    }
  }
  if (result == kResultGameOver || result == kResultCampaignWon)
    if (GBaseControl* resume = Find(context_, "btnContinue")) resume->Hide();
  ShowStageButtons(true);
}

void GMapWndNormalState::ArrangeWhileFading(int alpha, bool first) {
  if (first) ShowProgress();
  ShowStaffs(alpha);
}

// While a phase runs, the level is one back, so the staff shows the level just finished. After a
// game it shows the highest level instead. Earlier stages get the full fade.
void GMapWndNormalState::ShowStaffs(int fade) {
  GGlobal* g = Globals();
  if (!g) return;
  int level = ProfileLevel() - (phase_ != kIdle ? 1 : 0);
  if (afterGame_) level = HighestLevel();
  if (level < 0) level = 0;
  const int stage = StageOf(level);
  const int first = g->GetLevelList()->GetFirstLevelOfStage(stage);
  const int count = g->GetLevelList()->GetStageLevelCount(stage);
  for (int s = 0; s < stage && s < kStages; ++s) {
    if (!staffs_[s]) continue;
    staffs_[s]->SetNormal();
    if (staffs_[s]->GetAnimator()) staffs_[s]->GetAnimator()->SetAlpha(fade);
  }
  if (staffs_[stage] && count > 0 && first >= 0) {
    staffs_[stage]->SetNormal();
    if (staffs_[stage]->GetAnimator())
      staffs_[stage]->GetAnimator()->SetAlpha((level - first) * 256 / count * fade / 255);
  }
}

void GMapWndNormalState::ShowStageButtons(bool setCurrent) {
  // Buttons are shown up to the later of the current stage and the highest level's stage. With
  // setCurrent false, visibility is worked out again but the marked stage stays.
  int level = currentLevel_ - (phase_ == kSparkle ? 1 : 0);
  if (level < 0) level = 0;
  const int stage = StageOf(level);
  if (setCurrent) currentStage_ = stage;
  const int highest = HighestLevel();
  int last = stage;
  if (highest >= 0 && StageOf(highest) > last) last = StageOf(highest);
  for (int s = 0; s < kStages; ++s) {
    GBaseControl* b = buttons_[s];
    if (!b) continue;
    auto* look = dynamic_cast<GMapButtonAnimator*>(b->GetAnimator());
    if (s <= last) {
      if (look) look->SetCurrent(s == currentStage_);
      b->SetNormal();
      if (s == currentStage_) listener_.SetCurrentStage(s);
    } else {
      if (look) look->SetCurrent(false);
      b->Hide();
    }
  }
}

// A stopped performer goes back to the depot once its particles are gone and
// may then run another screen's effect: the map lets go of it here.
void GMapWndNormalState::StopSparkle() {
  if (sparkle_) sparkle_->Stop();
  sparkle_ = nullptr;
}

void GMapWndNormalState::StepSparkle() {
  GGlobal* g = Globals();
  if (!g) return;
  GParticleDepot* depot = g->GetInterfaceParticles();
  if (!soundPlayed_) {
    screen::PlaySound(g, 41);
    soundPlayed_ = true;
  }
  // The shape picture is cached once found. While it is missing (-1), it is looked up again on
  // each step.
  if (shapePicture_ < 0) shapePicture_ = FindPictureQuietly(g->GetGraphicsResources(), "FX_ColShape_1");
  if (sparkle_) sparkle_->Terminate();
  sparkle_ = depot->CreatePerformer(49);
  if (!sparkle_) return;
  const int shape = depot->NextRandom() % 6;
  if (shapePicture_ >= 0) sparkle_->SetEmitterSprite(shapePicture_ + shape);
  // These fixed points are used when there is no map data. With data, the path starts at half the
  // stage's fifth point and ends at the centre of its four corners. Corners (100,100), (200,100),
  // (200,200) and (100,200) give an end of (150,150).
  float x0 = 200, y0 = 100, x1 = 655, y1 = 480;
  const int previous = StageOf(ProfileLevel() - 1 < 0 ? 0 : ProfileLevel() - 1);
  if (const GMapUserData* data = MapData()) {
    const GMapUserData::Point* poly = data->Stage(previous);
    x0 = poly[4].x / 2;
    y0 = poly[4].y / 2;
    x1 = (poly[0].x + poly[1].x + poly[2].x + poly[3].x) / 4;
    y1 = (poly[0].y + poly[1].y + poly[2].y + poly[3].y) / 4;
  }
  sparkle_->SetPos(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
  sparkle_->SetArcTrack(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                        static_cast<int32_t>(y1 - y0));
  sparkle_->Start(1, kForever);
}

int GMapWndNormalState::OnUpdate() {
  GGlobal* g = Globals();
  GGame* game = g ? g->GetGame() : nullptr;
  if (phase_ != kIdle) {
    // The game's visual space is stepped only while a phase runs.
    if (game) game->GetVisualSpace()->Update();
    switch (phase_) {
      case kFace:
        if (!game || game->IsFaceEffectDone()) SetPhase(kSparkle, kSparkleSteps);
        break;
      case kSparkle:
        // Before its first step the sparkle does not exist yet: wait for it,
        // unless no step is left to make one (its effect may be missing).
        if (sparkle_ ? sparkle_->GetRemaining() < 0.2f : sparkleSteps_ <= 0) {
          HideGlows();
          phase_ = kIdle;
          ShowStaffs();
          const int level = ProfileLevel();
          // A story follows when the previous level lies in another stage, or after a game.
          if ((level > 0 && StageOf(level - 1) != StageOf(level)) || afterGame_) {
            phase_ = kToStory;
            countdown_ = kStoryDelay;
          }
        }
        break;
      case kToStory:
        // Counting down from 30, the story opens on the 31st update, when the count first drops
        // below 0.
        if (--countdown_ < 0) {
          phase_ = kIdle;
          if (g) {
            g->storyStage = currentStage_;
            g->PostCommands("cmShowDialog(story.cfg)");
          }
          ShowStageButtons(false);
        }
        break;
      case kToGameOver:
        if (--countdown_ < 0) {
          phase_ = kIdle;
          if (g) g->PostCommands("cmShowDialog(game_over.cfg)");
        }
        break;
      default:
        break;
    }
  }
  // Runs whatever the phase. After the first step the delay is set to 1, so the remaining steps
  // fire on consecutive updates.
  if (--sparkleDelay_ <= 0 && sparkleSteps_ > 0) {
    sparkleDelay_ = 1;
    --sparkleSteps_;
    StepSparkle();
  }
  for (GBaseControl* b : buttons_)
    if (b && b->GetAnimator() && b->GetAnimator()->GetFramesLeft()) b->GetAnimator()->Refresh();
  // The staff of the stage just played glows up and down once.
  if (sparkle_ && sparkle_->GetRemaining() < 0.25f && glowPulse_ == 0 && phase_ != kIdle) {
    // A threshold of 0.25 can be reached before the 0.2 that ends the sparkle phase. Once started,
    // the pulse runs whatever the phase.
    glowPulse_ = kGlowPulseFrames;
    screen::PlaySound(g, 43);
  }
  if (glowPulse_ > 0) {
    const int n = glowPulse_--;
    GBaseControl* glow = glows_[StageOf(ProfileLevel() - 1 < 0 ? 0 : ProfileLevel() - 1)];
    if (glow) {
      glow->SetNormal();
      // n counts from 50 down to 1. Alpha rises from 0 at n = 50 to 122 at n = 26, then falls from
      // 127 at n = 25 to 5 at n = 1.
      if (glow->GetAnimator()) glow->GetAnimator()->SetAlpha(n < 26 ? n * 510 / 100 : (50 - n) * 510 / 100);
    }
    if (glowPulse_ == 0) StopSparkle();
  }
  return GDialogNormalState::OnUpdate();
}

int GMapWndNormalState::OnLButtonDown(int x, int y) {
  if (phase_ != kIdle) {
    GGlobal* g = Globals();
    // The depot ends every interface particle, so the pointer is only dropped here, not stopped.
    if (g) g->GetInterfaceParticles()->TerminateAll();
    sparkle_ = nullptr;
    sparkleSteps_ = 0;
    if (g && g->GetGame()) g->GetGame()->FinishPharaohFace();
    countdown_ = 0;
    const bool wasSparkle = phase_ == kSparkle;
    if (wasSparkle || phase_ == kFace) {
      HideGlows();
      phase_ = kIdle;
      ShowStaffs();
    }
    // A lost game keeps to its own road: the click only ends the wait for
    // the game-over page, whatever stage the level lies in.
    if (phase_ != kToGameOver) {
      const int level = ProfileLevel();
      const bool newStage = (level > 0 && StageOf(level - 1) != StageOf(level)) || afterGame_;
      // A click shortens the wait before the story to 15 frames.
      phase_ = newStage ? kToStory : kIdle;
      if (newStage) countdown_ = kStoryDelayAfterClick;
    }
  }
  return GDialogNormalState::OnLButtonDown(x, y);
}

// A click inside a finished stage's land opens its story.
int GMapWndNormalState::OnLButtonUp(int x, int y) {
  const GMapUserData* data = MapData();
  GGlobal* g = Globals();
  // Only when idle, and only for stages before the current one.
  if (data && g && phase_ == kIdle) {
    const int current = StageOf(ProfileLevel());
    for (int s = 0; s < current && s < kStages; ++s) {
      const GMapUserData::Point* poly = data->Stage(s);
      bool inside = true;
      for (int i = 0; i < 4 && inside; ++i) {
        const GMapUserData::Point& a = poly[i];
        const GMapUserData::Point& b = poly[(i + 1) % 4];
        // A point is inside when the cross product is negative on all four edges. Corners (0,0),
        // (10,0), (10,10), (0,10) and point (5,5) give -50 on each edge. A point on an edge, or a
        // stage whose corners run the other way, does not match.
        if ((x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x) >= 0) inside = false;
      }
      if (inside) {
        g->storyStage = s;
        g->PostCommands("cmShowDialog(story.cfg)");
        break;
      }
    }
  }
  return GDialogNormalState::OnLButtonUp(x, y);
}
