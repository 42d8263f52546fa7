#pragma once
// The standard dialog states and the factory that makes them by class name.
// Screens derive their own states from these and ask this factory for the
// standard names first.
#include "gui/GDialogState.h"

class GBaseControl;

// Starts every control's appear animation and finishes at once, so the dialog
// is Normal before the command that showed it returns.
class GDialogStandardAppear : public GDialogState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GDialogStandardAppear"; }
};

// The interactive state: routes clicks, mouse moves and keys to the controls
// and draws the dialog every frame.
class GDialogNormalState : public GDialogState {
 public:
  int OnBeginState() override;
  int OnUpdate() override;
  int OnLButtonDown(int x, int y) override;
  int OnLButtonUp(int x, int y) override;
  int OnLButtonDblClk(int x, int y) override;
  int TrackMouse(int x, int y) override;
  // Goes through TrackMouse, so a derived state's TrackMouse serves both.
  int OnMouseMove(int x, int y) override { return TrackMouse(x, y); }
  int OnRButtonDown(int x, int y) override;
  int OnKeyDown(int vk) override;
  int OnKeyUp(int vk) override;
  int OnChar(int ch) override;
  CString GetStateName() const override { return "GDialogNormalState"; }

 protected:
  // Hit, enabled, shown and willing.
  static bool TakesInput(GBaseControl* control, int x, int y);
  // The control itself, or for a container its deepest focused child.
  static GBaseControl* FocusLeafOf(GBaseControl* control);
  // Gives the focus to the control unless it has it already.
  void FocusOn(GBaseControl* control);
  // Where keys and characters go: the focused control when it is usable; with
  // no focus at all, the default control when it can hold the focus.
  GBaseControl* KeyboardControl();

 private:
  int ClipboardKey(int key, GBaseControl* first, GBaseControl* second);
  void GiveKeyboard(GBaseControl* c);
  // The control under a resting pointer takes its hover look, as after a move.
  void TrackRestingPointer();
  bool pointerPending_ = false;
};

// Starts every control's disappear animation and finishes at once.
class GDialogStandardDisappear : public GDialogState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GDialogStandardDisappear"; }
};

// Covered by another dialog: no input, no drawing.
class GDialogStandardWait : public GDialogState {
 public:
  CString GetStateName() const override { return "GDialogStandardWait"; }
};

// Hides every control; the window manager deletes the dialog next frame.
class GDialogStandardCanDelete : public GDialogState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GDialogStandardCanDelete"; }
};

// Hides every control and stays.
class GDialogStandardInvisible : public GDialogState {
 public:
  int OnBeginState() override;
  CString GetStateName() const override { return "GDialogStandardInvisible"; }
};

class GStDialogStateFactory {
 public:
  GStDialogStateFactory() = default;
  virtual ~GStDialogStateFactory() = default;
  GStDialogStateFactory(const GStDialogStateFactory&) = delete;
  GStDialogStateFactory& operator=(const GStDialogStateFactory&) = delete;

  // A new standard state of that class owned by the dialog, or null for a name
  // outside the six (no message: the builder reports it).
  virtual GDialogState* CreateState(const char* className, GDialog* dialog, GDialogContext* context);
};
