#pragma once
// The logo screen's normal state: has the GAME and INTERFACE picture groups
// loaded, fills the picture progress bar over 100 frames, runs the logo's
// particle effect, then opens the main menu (and the new-user screen above it
// when no profile exists). "-level <file>" on the command line loads both
// groups and starts that level at once.
#include <cstdint>
#include <vector>

#include "gui/GDialogStates.h"

class GBaseControl;
class GParticlesPerformer;
class OBitmap;

// Reveals a picture from the left by rewriting its alpha mask from a saved copy
// (0 shows a pixel, 255 hides it).
class GPictureProgress {
 public:
  static constexpr int16_t kTotal = 100;

  // Keeps the picture and copies its alpha mask; false without a mask.
  bool Attach(OBitmap* picture);
  void SetPosition(int16_t position);
  int16_t GetPosition() const { return position_; }
  int16_t GetTotal() const { return total_; }
  bool IsAttached() const { return picture_ != nullptr; }
  // Columns shown at a position of a picture this wide.
  static int ShownColumns(int width, int position, int total);

 private:
  int16_t total_ = kTotal;
  int16_t position_ = 0;
  OBitmap* picture_ = nullptr;
  std::vector<uint8_t> savedAlpha_;
};

class GLogoDialog : public GDialogNormalState {
 public:
  static constexpr int kLogoEffect = 58;
  static constexpr int16_t kEffectX = 405;
  static constexpr int16_t kEffectY = 257;

  int OnBeginState() override;
  int OnUpdate() override;
  CString GetStateName() const override { return "GLogoDialog"; }

  int GetPhase() const { return phase_; }
  const GPictureProgress& GetProgress() const { return progress_; }
  int16_t GetFadeValue() const { return fadeValue_; }

 private:
  void ShowProgress(int16_t position);
  void Finish();

  int16_t fadeCounter_ = 0;
  int16_t fadeValue_ = 0;
  int16_t fadeStep_ = 15;
  GParticlesPerformer* effect_ = nullptr;
  int32_t phase_ = 1;
  GPictureProgress progress_;
  GBaseControl* progressBar_ = nullptr;
  GBaseControl* progressBackground_ = nullptr;
  int begun_ = 0;
  int waited_ = 0;
};
