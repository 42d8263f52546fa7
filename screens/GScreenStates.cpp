/*
 * Runs the dialogs' transitions: a slide in from above the screen or down off it, a fade by alpha,
 * and the figures' family, where animated labels walk in or out while the other controls fade in
 * steps of 25. Each state works on the dialog context's control list through the controls'
 * animators, and the family never fades the first control of that list. Each wait state registers
 * itself in a static list, so ForDialog can find a dialog's state for the figures' commands.
 */
#include "screens/GScreenStates.h"

#include <cstring>
#include <new>
#include <vector>

#include "app/OWindow.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "audio/GSoundManager.h"
#include "gui/GGlobalBase.h"
#include "screens/GGameAnimators.h"
#include "screens/GGlobal.h"

namespace {

// The height used when the dialog has no window or its window reports 0 or less.
constexpr int kDefaultWindowHeight = 600;
// The alpha a disabled control gets when a fade finishes; the background is left out.
constexpr int kHalfTransparent = 128;
// The alpha change per update in the figures' family: from 0, steps of 25 reach 250 after ten
// updates and clamp to 255 on the eleventh.
constexpr int kAlphaStep = 25;

template <typename Fn>
void ForEachControl(GDialogContext* context, Fn fn) {
  if (!context) return;
  for (GBaseControl* c : context->controls) {
    if (c) fn(c);
  }
}

void MoveBy(GBaseControl* c, int dy) {
  if (GCAnimator* a = c->GetAnimator()) {
    const GAnimatorPos p = a->GetPos();
    a->SetPos(p.x, p.y + dy);
  }
}

int TopOf(GBaseControl* c) { return c->GetAnimator() ? c->GetAnimator()->GetPos().y : 0; }

int WindowHeightOf(GDialog* dialog) {
  OWindow* w = dialog ? dialog->GetWindow() : nullptr;
  return w && w->GetHeight() > 0 ? w->GetHeight() : kDefaultWindowHeight;
}

void SetAlphaOf(GBaseControl* c, int alpha) {
  if (GCAnimator* a = c->GetAnimator()) a->SetAlpha(alpha);
}

bool AnimatorClassIs(GBaseControl* c, const char* name) {
  GCAnimator* a = c ? c->GetAnimator() : nullptr;
  return a && a->GetClassId() == name;
}

// A function-local static, so the list exists before the first wait state is built; it holds each
// live state until that state's destructor removes it.
std::vector<GWaitAnimationWaitState*>& LiveWaitStates() {
  static std::vector<GWaitAnimationWaitState*> states;
  return states;
}

}  // namespace

// ---- Moving down ----

void GAppearStateMovingDown::Prepare() {
  const ORect r = background_->GetAnimator() ? background_->GetAnimator()->GetRect() : ORect();
  // The distance is the background's top plus its height, and the step rounds up so that frames_
  // steps cover it. A top of 100, rect rows 0..199 and 10 frames give a distance of 300, a step of
  // 30 and a start offset of -300.
  const int distance = TopOf(background_) + (r.bottom - r.top + 1);
  step_ = static_cast<int16_t>((distance + frames_ - 1) / frames_);
  offset_ = static_cast<int16_t>(-(step_ * frames_));
  frame_ = 0;
  delayCounter_ = delay_;
}

void GDisappearStateMovingDown::Prepare() {
  const int height = WindowHeightOf(owner_);
  // The controls slide until the background's top reaches the window's bottom: height 600, top 100
  // and 10 frames give a step of 50.
  const int distance = height - TopOf(background_);
  targetY_ = static_cast<int16_t>(height);
  step_ = static_cast<int16_t>((distance + frames_ - 1) / frames_);
  offset_ = 0;
  frame_ = 0;
  delayCounter_ = delay_;
}

int GAppearStateMovingDown::OnBeginState() {
  background_ = context_ ? context_->FindControl("Background") : nullptr;
  // Without a background that has an animator there is nothing to measure, so the state ends at
  // once.
  if (!background_ || !background_->GetAnimator()) {
    FinishState();
    return 0;
  }
  targetY_ = static_cast<int16_t>(TopOf(background_));
  Prepare();
  ForEachControl(context_, [this](GBaseControl* c) {
    c->SetNormal();
    MoveBy(c, offset_);
  });
  if (owner_) owner_->Repaint(1);
  return 0;
}

int GAppearStateMovingDown::OnUpdate() {
  if (!background_) return 0;
  if (delayCounter_ > 0) {
    --delayCounter_;
    return 0;
  }
  // The distance keeps its sign, so the last step can move up or down to land on the target.
  const int distance = targetY_ - TopOf(background_);
  const int left = distance < 0 ? -distance : distance;
  // The last step lands exactly on the target.
  if (left <= step_) step_ = static_cast<int16_t>(distance);
  const int step = step_;
  ForEachControl(context_, [step](GBaseControl* c) { MoveBy(c, step); });
  ++frame_;
  step_ = GetStep(frame_);
  ForEachControl(context_, [](GBaseControl* c) { c->Update(); });
  if (owner_) owner_->Repaint(1);
  // Only an exact match ends the slide; until then, each update moves the controls by the step
  // that GetStep gives for the frame count.
  if (TopOf(background_) == targetY_) FinishState();
  return 0;
}

// ---- Alpha ----

void GAppearStateAlpha::GiveAlpha() {
  const int alpha = alpha_;
  ForEachControl(context_, [alpha](GBaseControl* c) {
    SetAlphaOf(c, alpha);
    c->Update();
  });
  KeepArrangement(false);
}

void GAppearStateAlpha::KeepArrangement(bool first) {
  if (GDialogState* normal = owner_ ? owner_->GetNormalState() : nullptr) normal->ArrangeWhileFading(alpha_, first);
}

void GAppearStateAlpha::Prepare() {
  alpha_ = 0;
  direction_ = 1;
  ForEachControl(context_, [](GBaseControl* c) {
    if (GCAnimator* a = c->GetAnimator()) {
      a->SetAlpha(0);
      a->SetState(1);
    }
    c->Update();
  });
  // Every control was just shown: the screen hides again what it keeps hidden
  // before the first frame is drawn.
  KeepArrangement(true);
}

void GDisappearStateAlpha::Prepare() {
  // The fade-out starts fully shown and falling, and applies that alpha at once.
  alpha_ = 255;
  direction_ = 0;
  GiveAlpha();
}

int GAppearStateAlpha::OnBeginState() {
  background_ = context_ ? context_->FindControl("Background") : nullptr;
  Prepare();
  if (owner_) owner_->Repaint(1);
  return 0;
}

int GAppearStateAlpha::OnUpdate() {
  bool done = false;
  // In steps of 50, a rising fade gives 50, 100, 150, 200, 250, then 255, finishing on the sixth
  // update; a falling one gives 205, 155, 105, 55, 5, then 0.
  if (direction_) {
    if (alpha_ + 50 < 255) {
      alpha_ = static_cast<int16_t>(alpha_ + 50);
    } else {
      alpha_ = 255;
      done = true;
    }
  } else if (alpha_ - 50 > 0) {
    alpha_ = static_cast<int16_t>(alpha_ - 50);
  } else {
    alpha_ = 0;
    done = true;
  }
  GiveAlpha();
  if (done) FinishState();
  if (owner_) owner_->Repaint(1);
  return 0;
}

int GAppearStateAlpha::FinishState() {
  GBaseControl* background = background_;
  ForEachControl(context_, [background](GBaseControl* c) {
    if (c != background && c->IsDisabled()) SetAlphaOf(c, kHalfTransparent);
  });
  return GDialogState::FinishState();
}

// ---- The wait-animation family ----

bool GWaitAnimationBase::IsAnimatedLabel(GBaseControl* c) { return AnimatorClassIs(c, "GAniStaticLabelAnimator"); }

bool GWaitAnimationBase::IsEffectControl(GBaseControl* c) { return AnimatorClassIs(c, "GSt_P_FX_Animator"); }

// Only the animated figures can still be walking; every other look counts as
// done. A figure answers 0 while its stretch plays and 1 once it has ended.
bool GWaitAnimationBase::AnimationFinished(GBaseControl* c) {
  return !IsAnimatedLabel(c) || c->GetAnimator()->GetFramesLeft() != 0;
}

void GWaitAnimationBase::DrawScreen() {
  if (owner_) owner_->Repaint(1);
}

// The event number goes to the sound manager unchanged.
void GWaitAnimationBase::PlaySoundEvent(int event) {
  auto* g = owner_ ? dynamic_cast<GGlobal*>(owner_->GetGlobals()) : nullptr;
  if (GSoundManager* sound = g ? g->GetSoundManager() : nullptr) sound->PlaySound(static_cast<uint32_t>(event));
}

void GWaitAnimationBase::StartEffects(bool start) {
  ForEachControl(context_, [&](GBaseControl* c) {
    if (auto* fx = c ? dynamic_cast<GSt_P_FX_Animator*>(c->GetAnimator()) : nullptr) fx->SetEffectActive(start);
  });
}

// Every control is updated. Controls before first do not count towards finishing, the first
// control of the list never gets the alpha, and the figures keep their own. Answers true when
// every counted control has finished.
bool GWaitAnimationBase::StepControls(int first) {
  bool finished = true;
  const int alpha = alpha_;
  int index = 0;
  ForEachControl(context_, [&](GBaseControl* c) {
    c->Update();
    if (index >= first && !AnimationFinished(c)) finished = false;
    if (index > 0 && !IsAnimatedLabel(c)) SetAlphaOf(c, alpha);
    ++index;
  });
  return finished;
}

int GWaitAnimationAppearState::OnBeginState() {
  alpha_ = 0;
  PlaySoundEvent(36);
  // Every control is set normal; all but the first control and the figures start hidden at alpha
  // 0.
  int index = 0;
  ForEachControl(context_, [&](GBaseControl* c) {
    c->SetNormal();
    if (index > 0 && !IsAnimatedLabel(c)) SetAlphaOf(c, 0);
    ++index;
  });
  DrawScreen();
  return 0;
}

int GWaitAnimationAppearState::OnUpdate() {
  // With no figures, the state ends when alpha reaches 255, on the eleventh update.
  alpha_ = static_cast<int16_t>(alpha_ + kAlphaStep > 255 ? 255 : alpha_ + kAlphaStep);
  // The screen is up once the figures have arrived and the other controls are
  // fully shown; a screen without figures would otherwise stop at the first step.
  if (StepControls(1) && alpha_ >= 255) {
    StartEffects(true);
    FinishState();
  }
  DrawScreen();
  return 0;
}

int GStatWaitAnimationAppearState::OnBeginState() {
  GWaitAnimationAppearState::OnBeginState();
  if (GBaseControl* next = context_ ? context_->FindControl("btnNext") : nullptr) next->Hide();
  return 0;
}

int GWaitAnimationDisappearState::OnBeginState() {
  alpha_ = 255;
  PlaySoundEvent(37);
  int index = 0;
  // The figures are told to walk out and the other controls start fully shown; the effects stop
  // before the first frame.
  ForEachControl(context_, [&](GBaseControl* c) {
    if (index > 0) {
      if (IsAnimatedLabel(c))
        c->Disappear();
      else
        SetAlphaOf(c, 255);
    }
    ++index;
  });
  StartEffects(false);
  DrawScreen();
  return 0;
}

int GWaitAnimationDisappearState::OnUpdate() {
  alpha_ = static_cast<int16_t>(alpha_ - kAlphaStep < 0 ? 0 : alpha_ - kAlphaStep);
  // Counting from the first control, only the figures decide. The alpha need not reach 0, and a
  // screen without figures ends on its first update.
  if (StepControls(0)) {
    FinishState();
    return 0;
  }
  DrawScreen();
  return 0;
}

GWaitAnimationWaitState::GWaitAnimationWaitState() { LiveWaitStates().push_back(this); }

GWaitAnimationWaitState::~GWaitAnimationWaitState() {
  auto& live = LiveWaitStates();
  for (size_t i = 0; i < live.size(); ++i) {
    if (live[i] == this) {
      live.erase(live.begin() + static_cast<long>(i));
      break;
    }
  }
}

GWaitAnimationWaitState* GWaitAnimationWaitState::ForDialog(const GDialog* dialog) {
  if (!dialog) return nullptr;
  // The first registered state owned by the dialog is returned; a null dialog gives null.
  for (GWaitAnimationWaitState* s : LiveWaitStates()) {
    if (s->GetOwner() == dialog) return s;
  }
  return nullptr;
}

int GWaitAnimationWaitState::OnBeginState() {
  if (GBaseControl* active = context_ ? context_->GetActiveControl() : nullptr) {
    if (active->IsActive()) active->SetNormal();
  }
  // A covered dialog only waits. Going out starts fully shown with event 37; coming in starts
  // hidden with event 36.
  if (mode_ == kCovered) return 0;
  if (mode_ == kGoOut) {
    alpha_ = 255;
    PlaySoundEvent(37);
  } else {
    alpha_ = 0;
    PlaySoundEvent(36);
  }
  const int mode = mode_;
  const int alpha = alpha_;
  int index = 0;
  ForEachControl(context_, [&](GBaseControl* c) {
    if (index > 0) {
      if (IsAnimatedLabel(c)) {
        if (mode == kGoOut)
          c->Disappear();
        else
          c->Appear();
      } else {
        SetAlphaOf(c, alpha);
      }
    }
    ++index;
  });
  if (mode == kGoOut) StartEffects(false);
  DrawScreen();
  return 0;
}

int GWaitAnimationWaitState::OnUpdate() {
  if (mode_ == kCovered) return 0;
  if (mode_ == kGoOut)
    alpha_ = static_cast<int16_t>(alpha_ - kAlphaStep < 0 ? 0 : alpha_ - kAlphaStep);
  else
    alpha_ = static_cast<int16_t>(alpha_ + kAlphaStep > 255 ? 255 : alpha_ + kAlphaStep);
  // Coming back in ends with the controls fully shown, as the appear does.
  if (StepControls(1) && (mode_ == kGoOut || alpha_ >= 255)) {
    FinishState();
    // Once done, the state counts as covered: later updates do nothing until a new mode is set.
    mode_ = kCovered;
    return 0;
  }
  DrawScreen();
  return 0;
}

int GWaitAnimationWaitState::OnEndState(int nextKind) {
  // Acts only when a waiting owner moves on to its normal state.
  if (!owner_ || !owner_->IsWaiting() || nextKind != GDialog::kNormal) return 0;
  if (mode_ == kCovered) {
    // The covering dialog has gone: the figures come back.
    if (GGlobalBase* g = owner_->GetGlobals()) g->PostCommands("cmGodsComeIn");
  } else if (mode_ == kComeIn) {
    StartEffects(true);
  }
  return 0;
}

GDialogState* CreateScreenState(const char* className) {
  if (!className) return nullptr;
  struct Entry {
    const char* name;
    GDialogState* (*make)();
  };
  static const Entry kStates[] = {
      {"GAppearStateMovingDown", []() -> GDialogState* { return new (std::nothrow) GAppearStateMovingDown; }},
      {"GDisappearStateMovingDown", []() -> GDialogState* { return new (std::nothrow) GDisappearStateMovingDown; }},
      {"GAppearStateAlpha", []() -> GDialogState* { return new (std::nothrow) GAppearStateAlpha; }},
      {"GDisappearStateAlpha", []() -> GDialogState* { return new (std::nothrow) GDisappearStateAlpha; }},
      {"GStatWaitAnimationAppearState",
       []() -> GDialogState* { return new (std::nothrow) GStatWaitAnimationAppearState; }},
      {"GWaitAnimationAppearState", []() -> GDialogState* { return new (std::nothrow) GWaitAnimationAppearState; }},
      {"GWaitAnimationDisappearState",
       []() -> GDialogState* { return new (std::nothrow) GWaitAnimationDisappearState; }},
      {"GWaitAnimationWaitState", []() -> GDialogState* { return new (std::nothrow) GWaitAnimationWaitState; }},
  };
  // Exact names only. Each lookup builds a new state, and an unknown name or a failed allocation
  // gives null.
  for (const Entry& e : kStates) {
    if (std::strcmp(className, e.name) == 0) return e.make();
  }
  return nullptr;
}
