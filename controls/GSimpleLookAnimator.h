#pragma once
// The common ground of the controls' base looks: no clips, no drawing, one
// frame left, and a state that only changes while no control owns the look.
#include <cstdint>

#include "gui/GCAnimator.h"

class GSimpleLookAnimator : public GCAnimator {
 public:
  GSimpleLookAnimator() { state_ = -1; }
  void AddClips(OEngine*) override {}
  void RemoveClips(OEngine*) override {}
  void SetState(int16_t state) override {
    if (!owner_) state_ = state;
  }
  void Refresh() override {}
  void SetPos(int, int) override {}
  void SetAlpha(int) override {}
  void SetCenterPos(int, int) override {}
  int GetFramesLeft() override { return 1; }
};
