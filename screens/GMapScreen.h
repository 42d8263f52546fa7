#pragma once
// The map between levels: fifteen stages, each with a staff that fills as the
// player goes through its levels, a glowing staff and a stage button. On
// arrival the pharaoh's face, a sparkle over the staff and the staff filling
// play; a newly reached stage then opens its story, a lost game the game-over
// screen.
#include <cstdint>

#include "app/WString.h"
#include "gui/GDialogStates.h"
#include "gui/GExtensionsUserControlListener.h"

class GBaseControl;
class GGlobal;
class GMapWndNormalState;
class GMapUserData;
class GParticlesPerformer;

class GMapWndControlListener : public GExtensionsUserControlListener {
 public:
  static constexpr int kStages = 15;
  void Init(GGlobal* globals, GMapWndNormalState* state, GBaseControl* levelName);
  int OnFire(GBaseControl* control) override;
  int OnActivate(GBaseControl* control) override;
  int OnDeactivate(GBaseControl* control) override;
  void SetCurrentStage(int stage);
  int GetHoveredStage() const { return hovered_; }

 private:
  void ShowName(int stage);
  GGlobal* g_ = nullptr;
  GMapWndNormalState* state_ = nullptr;
  int hovered_ = -1;
  int current_ = 0;
  GBaseControl* levelName_ = nullptr;
  WString names_[kStages];
};

class GMapWndNormalState : public GDialogNormalState {
 public:
  static constexpr int kStages = 15;
  enum Phase { kIdle = 0, kFace = 1, kSparkle = 2, kToStory = 3, kToGameOver = 4 };

  int OnBeginState() override;
  int OnUpdate() override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnLButtonDblClk(int x, int y) override { return phase_ ? 0 : GDialogNormalState::OnLButtonDblClk(x, y); }
  int TrackMouse(int x, int y) override { return phase_ ? 0 : GDialogNormalState::TrackMouse(x, y); }
  int OnKeyDown(int vk) override { return phase_ ? 0 : GDialogNormalState::OnKeyDown(vk); }
  int OnKeyUp(int vk) override { return phase_ ? 0 : GDialogNormalState::OnKeyUp(vk); }
  int OnChar(int ch) override { return phase_ ? 0 : GDialogNormalState::OnChar(ch); }
  int OnRButtonDown(int x, int y) override { return phase_ ? 0 : GDialogNormalState::OnRButtonDown(x, y); }

  // The lamp posts of the stages reached; fade scales their light while the
  // map fades in or out.
  void ShowStaffs(int fade = 255);
  void ShowStageButtons(bool setCurrent);
  void ArrangeWhileFading(int alpha, bool first) override;
  int GetPhase() const { return phase_; }
  int GetCurrentStage() const { return currentStage_; }
  int GetCountdown() const { return countdown_; }
  int GetLastResult() const { return result_; }
  bool HoldsSparkle() const { return sparkle_ != nullptr; }
  GMapWndControlListener* GetListener() { return &listener_; }

 private:
  GGlobal* Globals() const;
  const GMapUserData* MapData() const;
  int ProfileLevel() const;
  int HighestLevel() const;
  int StageOf(int level) const;
  void SetPhase(int phase, int sparkleSteps = 0);
  void StepSparkle();
  void StopSparkle();
  void HideGlows();
  void FindAndHideStages();
  void ShowProgress();

  GBaseControl* staffs_[kStages] = {};
  GBaseControl* glows_[kStages] = {};
  GBaseControl* buttons_[kStages] = {};
  bool soundPlayed_ = false;
  int currentStage_ = 0;
  int currentLevel_ = 0;
  int hovered_ = -1;
  bool setUpDone_ = false;
  int phase_ = kIdle;
  int sparkleSteps_ = 0;
  int sparkleDelay_ = 30;
  int sparkleDelayStart_ = 30;
  GMapWndControlListener listener_;
  GParticlesPerformer* sparkle_ = nullptr;
  int shapePicture_ = -1;
  int countdown_ = 0;
  bool afterGame_ = false;
  int result_ = 0;
  int glowPulse_ = 0;
};
