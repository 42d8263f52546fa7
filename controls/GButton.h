#pragma once
// The push button: it fires when the left mouse button, Space or Enter is
// released on it after a press, or repeatedly while held when auto-repeat is
// on. Its standard look shows one of three consecutive store pictures:
// normal, mouse over, pressed.
#include <cstdint>

#include "controls/GOneClipAnimator.h"
#include "controls/GPressableControl.h"
#include "controls/GSimpleLookAnimator.h"
#include "engine/OClip.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;
class OGraphicsResources;

// Control states of a button.
enum : int16_t {
  kButtonCreated = 0,
  kButtonNormal = 1,
  kButtonPressed = 2,
};

// Looks a button asks of its animator.
enum : int16_t {
  kButtonLookBind = 0,
  kButtonLookShow = 1,
  kButtonLookHide = 2,
  kButtonLookPressed = 3,
  kButtonLookNormal = 4,
  kButtonLookEnter = 5,
  kButtonLookLeave = 6,
  kButtonLookCancel = 7,
  kButtonLookDisabled = 8,
  kButtonLookEnabled = 9,
};

class GButton : public GPressableControl {
 public:
  GButton();

  WString GetClassId() const override;
  void Update() override;
  void SetNormal() override;
  void SetActive(int flag) override;
  void Press() override { SetState(kButtonPressed); }
  void Appear() override;
  void Disappear() override { SetAnimatorState(kButtonLookHide); }
  int IsNormal() override { return state_ == kButtonNormal; }
  int IsPressed() override { return state_ == kButtonPressed; }
  int IsAppearDone() override;
  int IsDisappearDone() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int Save(OBaseDataset* node) override;
  void SetState(int16_t state) override;
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;

  virtual void SetClickWhenDown(int interval, int firstDelay);
  virtual int IsClickWhenDown() const { return clickWhenDown_; }
  virtual int GetClickWhenDownInterval() const { return repeatInterval_; }

  // Registry creators.
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

 protected:
  // Reads the keys shared by both loaders' families through one getter.
  void ReadCommonKeys(const char* name, int group, int dblClick, const char* command, int interval, int firstDelay);

  int32_t clickWhenDown_ = 0;
  int16_t repeatInterval_ = 0;
  int16_t countdown_ = 0;
  uint16_t firstFireDone_ = 0;
  uint16_t firstDelay_ = 20;
};

class GBaseButtonAnimator : public GSimpleLookAnimator {
 public:
  WString GetClassId() const override;
};

class GStButtonAnimator : public GOneClipAnimator<GBaseButtonAnimator> {
 public:
  GStButtonAnimator() = default;

  WString GetClassId() const override;
  void SetState(int16_t state) override;
  void SetAlpha(int alpha) override;
  int GetFramesLeft() override { return 1; }
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }

  // Binds the three looks to store pictures, shows the normal one at full
  // opacity, sizes the rectangle by the mouse-over picture and hides the clip.
  virtual int SetClipFrames(OGraphicsResources* store, int normal, int hover, int pressed);

  OClip& GetClip() { return clip_; }
  int16_t GetNormalFrame() const { return normalFrame_; }
  int16_t GetHoverFrame() const { return hoverFrame_; }
  int16_t GetPressedFrame() const { return pressedFrame_; }
  uint16_t GetMaxAlpha() const { return maxAlpha_; }
  OGraphicsResources* GetStore() const { return store_; }

  // Registry creators: "ID", the region and the position (centre or corner).
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 protected:
  // The cfg keys of the standard look; derived looks read theirs after these.
  void LoadCfgKeys(CfgNode* object, GGlobalBase* globals);
  void LoadXmlKeys(OBaseDataset* node, GGlobalBase* globals);

  int16_t normalFrame_ = 0;
  int16_t hoverFrame_ = 0;
  int16_t pressedFrame_ = 0;
  OGraphicsResources* store_ = nullptr;
  uint16_t maxAlpha_ = 255;
};
