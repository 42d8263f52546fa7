#pragma once
// A screen's own listener, made by class name from a dialog's or a group's
// "Listeners". Each answer is nonzero when the listener took the event; the
// base takes none.
//
// A dialog passes itself and its context. A group passes neither (null): the
// group is the control's owner listener (GBaseControl::GetOwnerListener).
class GBaseControl;
class GDialog;
class GDialogContext;
class GGlobalBase;

class GUserControlListener {
 public:
  virtual ~GUserControlListener() = default;
  virtual int SetData(GGlobalBase* globals) {
    globals_ = globals;
    return 1;
  }
  // A control fired.
  virtual int OnControlEvent(GDialog* /*dialog*/, GDialogContext* /*context*/, GBaseControl* /*control*/,
                             int /*reserved*/) {
    return 0;
  }
  // A control's value or text changed.
  virtual int OnControlEvent2(GDialog* /*dialog*/, GDialogContext* /*context*/, GBaseControl* /*control*/,
                              int /*reserved*/) {
    return 0;
  }
  virtual int OnDialogEvent(GDialog* /*dialog*/, GDialogContext* /*context*/, int /*event*/, int /*value*/) {
    return 0;
  }

  GGlobalBase* GetGlobals() const { return globals_; }

 protected:
  GGlobalBase* globals_ = nullptr;
};
