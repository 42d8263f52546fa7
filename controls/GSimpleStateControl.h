#pragma once
// The common ground of the controls that only show something and take no
// input: they are either shown or hidden, never active or pressed, and keep
// nothing of their own in a saved dataset but the name.
#include <cstdint>

#include "app/OBaseDataset.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

class GSimpleStateControl : public GBaseControl {
 public:
  // The looks asked of the animator when shown and when hidden.
  static constexpr int16_t kLookShow = 1;
  static constexpr int16_t kLookHide = 2;

  GSimpleStateControl() { acceptsInput_ = 0; }
  void Update() override {
    if (animator_) animator_->Refresh();
  }
  void Hide() override { SetVisible(0); }
  void SetActive(int) override {}
  void Activate() override {}
  void Press() override {}
  void Appear() override { SetAnimatorState(kLookShow); }
  void Disappear() override { SetAnimatorState(kLookHide); }
  int IsHidden() override { return visible_ == 0; }
  int IsNormal() override { return visible_ == 1; }
  int IsActive() override { return 0; }
  int IsPressed() override { return 0; }
  int Load(OBaseDataset*) override { return 0; }
  int Save(OBaseDataset* node) override {
    if (!node || !GBaseControl::Save(node)) return 0;
    node->SetS("Name", name_);
    return 1;
  }
  void SetState(int16_t) override {}
  void SetVisible(int flag) override {
    visible_ = flag;
    SetAnimatorState(flag ? kLookShow : kLookHide);
  }
};
