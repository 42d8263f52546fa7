/*
 * Runs the logo screen. On its first begin it fits the picture progress bar to the "progressbar"
 * control and queues loading of the GAME group, or, with "-level", queues both groups and play.
 * Each update then moves the bar one step, creates the logo effect when none is held, and runs the
 * phase machine: a fade in, a hold and a fade out, then phases 1, 3, 2 and 4, then 5. Phase 5
 * waits for a full bar before calling Finish. GPictureProgress rewrites the live alpha mask from
 * its saved copy, so Attach must come before SetPosition for the picture to change.
 */
#include "screens/GLogoDialog.h"

#include <algorithm>
#include <string>

#include "app/AppMain.h"
#include "controls/GStaticLabel.h"
#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBaseControl.h"
#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"

// The old picture is dropped first, so a failed attach leaves IsAttached false and SetPosition
// only moves the position. The copy holds one byte per pixel, width times height.
bool GPictureProgress::Attach(OBitmap* picture) {
  picture_ = nullptr;
  savedAlpha_.clear();
  if (!picture || picture->width <= 0 || picture->height <= 0 || !picture->GetAlpha()) return false;
  const uint8_t* alpha = picture->GetAlpha();
  savedAlpha_.assign(alpha, alpha + static_cast<size_t>(picture->width) * picture->height);
  picture_ = picture;
  return true;
}

// Works in tenths so fractions are kept. With width 300 and total 100, perStep is 30 and position
// 50 gives 1500 / 10 = 150 columns. With width 45, perStep is 4 and position 50 gives 20. At or
// past total the result is width - 1.
int GPictureProgress::ShownColumns(int width, int position, int total) {
  if (width <= 0 || total <= 0) return 0;
  if (position >= total) return width - 1;
  const auto perStep = static_cast<int16_t>(width * 10 / total);
  const int columns = static_cast<int16_t>(perStep * position) / 10;
  return std::clamp(columns, 0, width - 1);
}

// Clamping first keeps GetPosition within 0..total_ even with no picture. Each pixel comes from
// the saved copy, so moving backwards hides columns again. Pixels left of the shown count take
// their saved alpha and the rest take 255.
void GPictureProgress::SetPosition(int16_t position) {
  position_ = std::clamp<int16_t>(position, 0, total_);
  if (!picture_) return;
  uint8_t* alpha = picture_->GetAlpha();
  if (!alpha) return;
  const int width = picture_->width;
  const int shown = ShownColumns(width, position_, total_);
  for (int y = 0; y < picture_->height; ++y) {
    const size_t row = static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) alpha[row + x] = x < shown ? savedAlpha_[row + x] : 255;
  }
}

void GLogoDialog::ShowProgress(int16_t position) {
  progress_.SetPosition(position);
  // Only the bar's own clip is drawn again, not the whole screen.
  auto* look = progressBar_ ? dynamic_cast<GBaseStaticLabelAnimator*>(progressBar_->GetAnimator()) : nullptr;
  OClip* clip = look ? look->GetClip() : nullptr;
  if (clip && GetOwner()) GetOwner()->ForgetDrawnArea(*clip);
}

int GLogoDialog::OnBeginState() {
  GDialog* dialog = GetOwner();
  GDialogContext* context = GetContext();
  GGlobalBase* g = dialog ? dialog->GetGlobals() : nullptr;
  // begun_ separates the first begin from later returns. A return only hides the bar and its
  // background and queues nothing.
  if (begun_) {
    // Back on top after a screen above it closed.
    GDialogNormalState::OnBeginState();
    if (progressBar_) progressBar_->Hide();
    if (progressBackground_) progressBackground_->Hide();
    return 0;
  }
  begun_ = 1;
  // begun_ is already set, so a begin without globals or a context is never retried.
  if (!g || !context) return 0;
  OGraphicsResources* store = g->GetGraphicsResources();
  const int picture = FindPictureQuietly(store, "INTRO_PROGRESS_BAR");
  GBaseControl* bar = context->FindControl("progressbar");
  // The bar is kept only if the picture, the control and its alpha mask all exist. Otherwise
  // progressBar_ stays null, but OnUpdate still fills the position, so phase 5 can end.
  if (picture >= 0 && bar && progress_.Attach(store->GetBitmap(picture))) {
    progressBar_ = bar;
    ShowProgress(0);
  }
  progressBackground_ = context->FindControl("bgProgressBar");
  // A step of 15 reaches 255 in 17 updates (17 × 15 = 255). The hold counts 1 to 20, and the fade
  // out takes as long as the fade in.
  fadeStep_ = 15;
  fadeCounter_ = 0;
  fadeValue_ = 0;

  const auto& args = ProgramArguments();
  // On this path phase_ is not set to 0, so the fade does not run.
  if (args.size() >= 2 && args[0] == "-level") {
    if (auto* game = dynamic_cast<GGlobal*>(g)) game->commandLineLevel.FromUTF8(args[1].c_str());
    g->PostCommand("cmLoadResources", "GAME");
    g->PostCommand("cmLoadResources", "INTERFACE");
    g->PostCommand("cmPlay", "");
    return 0;
  }
  phase_ = 0;
  g->PostCommand("cmLoadResources", "GAME");
  return 0;
}

// Finish queues the INTERFACE load, the main menu and, when there are no options or no profile,
// the new-user dialog. Phase 7 matches no case, so later updates only pass through to the base
// update.
void GLogoDialog::Finish() {
  GDialog* dialog = GetOwner();
  GGlobalBase* g = dialog ? dialog->GetGlobals() : nullptr;
  if (effect_) effect_->Terminate();
  effect_ = nullptr;
  if (progressBar_) progressBar_->Hide();
  if (progressBackground_) progressBackground_->Hide();
  if (g) {
    g->PostCommand("cmLoadResources", "INTERFACE");
    g->PostCommand("cmUnLock", "");
    g->PostCommand("cmShowDialog", "main_menu.cfg");
    g->PostCommand("cmUnLock", "");
    auto* game = dynamic_cast<GGlobal*>(g);
    GOptions* options = game ? game->GetOptions() : nullptr;
    if (!options || options->GetProfileCount() <= 0) g->PostCommand("cmShowDialog", "new_user.cfg");
  }
  phase_ = 7;
}

int GLogoDialog::OnUpdate() {
  GDialog* dialog = GetOwner();
  auto* g = dialog ? dynamic_cast<GGlobal*>(dialog->GetGlobals()) : nullptr;
  // The bar fills in 100 frames whatever the loading does.
  if (progress_.GetPosition() < progress_.GetTotal()) ShowProgress(static_cast<int16_t>(progress_.GetPosition() + 1));
  if (!effect_ && g) {
    GParticleDepot* depot = g->GetInterfaceParticles();
    // The 100 depot updates run the new effect ahead before it is first drawn.
    if ((effect_ = depot->CreatePerformer(kLogoEffect)) != nullptr) {
      effect_->SetPos(kEffectX, kEffectY);
      effect_->Start(0, 2000000000);
      for (int i = 0; i < 100; ++i) depot->Update();
    }
  }
  switch (phase_) {
    case 0:
      if (fadeCounter_ == 0) {
        if (fadeValue_ + fadeStep_ > 255) {
          fadeValue_ = 255;
          fadeCounter_ = 1;
        } else {
          fadeValue_ = static_cast<int16_t>(fadeValue_ + fadeStep_);
        }
      } else if (fadeCounter_ < 20) {
        ++fadeCounter_;
      } else if (fadeCounter_ == 20) {
        if (fadeValue_ - fadeStep_ < 0) {
          fadeValue_ = 0;
          fadeCounter_ = 21;
        } else {
          fadeValue_ = static_cast<int16_t>(fadeValue_ - fadeStep_);
        }
      } else {
        fadeCounter_ = 0;
        fadeValue_ = 0;
        phase_ = 1;
      }
      break;
    case 1:
      phase_ = 3;
      break;
    case 3:
      phase_ = 2;
      break;
    case 2:
      phase_ = 4;
      break;
    case 4:
      phase_ = 5;
      break;
    case 5:
      // waited_ adds one update after the bar is full, so the full bar is shown at least once
      // before Finish.
      if (progress_.GetPosition() >= progress_.GetTotal()) {
        if (waited_) {
          Finish();
          return 0;
        }
        waited_ = 1;
      }
      break;
    default:
      break;
  }
  return GDialogNormalState::OnUpdate();
}
