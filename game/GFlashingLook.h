#pragma once
// The look of a time bar that can flash. The flashing look lives with the
// screens, above the game, so the head-up display reaches it through this.
class GFlashingLook {
 public:
  virtual ~GFlashingLook() = default;
  // Starts one flash (or ends it with false).
  virtual void SetFlash(bool on) = 0;
  virtual bool IsFlashing() const = 0;
};
