#pragma once
// The common ground of the controls' base looks: no clips, no drawing, and a
// state that is only kept. Each base look says how many frames it has left.
#include <cstdint>

#include "gui/GCAnimator.h"

class GNoClipAnimator : public GCAnimator {
 public:
  void AddClips(OEngine*) override {}
  void RemoveClips(OEngine*) override {}
  void SetState(int16_t state) override { state_ = state; }
  void Refresh() override {}
  void SetPos(int, int) override {}
  void SetAlpha(int) override {}
  void SetCenterPos(int, int) override {}
};

// The base look of the simple controls: one frame left, and a state that only
// changes while no control owns the look.
class GSimpleLookAnimator : public GNoClipAnimator {
 public:
  GSimpleLookAnimator() { state_ = -1; }
  void SetState(int16_t state) override {
    if (!owner_) state_ = state;
  }
  int GetFramesLeft() override { return 1; }
};
