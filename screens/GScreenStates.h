#pragma once
// The screens' own transition states: sliding the whole screen down, fading
// it, and the wait-animation family that fades the controls while the
// animated figures walk in or out.
#include <cstdint>

#include "gui/GDialogState.h"

class GBaseControl;

// Slides the screen in from above in ten frames.
class GAppearStateMovingDown : public GDialogState {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  CString GetStateName() const override { return "GAppearStateMovingDown"; }
  virtual void Prepare();
  // The step for the given frame; it stays the same all the way.
  virtual int16_t GetStep(int16_t /*frame*/) const { return step_; }

  int16_t GetOffset() const { return offset_; }
  int16_t GetTargetY() const { return targetY_; }
  int16_t GetStepValue() const { return step_; }

 protected:
  int16_t frames_ = 10;
  int16_t offset_ = 0;
  int16_t targetY_ = 0;
  int16_t step_ = 0;
  int16_t frame_ = 0;
  int32_t delayCounter_ = 0;
  int32_t delay_ = 0;
  GBaseControl* background_ = nullptr;
};

// Slides the screen down until its background's top reaches the window's bottom.
class GDisappearStateMovingDown : public GAppearStateMovingDown {
 public:
  CString GetStateName() const override { return "GDisappearStateMovingDown"; }
  void Prepare() override;
};

// Fades every control in, 50 steps of alpha a frame.
class GAppearStateAlpha : public GDialogState {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  // Disabled controls other than the background stay half transparent.
  int FinishState() override;
  CString GetStateName() const override { return "GAppearStateAlpha"; }
  virtual void Prepare();
  int16_t GetAlpha() const { return alpha_; }

 protected:
  void GiveAlpha();
  // The screen's normal state keeps its own looks through the fade.
  void KeepArrangement(bool first);
  int16_t alpha_ = 0;
  int direction_ = 1;
  GBaseControl* background_ = nullptr;
};

class GDisappearStateAlpha : public GAppearStateAlpha {
 public:
  CString GetStateName() const override { return "GDisappearStateAlpha"; }
  void Prepare() override;
};

// The helpers the wait-animation family shares. Control 0 is the screen's
// background and stays out of the fading.
class GWaitAnimationBase : public GDialogState {
 public:
  int16_t GetAlpha() const { return alpha_; }

 protected:
  static bool IsAnimatedLabel(GBaseControl* control);
  static bool IsEffectControl(GBaseControl* control);
  static bool AnimationFinished(GBaseControl* control);
  // Draws the dialog and copies it to the window.
  void DrawScreen();
  void PlaySoundEvent(int event);
  // Updates every control; gives the alpha to every faded one; true when every
  // control from `first` on has finished its animation.
  bool StepControls(int first);
  void StartEffects(bool start);
  int16_t alpha_ = 0;
};

class GWaitAnimationAppearState : public GWaitAnimationBase {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  CString GetStateName() const override { return "GWaitAnimationAppearState"; }
};

// As the wait-animation appear, with the "next" button hidden.
class GStatWaitAnimationAppearState : public GWaitAnimationAppearState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GStatWaitAnimationAppearState"; }
};

class GWaitAnimationDisappearState : public GWaitAnimationBase {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  CString GetStateName() const override { return "GWaitAnimationDisappearState"; }
};

// The covered screen, or the figures leaving or coming back on command. The
// wait mode (0 covered, 1 figures come in, 2 figures go out) belongs to the
// dialog; the commands find the dialog's wait state through ForDialog.
class GWaitAnimationWaitState : public GWaitAnimationBase {
 public:
  enum Mode { kCovered = 0, kComeIn = 1, kGoOut = 2 };
  GWaitAnimationWaitState();
  ~GWaitAnimationWaitState() override;
  int OnBeginState() override;
  int OnEndState(int nextKind) override;
  int OnUpdate() override;
  CString GetStateName() const override { return "GWaitAnimationWaitState"; }

  void SetWaitMode(int mode) { mode_ = mode; }
  int GetWaitMode() const { return mode_; }
  // The wait state of this class owned by the dialog, or null.
  static GWaitAnimationWaitState* ForDialog(const GDialog* dialog);

 private:
  int mode_ = kCovered;
};

// The screens' states by class name (dialog-state factory's game table);
// null for a name that is not one of them.
GDialogState* CreateScreenState(const char* className);
