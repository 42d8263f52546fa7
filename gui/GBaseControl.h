#pragma once
// Every control of a dialog: identity, flags, the command it fires and the
// animator that draws it. The control classes supply the visual-state
// operations; input operations answer nonzero when the control used the event.
#include <cstdint>

#include "app/WString.h"
#include "gui/GPtrArray.h"

class GCAnimator;
class GControlListener;
class GExtensionsUserControlListener;
class OBaseDataset;

class GBaseControl {
 public:
  GBaseControl() = default;
  GBaseControl(const GBaseControl&) = delete;
  GBaseControl& operator=(const GBaseControl&) = delete;
  // Deletes the animator; the extension listeners belong to the globals.
  virtual ~GBaseControl();

  virtual WString GetClassId() const;
  virtual GControlListener* GetOwnerListener() const { return ownerListener_; }
  virtual void SetOwnerListener(GControlListener* listener) { ownerListener_ = listener; }
  // Once per frame.
  virtual void Update() {}
  virtual void Hide() = 0;
  virtual void SetNormal() = 0;
  virtual void SetActive(int flag) { active_ = flag; }
  virtual void Activate() = 0;
  virtual void Press() = 0;
  virtual void Disable() = 0;
  virtual void Appear() = 0;
  virtual void Disappear() = 0;
  virtual int IsHidden() = 0;
  virtual int IsNormal() = 0;
  virtual int IsActive() = 0;
  virtual int IsPressed() = 0;
  virtual int IsDisabled() = 0;
  virtual int IsAppearDone() = 0;
  virtual int IsDisappearDone() = 0;
  virtual int OnKeyDown(int /*key*/) { return 0; }
  virtual int OnKeyUp(int /*key*/) { return 0; }
  virtual int OnChar(int /*character*/) { return 0; }
  virtual int OnLButtonDown(int /*x*/, int /*y*/) { return 0; }
  virtual int OnLButtonUp(int /*x*/, int /*y*/) { return 0; }
  virtual int OnMouseMove(int /*x*/, int /*y*/) { return 0; }
  virtual int OnRButtonDown(int /*x*/, int /*y*/) { return 0; }
  // Nonzero when the control took the text.
  virtual int OnPaste(const char* /*text*/, uint16_t /*length*/) { return 0; }
  // Nonzero when the control wrote text (at most capacity bytes) into the buffer.
  virtual int OnCopy(char* /*buffer*/, uint16_t /*capacity*/) { return 0; }
  // As OnCopy, and the control removes the text.
  virtual int OnCut(char* /*buffer*/, uint16_t /*capacity*/) { return 0; }
  // Writes "Type" and "IsContainer".
  virtual int Save(OBaseDataset* node);
  virtual int Load(OBaseDataset* /*node*/) { return 0; }
  virtual int AcceptsInput() { return acceptsInput_; }
  virtual int IsFocusable() { return focusable_; }
  virtual int IsContainer() { return 0; }
  virtual void SetName(const WString& name) { name_ = name; }
  virtual void SetNameA(const char* name) { name_ = name ? name : ""; }
  virtual WString GetName() const { return name_; }
  virtual void SetType(const WString& type) { type_ = type; }
  virtual WString GetType() const { return type_; }
  // Deletes the previous animator.
  virtual void SetAnimator(GCAnimator* animator);
  virtual void SetChecked(int /*flag*/) {}
  virtual int IsChecked() { return 0; }
  virtual int HitTest(int x, int y);
  virtual int HitTestRegion(int x, int y);
  virtual WString GetAnimatorClass() const { return animatorClass_; }
  virtual WString GetCommand() const { return command_; }
  // A null text leaves the command as it is.
  virtual void SetCommandA(const char* command) {
    if (command) command_ = command;
  }
  virtual int GetDblClick() { return dblClick_; }
  virtual void SetDblClick(int flag) { dblClick_ = flag; }
  virtual GBaseControl* FindChild(const char* /*name*/) { return nullptr; }
  virtual int16_t GetState() { return state_; }
  virtual void SetState(int16_t state) { state_ = state; }
  // A null text leaves the class as it is.
  virtual void SetAnimatorClassA(const char* animatorClass) {
    if (animatorClass) animatorClass_ = animatorClass;
  }
  virtual void SetVisible(int flag) { visible_ = flag; }
  virtual void SetEnabled(int flag) { enabled_ = flag; }
  // 1 appear, 2 disappear; nothing without an animator.
  virtual void SetAnimatorState(int16_t state);

  GCAnimator* GetAnimator() const { return animator_; }
  void SetGroupIndex(int16_t group) { group_ = group; }
  int16_t GetGroupIndex() const { return group_; }
  // Null is not added.
  void AddListener(GExtensionsUserControlListener* listener);
  // Null outside 0..count-1.
  GExtensionsUserControlListener* GetListener(int16_t index) const;
  int16_t GetListenerCount() const { return static_cast<int16_t>(listeners_.GetCount()); }

 protected:
  GPtrArray<GExtensionsUserControlListener> listeners_;
  GControlListener* ownerListener_ = nullptr;
  GCAnimator* animator_ = nullptr;
  int32_t enabled_ = 1;
  int32_t active_ = 0;
  int32_t visible_ = 0;
  WString name_;
  int32_t acceptsInput_ = 0;
  int32_t focusable_ = 0;
  int16_t state_ = -1;
  int16_t group_ = 0;
  WString animatorClass_;
  WString command_;
  int32_t dblClick_ = 0;
  WString type_;
};
