#pragma once
// One phase of a dialog's life. The dialog hands every input event and its
// per-frame update to the current state; a state that has done its work calls
// FinishState and the dialog moves on to the next phase.
#include "app/CString.h"

class GDialog;
class GDialogContext;

class GDialogState {
 public:
  GDialogState() = default;
  virtual ~GDialogState() = default;
  GDialogState(const GDialogState&) = delete;
  GDialogState& operator=(const GDialogState&) = delete;

  // The factories call this right after creating a state.
  int SetOwner(GDialog* dialog, GDialogContext* context) {
    owner_ = dialog;
    context_ = context;
    return 1;
  }
  GDialog* GetOwner() const { return owner_; }
  GDialogContext* GetContext() const { return context_; }

  virtual int OnBeginState() { return 0; }
  // nextKind: the kind of the state that follows (see GDialog::StateKind).
  virtual int OnEndState(int /*nextKind*/) { return 0; }
  // Releases the command lock and lets the owner move on; nothing without an owner.
  virtual int FinishState();
  virtual int OnLButtonDown(int /*x*/, int /*y*/) { return 0; }
  virtual int OnLButtonDblClk(int /*x*/, int /*y*/) { return 0; }
  virtual int TrackMouse(int /*x*/, int /*y*/) { return 0; }
  virtual int OnMouseMove(int /*x*/, int /*y*/) { return 0; }
  virtual int OnLButtonUp(int /*x*/, int /*y*/) { return 0; }
  virtual int OnKeyDown(int /*vk*/) { return 0; }
  virtual int OnChar(int /*ch*/) { return 0; }
  virtual int OnKeyUp(int /*vk*/) { return 0; }
  virtual int OnRButtonDown(int /*x*/, int /*y*/) { return 0; }
  virtual int OnUpdate() { return 0; }
  // While the screen fades in or out at that alpha, the normal state puts
  // back what it shows of its own (first: the fade-in's opening frame, before
  // anything is drawn); nothing by default.
  virtual void ArrangeWhileFading(int /*alpha*/, bool /*first*/) {}
  virtual CString GetStateName() const { return name_; }
  virtual void SetStateName(const char* text) { name_.SetText(text); }

 protected:
  GDialog* owner_ = nullptr;
  GDialogContext* context_ = nullptr;
  CString name_;
};
