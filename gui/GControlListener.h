#pragma once
// What a control reports to its owner: the dialog it sits on, or the group
// that holds it.
class GBaseControl;

class GControlListener {
 public:
  virtual ~GControlListener() = default;
  // The control fired (a button released inside itself).
  virtual int OnControlEvent(GBaseControl* control) = 0;
  // The control's value or text changed.
  virtual int OnControlEvent2(GBaseControl* control) = 0;
};
