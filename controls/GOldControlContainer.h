#pragma once
// Lets a dialog hold one of the older self-drawing controls: every framework
// call is passed to it, and a change of an old edit's text or an old list's
// selection is reported to the owner listener. The animator only puts the old
// control, itself a clip, into the dialog's engine.
#include <cstdint>
#include <memory>

#include "controls/OldControls.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class CfgNode;
class GGlobalBase;

class GOldControlContainer : public GBaseControl {
 public:
  enum OldType : int16_t {
    kOldNone = 0,
    kOldLabel = 1,
    kOldButton = 2,
    kOldEdit = 3,
    kOldStaticLabel = 4,
    kOldTextLabel = 5,
    kOldScrollBar = 6,
    kOldListBox = 7,
    kOldProgressBar = 8,
  };

  GOldControlContainer() = default;
  ~GOldControlContainer() override = default;

  // Made by the class registry ("OLD CONTROL"); null for a type that makes no
  // old control.
  static GBaseControl* CreateFromCfg(CfgNode* node, GGlobalBase* globals);
  // The type of an "OldType" text, compared in upper case.
  static int16_t TypeOfName(const char* name);

  WString GetClassId() const override;
  void Update() override;
  void Hide() override;
  void SetNormal() override;
  void SetActive(int flag) override;
  void Activate() override;
  void Press() override;
  void Disable() override;
  void Appear() override { SetNormal(); }
  void Disappear() override { Hide(); }
  int IsHidden() override;
  int IsNormal() override;
  int IsActive() override;
  int IsPressed() override;
  int IsDisabled() override;
  int IsAppearDone() override { return 0; }
  int IsDisappearDone() override { return 0; }
  int OnKeyDown(int key) override;
  int OnKeyUp(int key) override;
  int OnChar(int character) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnPaste(const char* text, uint16_t length) override;
  int OnCopy(char* buffer, uint16_t capacity) override;
  int OnCut(char* buffer, uint16_t capacity) override;
  int Load(OBaseDataset*) override { return 0; }
  int AcceptsInput() override { return control_ ? acceptsInput_ : 0; }
  void SetChecked(int flag) override;
  int IsChecked() override;
  int16_t GetState() override { return -1; }
  void SetState(int16_t) override {}
  void SetVisible(int flag) override;
  void SetEnabled(int flag) override;
  virtual void SetAcceptsInput(int flag) { acceptsInput_ = flag; }

  // Takes the old control (owned) of that type.
  void SetOldControl(int16_t type, oldcontrols::GControl* control);
  oldcontrols::GControl* GetOldControl() const { return control_.get(); }
  int16_t GetOldType() const { return type_; }

 private:
  // The watched value of the old control: an edit's text length, a list's selection.
  int Watched(bool edit, bool list) const;
  void ReportIfChanged(int before, int after);

  int16_t type_ = kOldNone;
  std::unique_ptr<oldcontrols::GControl> control_;
};

class GOldControlContainerAnimator : public GCAnimator {
 public:
  static GCAnimator* Create(CfgNode* node, GGlobalBase* globals, GBaseControl* control);

  WString GetClassId() const override;
  void AddClips(OEngine* engine) override;
  void RemoveClips(OEngine* engine) override;
  void SetState(int16_t) override {}
  int16_t GetState() const override { return 0; }
  void Refresh() override {}
  GBaseControl* GetOwner() const override { return nullptr; }
  void SetPos(int x, int y) override;
  void SetCenterPos(int, int) override {}
  int GetFramesLeft() override { return 0; }
  int IsInRect(int x, int y) const override;
  GAnimatorPos GetPos() const override;

  void SetOldControl(oldcontrols::GControl* control) { control_ = control; }

 private:
  oldcontrols::GControl* control_ = nullptr;
};
