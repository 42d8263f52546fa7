#pragma once
// The common ground of the controls the player presses (the button, the check
// box and so the radio button): shown or hidden, enabled or not, active or
// not, pressed with the left mouse button, Space or Enter, and fired to the
// owner listener and then to every extension listener.
#include <cstdint>

#include "gui/GBaseControl.h"

class GPressableControl : public GBaseControl {
 public:
  GPressableControl() { acceptsInput_ = 1; }

  void Hide() override { SetVisible(0); }
  void Activate() override { SetActive(1); }
  void Disable() override { SetEnabled(0); }
  int IsHidden() override { return visible_ == 0; }
  int IsActive() override { return active_ == 1; }
  int IsDisabled() override { return enabled_ == 0; }
  int Load(OBaseDataset*) override { return 0; }

  // Hands the control to its owner listener, then to every extension listener.
  virtual void Fire();

  int IsHover() const { return hover_; }
  int IsPressedInside() const { return pressedInside_; }

 protected:
  // Space and Enter press the control as the left mouse button does.
  static bool IsPressKey(int key);
  // A look held by an owner keeps the control's state as it is.
  bool OwnerBlocks() const;
  // Tells every extension listener that the control became active or stopped being so.
  void NotifyActivation(int flag);

  int32_t hover_ = 0;
  int32_t pressedInside_ = 0;
};
