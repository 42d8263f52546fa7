#pragma once
// The screens around the game: options, select game, confirm new game,
// statistics, top scores, the story pages, the outro, game over, the local
// menu, the micro-help window and the hint page's random hint.
#include <cstdint>

#include "app/WString.h"
#include "gui/GDialogStates.h"
#include "gui/GUserControlListener.h"
#include "screens/GScreenStates.h"

class GBaseControl;
class GGlobalBase;

// ---- wait-animation appear states of single screens ----

// The hint page: a random hint and the level's name.
class GStWtAnimAppearStateHintRND : public GStatWaitAnimationAppearState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GStWtAnimAppearStateHintRND"; }
};

// Puts the options into the check boxes and sliders as the screen appears.
class GOptionsWndAppearState : public GWaitAnimationAppearState {
 public:
  int OnBeginState() override;
};

class GSelectGameWndAppearState : public GWaitAnimationAppearState {};

// The top scores after a game over show the player's own mode.
class GTopWndAppearState : public GWaitAnimationAppearState {
 public:
  int OnBeginState() override;
};

class GLocalMenuWndAppearState : public GWaitAnimationAppearState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GLocalMenuWndAppearState"; }
};

// ---- normal states ----

class GSelectGameWndNormalState : public GDialogNormalState {
 public:
  int OnKeyDown(int vk) override;
};

class GConfirmNewGameWndNormalState : public GDialogNormalState {
 public:
  int OnKeyDown(int vk) override;
};

// Counts up the level's results one after the other.
class GStatWndNormalState : public GDialogNormalState {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  int OnLButtonUp(int x, int y) override;
  int GetPhase() const { return phase_; }
  // "mm:ss", or "h:mm:ss" from an hour on; each part at least two digits.
  static WString FormatTime(int32_t ms);

 private:
  struct Count {
    int32_t target = 0;
    int32_t count = 0;
    int32_t step = 1;
    GBaseControl* plain = nullptr;
    GBaseControl* flash = nullptr;
    bool isTime = false;
  };
  enum { kLevelScore = 0, kTime = 1, kSign = 2, kScore = 3 };
  void EnterPhase(int phase);
  void StartCount(Count& c);
  // One step; true when the target is reached.
  bool StepCount(Count& c);
  void ShowFinal(Count& c);
  void Burst(GBaseControl* label);
  WString Format(const Count& c, int32_t value) const;
  int phase_ = 0;
  int tickSound_ = -1;
  Count counts_[4];
  GBaseControl* next_ = nullptr;
};

class GTopWndNormalState : public GDialogNormalState {
 public:
  int OnBeginState() override;
};

// Story page between stages; the last one ends the campaign.
class GStoryWnd : public GDialogNormalState {
 public:
  int OnBeginState() override;
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
  int GetStoryIndex() const { return story_; }

 private:
  int16_t story_ = 0;
  int16_t lastStory_ = 14;
};

class GPreStoryWnd : public GDialogNormalState {
 public:
  int OnBeginState() override;
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
};

// The closing screen: leaves the game on a click, a key or after 300 frames.
class GOutroWnd : public GDialogNormalState {
 public:
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
  int OnUpdate() override;

 private:
  int32_t frames_ = 0;
};

class GGameOverWnd : public GDialogNormalState {
 public:
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
};

class GLocalMenuWndNormalState : public GDialogNormalState {
 public:
  int OnBeginState() override;
};

// Explains one game object with a stepped picture, caption and text.
class GMicroHelpWnd : public GDialogNormalState {
 public:
  int OnBeginState() override;
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
  int OnUpdate() override;
  int GetShownFrame() const { return shownFrame_; }

 private:
  void Close();
  int16_t first_ = 0;
  int16_t frames_ = 1;
  int16_t position_ = 0;
  int32_t direction_ = 0;
  int16_t delayCounter_ = 0;
  int16_t delay_ = 2;
  int shownFrame_ = -1;
  GBaseControl* image_ = nullptr;
  GBaseControl* dontShow_ = nullptr;
};

// ---- listeners ----

class GOptionsWndControlListener : public GUserControlListener {
 public:
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
  int OnControlEvent2(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
  virtual int OnExtra() { return 0; }

 private:
  void SliderMoved(GDialogContext* context, GBaseControl* control);
};

class GSelectGameWndControlListener : public GUserControlListener {
 public:
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
};

class GConfirmNewGameWndControlListener : public GUserControlListener {
 public:
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
};

class GTopWndControlListener : public GUserControlListener {
 public:
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
  int OnDialogEvent(GDialog* dialog, GDialogContext* context, int event, int value) override;
  int GetMode() const { return mode_; }

 private:
  int32_t mode_ = 0;
};

// Fills the top-score list with the ten best of the mode; false when the
// list box is missing or has not three columns.
bool FillTopScores(GGlobalBase* globals, GDialogContext* context, int mode);

// The states and listeners of these screens by class name, or null.
GDialogState* CreateGameScreenStateByName(const char* className);
GUserControlListener* CreateGameScreenListenerByName(const char* className);
