/*
 * Holds the control's animator and extension listeners; the destructor and SetAnimator delete the
 * animator, hit tests and state changes go to it and fall back to 0 or nothing without one.
 */
#include "gui/GBaseControl.h"

#include "app/OBaseDataset.h"
#include "gui/GCAnimator.h"

GBaseControl::~GBaseControl() {
  delete animator_;
  animator_ = nullptr;
}

WString GBaseControl::GetClassId() const { return WString("GBaseControl"); }

int GBaseControl::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Type", type_);
  node->SetI("IsContainer", IsContainer() ? 1 : 0);
  return 1;
}

void GBaseControl::SetAnimator(GCAnimator* animator) {
  if (animator == animator_) return;  // setting the same one again must not free it
  delete animator_;
  animator_ = animator;
}

// Without an animator the control is never hit, so group mouse dispatch passes it by.
int GBaseControl::HitTest(int x, int y) { return animator_ ? animator_->IsInRect(x, y) : 0; }

int GBaseControl::HitTestRegion(int x, int y) { return animator_ ? animator_->IsInRegion(x, y) : 0; }

void GBaseControl::SetAnimatorState(int16_t state) {
  if (animator_) animator_->SetState(state);
}

void GBaseControl::AddListener(GExtensionsUserControlListener* listener) {
  if (listener) listeners_.Add(listener);
}

GExtensionsUserControlListener* GBaseControl::GetListener(int16_t index) const {
  // The count is an int16_t, so listeners past 32767 cannot be reached here.
  if (index < 0 || index >= GetListenerCount()) return nullptr;
  return listeners_.Get(static_cast<uint32_t>(index));
}
