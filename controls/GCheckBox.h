#pragma once
// The two-state check box: a click (or Space/Enter on the active box) toggles
// it on release and fires it like a button. Its look has six pictures:
// unchecked and checked, each normal, under the mouse and pressed.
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

// Control states.
enum : int16_t {
  kCheckBoxUnchecked = 1,
  kCheckBoxUncheckedPressed = 2,
  kCheckBoxChecked = 3,
  kCheckBoxCheckedPressed = 4,
};

// Visual states the box sends its animator.
enum : int16_t {
  kCheckVisualBind = 0,
  kCheckVisualShow = 1,
  kCheckVisualHide = 2,
  kCheckVisualPressed = 3,
  kCheckVisualNormal = 4,
  kCheckVisualNormalActive = 5,
  kCheckVisualEnter = 6,
  kCheckVisualLeave = 7,
  kCheckVisualPlain = 8,
  kCheckVisualDisabled = 9,
  kCheckVisualEnabled = 10,
  // The unchecked looks are the checked ones plus this.
  kCheckVisualUncheckedOffset = 10,
};

class GControlKeys;

class GCheckBox : public GPressableControl {
 public:
  GCheckBox();

  WString GetClassId() const override;
  void Update() override;
  void SetNormal() override;
  void SetActive(int flag) override;
  void Press() override;
  void Appear() override;
  void Disappear() override;
  int IsNormal() override { return state_ == kCheckBoxUnchecked || state_ == kCheckBoxChecked; }
  int IsPressed() override { return state_ == kCheckBoxUncheckedPressed || state_ == kCheckBoxCheckedPressed; }
  int IsAppearDone() override;
  int IsDisappearDone() override;
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int Save(OBaseDataset* node) override;
  void SetChecked(int flag) override;
  int IsChecked() override { return state_ == kCheckBoxChecked || state_ == kCheckBoxCheckedPressed; }
  void SetState(int16_t state) override;
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;

  // Registry creators: "animator.class" (data set: "Animator" "Class"),
  // "Name", "Group", "OnClick".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

 protected:
  // The keys of both forms; radio buttons read the same ones.
  void ReadKeys(const GControlKeys& keys);
  // The checked look, or the unchecked one offset by ten.
  void SendLook(int16_t checkedLook);
  bool UsableForMouse() const;
  // A press of the mouse button or a key shows the pressed look of the box as it is.
  void PressDown();
  // A press let go on the pressed box checks an unchecked one and fires it;
  // false when the box was not pressed.
  bool ReleasePress();
  // What letting go does to a checked box: here it unchecks and fires.
  virtual void ReleaseCheckedPress();
};

class GBaseCheckBoxAnimator : public GSimpleLookAnimator {
 public:
  WString GetClassId() const override;
};

class GStCheckBoxAnimator : public GOneClipAnimator<GBaseCheckBoxAnimator> {
 public:
  GStCheckBoxAnimator();

  WString GetClassId() const override;
  void SetState(int16_t state) override;
  // The box's clip takes the position as given, not cut to 16 bits.
  void SetPos(int x, int y) override;
  void SetAlpha(int alpha) override;
  void SetCenterPos(int x, int y) override;
  int Save(OBaseDataset* node) override;
  int Load(OBaseDataset*) override { return 0; }

  // Binds the six consecutive looks: unchecked normal, over, pressed, then
  // checked normal, over, pressed.
  void SetClipFrames(OGraphicsResources* store, int f0, int f1, int f2, int f3, int f4, int f5);

  OClip& GetClip() { return clip_; }
  const int16_t* GetFrames() const { return frames_; }

  // Registry creators: "ID", the region and the position (the data set's
  // "Align" centres it).
  static GCAnimator* CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* control);
  static GCAnimator* CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* control);

 private:
  void ShowFrame(int index);
  // Binds the six pictures from the first one's name, which the look keeps for Save.
  void BindPictures(GGlobalBase* globals, const char* id);

  OGraphicsResources* store_ = nullptr;
  int16_t frames_[6] = {0, 0, 0, 0, 0, 0};
};
