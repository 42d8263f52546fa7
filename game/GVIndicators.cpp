/*
 * Writes the game's numbers and texts into panel controls stored by Bind, and shows or hides the
 * budget box, lives box and time bar by game mode. It also times the praise message: ShowMessage
 * arms it, and Update, run once per frame, gives the label its shown look on the next frame. The
 * label goes back to look 0 after kMessageFrames further frames.
 */
#include "game/GVIndicators.h"

#include <cstdio>

#include "controls/GProgressBar.h"
#include "controls/GTextLabel.h"
#include "game/GFlashingLook.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

namespace {

// Formats into a 32-character buffer. The format's precision pads with zeros, so 7 targets under
// "%.2d" read 07 and a 5 second budget under "%.3d" reads 005.
void SetNumber(GTextLabel* label, const char* format, int32_t n) {
  if (!label) return;
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<int>(n));
  label->SetText(WString(text));
}

void Show(GBaseControl* control) {
  if (control) control->SetNormal();
}

void HideControl(GBaseControl* control) {
  if (control) control->Hide();
}

}  // namespace

int GVIndicators::Bind(const GIndicatorBinding* binding) {
  if (!binding) return 0;
  timeBar_ = binding->timeBar;
  message_ = binding->messageLabel;
  targets_ = binding->targetsLabel;
  lives_ = binding->livesLabel;
  score_ = binding->scoreLabel;
  debug_ = binding->debugLabel;
  budget_ = binding->budgetLabel;
  budgetBox_ = binding->budgetContainer;
  livesBox_ = binding->livesContainer;
  SetScore(0);
  SetLives(0);
  SetTargets(0);
  SetTimeValue(0);
  return 1;
}

void GVIndicators::SetLives(int32_t lives) { SetNumber(lives_, "%d", lives); }
void GVIndicators::SetScore(int32_t score) { SetNumber(score_, "%d", score); }
void GVIndicators::SetTargets(int32_t targets) { SetNumber(targets_, "%.2d", targets); }
void GVIndicators::SetTimedBudget(int32_t seconds) { SetNumber(budget_, "%.3d", seconds); }

// The bar counts whole seconds.
void GVIndicators::SetTimeValue(int32_t ms) {
  // Integer division truncates: 2999 ms shows as 2.
  if (timeBar_) timeBar_->SetProgress(ms / 1000);
}

void GVIndicators::SetTimeRange(int32_t ms) {
  if (timeBar_) timeBar_->SetRange(0, ms / 1000);
}

// A new message restarts the full run, even when an earlier one is still counting down.
void GVIndicators::ShowMessage(WString text, int32_t value) {
  if (message_) message_->SetText(text);
  lastValue_ = value;
  messageActive_ = 1;
  firstFrame_ = 1;
  countdown_ = 0;
}

void GVIndicators::SetDebugInfo(const WString& text) {
  if (debug_) debug_->SetText(text);
}

void GVIndicators::SetGameMode(int32_t mode) {
  if (mode == 2) {
    Show(budgetBox_);
    HideControl(livesBox_);
    if (timeBar_ && timeBar_->IsHidden()) timeBar_->SetNormal();
    return;
  }
  HideControl(budgetBox_);
  Show(livesBox_);
  if (!timeBar_) return;
  // Mode 1 hides the bar, mode 0 shows it again, and any other mode leaves the bar as it is.
  if (mode == 1)
    timeBar_->Hide();
  else if (mode == 0 && timeBar_->IsHidden())
    timeBar_->SetNormal();
}

void GVIndicators::KeepModeLook(int32_t mode) {
  // Calls SetGameMode only when a control is showing that the mode keeps hidden, for example the
  // lives box in mode 2.
  const bool budgetShown = mode != 2 && budgetBox_ && !budgetBox_->IsHidden();
  const bool livesShown = mode == 2 && livesBox_ && !livesBox_->IsHidden();
  const bool barShown = mode == 1 && timeBar_ && !timeBar_->IsHidden();
  if (budgetShown || livesShown || barShown) SetGameMode(mode);
}

void GVIndicators::HideSpentMessage() {
  // A message still counting down keeps its shown look; only a finished one is set back to look 0.
  if (message_ && !messageActive_) message_->SetAnimatorState(0);
}

void GVIndicators::BlinkBudget(int flag) {
  if (!budget_) return;
  // With the flag set, each call flips the label between hidden and shown. With the flag clear,
  // the label is always shown.
  if (flag && !budget_->IsHidden())
    budget_->Hide();
  else
    budget_->SetNormal();
}

GFlashingLook* GVIndicators::TimeLook() const {
  return timeBar_ ? dynamic_cast<GFlashingLook*>(timeBar_->GetAnimator()) : nullptr;
}

int GVIndicators::WarnTime(int flag) {
  // Starting the flash when it already runs is skipped, so repeated warnings do not restart it.
  if (IsTimeFlashing() || flag == 0) return 1;
  if (GFlashingLook* look = TimeLook()) look->SetFlash(true);
  return 0;
}

int GVIndicators::IsTimeFlashing() const {
  GFlashingLook* look = TimeLook();
  return look && look->IsFlashing() ? 1 : 0;
}

void GVIndicators::Update() {
  if (!messageActive_) return;
  if (firstFrame_) {
    if (message_) message_->SetAnimatorState(kMessageShownState);
    firstFrame_ = 0;
    countdown_ = kMessageFrames;
    return;
  }
  // Traced with 100: the first Update sets the look and loads 100. The next 100 Updates count it
  // down to 0, and the 102nd Update ends the message.
  if (countdown_ - 1 >= 0) {
    --countdown_;
    return;
  }
  countdown_ = 0;
  firstFrame_ = 1;
  messageActive_ = 0;
  if (message_) message_->SetAnimatorState(0);
}
