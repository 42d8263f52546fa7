#pragma once
// One screen or pop-up: a scene the engine composes, the controls read from a
// dialog file, six state objects of which one is current, and the user
// listeners. The dialog is the control listener of its own controls.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/WString.h"
#include "engine/OClip.h"
#include "engine/OEngine.h"
#include "gui/GControlListener.h"
#include "gui/GDialogBuilder.h"

class GBaseControl;
class GBaseUserDataStorage;
class GDialog;
class GDialogState;
class GGlobalBase;
class GUserControlListener;
class OXmlDataset;

// The part of a dialog that the states, the builder and the screens work on.
class GDialogContext {
 public:
  GDialogContext() = default;
  ~GDialogContext();
  GDialogContext(const GDialogContext&) = delete;
  GDialogContext& operator=(const GDialogContext&) = delete;

  // First control, in list order, whose name equals the text; null when none.
  GBaseControl* FindControl(const char* text) const;
  // Null when the active index is not a valid index.
  GBaseControl* GetActiveControl() const;
  GBaseControl* GetFocusedControl() const { return focusedControl; }
  // The control focused so far gets SetNormal first, even when it is the new one.
  void SetFocusedControl(GBaseControl* control);
  void SetActiveIndex(int index);
  void SetActiveControl(GBaseControl* control);
  void AddControl(GBaseControl* control) { controls.push_back(control); }
  void SetDefaultControl(GBaseControl* control) { defaultControl = control; }
  // Deletes every control and the user-data storage.
  void ReleaseControls();
  // Replaces the user-data storage (owned from now on).
  void SetUserData(GBaseUserDataStorage* storage);
  void DeleteUserData();

  int UncheckGroup(int group);
  void CheckGroupMember(int group, int ordinal);
  int GetCheckedInGroup(int group) const;
  void MoveActive(int forward, int fromStart);

  int16_t GetControlCount() const { return static_cast<int16_t>(controls.size()); }
  GBaseControl* GetControlAt(int index) const {
    return index >= 0 && index < static_cast<int>(controls.size()) ? controls[static_cast<size_t>(index)] : nullptr;
  }
  int IndexOf(const GBaseControl* control) const;

  GGlobalBase* globals = nullptr;
  int32_t ownsControls = 1;
  int32_t drawOption = 0;
  std::vector<GBaseControl*> controls;
  // The storage made from the file's "UserData"; owned.
  GBaseUserDataStorage* userData = nullptr;
  WString fileName;
  int32_t activeIndex = -1;
  GBaseControl* defaultControl = nullptr;
  WString escCommand;
  WString okCommand;
  GBaseControl* focusedControl = nullptr;
  int32_t autoHide = 0;
};

class GDialog : public OEngine, public GControlListener {
 public:
  // State kinds: what OnEndState learns about the state that follows.
  enum StateKind { kNone = 0, kAppear = 1, kNormal = 2, kDisappear = 3, kWait = 4, kCanDelete = 5, kInvisible = 6 };

  GDialog();
  ~GDialog() override;

  // ---- OEngine slots ----
  int UpdateChildren() override;
  int OnKeyDown(int vk) override;
  int OnKeyUp(int vk) override;
  int OnChar(int ch) override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonDblClk(int x, int y) override;
  int OnRButtonDblClk(int, int) override { return 0; }
  int OnLButtonUp(int x, int y) override;
  int OnMouseMove(int x, int y) override;
  int TrackMouse(int x, int y) override;
  int OnRButtonDown(int x, int y) override;
  int OnRButtonUp(int, int) override { return 0; }

  // ---- Dialog slots ----
  virtual int Init(GGlobalBase* globals);
  // Takes the clips out and drops controls, states and listeners, ready for Init again.
  virtual void Release();
  virtual int OnEvent20() { return 0; }
  virtual void SetAppearState() { SetState(appearState_); }
  virtual void SetNormalState() { SetState(normalState_); }
  virtual void SetDisappearState() { SetState(disappearState_); }
  virtual void SetCanDeleteState() { SetState(canDeleteState_); }
  virtual void SetWaitState() { SetState(waitState_); }
  virtual bool IsAppearing() const { return currentState_ == appearState_; }
  virtual bool IsNormal() const { return currentState_ == normalState_; }
  GDialogState* GetNormalState() const { return normalState_; }
  virtual bool IsDisappearing() const { return currentState_ == disappearState_; }
  virtual bool CanDelete() const { return currentState_ == canDeleteState_; }
  virtual bool IsInvisible() const { return currentState_ == invisibleState_; }
  virtual bool IsWaiting() const { return currentState_ == waitState_; }
  // Moves on from the current state by the dialog's phase table; returns 1.
  virtual int OnStateFinished();
  virtual void DetachFromEngine() { RemoveClips(this); }
  virtual void RequestRefresh(int flag);
  virtual WString GetSourceName() const { return context_.fileName; }
  virtual WString GetName() const { return name_; }
  // 0 when the clips are already in, else 1.
  virtual int AddClips();
  virtual void RemoveClips(OEngine* engine);
  // Draws every clip of the list again and presents what was drawn.
  virtual void Redraw();
  virtual int GetRefreshValue() const { return popup_; }
  virtual void SetOnTop(int flag) { backgroundClip_.visible = flag ? 1 : 0; }
  virtual int IsOnTop() const { return backgroundClip_.visible; }
  virtual int NotifyListeners(int a, int b);
  virtual void SetRefreshValue(int value) { popup_ = value; }

  // ---- GControlListener ----
  int OnControlEvent(GBaseControl* control) override;
  int OnControlEvent2(GBaseControl* control) override;

  // ---- Plain operations ----
  GDialogContext* GetContext() { return &context_; }
  // Binds the engine to the globals' window and lists, then builds from the file.
  int Create(GGlobalBase* globals, const WString& fileName);
  GDialogContext* CreateAndGetContext(GGlobalBase* globals, const WString& fileName);
  void SetName(const WString& name) { name_ = name; }
  // Ends the current state and begins s, also when s is already current.
  void SetState(GDialogState* s);
  void SetNormalOrInvisible(int flag) { SetState(flag ? normalState_ : invisibleState_); }
  GDialogState* GetState() const { return currentState_; }
  int GetStateKindOf(const GDialogState* state) const;
  int GetStateKind() const { return GetStateKindOf(currentState_); }
  // The builder hands over the six states (owned from then on).
  void SetStates(GDialogState* appear, GDialogState* normal, GDialogState* disappear, GDialogState* wait,
                 GDialogState* canDelete, GDialogState* invisible);

  GUserControlListener* GetListener(int index) const;
  int16_t GetListenerCount() const { return static_cast<int16_t>(listeners_.size()); }
  void AddListener(GUserControlListener* listener) {
    if (listener) listeners_.push_back(listener);
  }
  void RemoveListenerAt(int index);
  void SwapListeners(int i, int j);
  void DeleteListeners();
  OXmlDataset* GetDataset() const { return dataset_.get(); }
  void Repaint(int full);
  void SaveOwnKeys(OXmlDataset* dataset) const;
  OClip& GetBackgroundClip() { return backgroundClip_; }
  GGlobalBase* GetGlobals() const { return context_.globals; }

 private:
  void DeleteStates();

  GDialogContext context_;
  GDialogState* currentState_ = nullptr;
  GDialogState* appearState_ = nullptr;
  GDialogState* normalState_ = nullptr;
  GDialogState* disappearState_ = nullptr;
  GDialogState* waitState_ = nullptr;
  GDialogState* canDeleteState_ = nullptr;
  GDialogState* invisibleState_ = nullptr;
  WString name_;
  std::unique_ptr<OXmlDataset> dataset_;
  GDialogBuilderOldDataset builder_;
  std::vector<GUserControlListener*> listeners_;
  int clipsAdded_ = 0;
  OClip backgroundClip_;
  int popup_ = 0;
};
