/*
 * A push button control and its static-picture look. The control turns key, mouse and visibility
 * changes into a press state and into look states passed through SetAnimatorState;
 * GStButtonAnimator maps those look states to a clip frame, visibility and opacity. A click fires
 * on release, unless click-when-down is set, in which case Update fires repeatedly while the
 * button stays pressed. The cfg and XML creators read the same common keys through ReadCommonKeys,
 * and each look binds three consecutive pictures for normal, hover and pressed.
 */
#include "controls/GButton.h"

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GExtensionsUserControlListener.h"
#include "gui/GGlobalBase.h"

GButton::GButton() { state_ = kButtonCreated; }

WString GButton::GetClassId() const { return WString("GButton"); }

// Runs once per frame. With click-when-down, the first fire comes on the first Update after
// pressing, then waits firstDelay_ updates, then repeatInterval_. Example with delay 20 and
// interval 5: fires on updates 1, 22, 28, 34 and so on.
void GButton::Update() {
  if (animator_) animator_->Refresh();
  if (!clickWhenDown_ || GetState() != kButtonPressed) return;
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  countdown_ = static_cast<int16_t>(firstFireDone_ ? repeatInterval_ : firstDelay_);
  firstFireDone_ = 1;
  Fire();
}

// Each setter below only runs when its flag needs restoring; SetEnabled and SetActive would also
// return early on an unchanged flag.
void GButton::SetNormal() {
  SetState(kButtonNormal);
  if (IsDisabled()) SetEnabled(1);
  if (IsHidden()) SetVisible(1);
  if (IsActive()) SetActive(0);
}

// The early return keeps the enter or leave look from replaying and listeners from being notified
// twice.
void GButton::SetActive(int flag) {
  if (active_ == flag) return;
  active_ = flag;
  SetAnimatorState(flag ? kButtonLookEnter : kButtonLookLeave);
  NotifyActivation(flag);
}

// Either branch ends in the show look; SetVisible sets it as well.
void GButton::Appear() {
  if (visible_) {
    SetAnimatorState(kButtonLookShow);
  } else {
    SetVisible(1);
  }
}

// Without an animator this is always 0.
int GButton::IsAppearDone() {
  return animator_ && animator_->GetState() == kButtonLookShow && animator_->GetFramesLeft() == 0;
}

int GButton::IsDisappearDone() {
  return animator_ && animator_->GetState() == kButtonLookHide && animator_->GetFramesLeft() == 0;
}

// While already pressed the key is still reported as handled, but the state is not set again.
int GButton::OnKeyDown(int key) {
  if (!enabled_) return 0;
  if (!IsPressKey(key)) return 0;
  if (state_ != kButtonNormal) return 1;
  SetState(kButtonPressed);
  return 1;
}

// A release only counts when it ends a press; with click-when-down the fires came from Update
// instead.
int GButton::OnKeyUp(int key) {
  if (state_ != kButtonPressed) return 0;
  if (!IsPressKey(key)) return 0;
  SetState(kButtonNormal);
  if (!clickWhenDown_) Fire();
  return 1;
}

// pressedInside_ records that the press began on the button, so that OnLButtonUp only acts on such
// releases. Listeners hear every press inside, whether or not the state changes.
int GButton::OnLButtonDown(int x, int y) {
  if (!animator_ || !enabled_ || !visible_) return 0;
  if (!animator_->IsInRect(x, y)) return 0;
  pressedInside_ = 1;
  if (state_ == kButtonNormal) SetState(kButtonPressed);
  for (int16_t i = 0; i < GetListenerCount(); ++i) GetListener(i)->OnPress(this);
  return 1;
}

int GButton::OnLButtonUp(int x, int y) {
  if (!animator_ || !enabled_ || !visible_) return 0;
  if (!animator_->IsInRect(x, y) || !pressedInside_) return 0;
  if (state_ == kButtonPressed) {
    SetState(kButtonNormal);
    pressedInside_ = 0;
    // The pointer is still over the button: its hover look comes back at
    // once, as the next move inside would not give it again.
    hover_ = 1;
    SetAnimatorState(kButtonLookEnter);
    if (!clickWhenDown_) Fire();
  } else {
    pressedInside_ = 0;
  }
  return 1;
}

// The look sees every move while the button is enabled and visible, before the hit test.
int GButton::OnMouseMove(int x, int y) {
  if (!animator_ || !enabled_ || !visible_) return 0;
  animator_->HandleEvent(x, y);
  const bool inside = animator_->IsInRect(x, y) != 0;
  if (inside) {
    if (!hover_) {
      hover_ = 1;
      SetAnimatorState(kButtonLookEnter);
    }
    return 1;
  }
  pressedInside_ = 0;
  // state_ is assigned directly rather than through SetState, so the look shows the cancel state
  // instead of the normal one.
  if (active_ && state_ == kButtonPressed) {
    state_ = kButtonNormal;
    SetAnimatorState(kButtonLookCancel);
    hover_ = 0;
    return 1;
  }
  // An active button keeps its look when the pointer leaves; only the hover flag is cleared.
  if (hover_) {
    hover_ = 0;
    if (!active_) {
      if (state_ == kButtonPressed) {
        state_ = kButtonNormal;
        SetAnimatorState(kButtonLookCancel);
      } else {
        SetAnimatorState(kButtonLookLeave);
      }
    }
  }
  return 1;
}

// Other states are stored without a look change. Normal and Pressed reset the repeat counters, so
// every new press fires at once under click-when-down.
void GButton::SetState(int16_t state) {
  if (OwnerBlocks()) return;
  state_ = state;
  if (state == kButtonNormal || state == kButtonPressed) {
    countdown_ = 0;
    firstFireDone_ = 0;
    SetAnimatorState(state == kButtonNormal ? kButtonLookNormal : kButtonLookPressed);
  }
}

void GButton::SetVisible(int flag) {
  visible_ = flag;
  SetAnimatorState(flag ? kButtonLookShow : kButtonLookHide);
}

void GButton::SetEnabled(int flag) {
  if (enabled_ == flag) return;
  enabled_ = flag;
  SetAnimatorState(flag ? kButtonLookEnabled : kButtonLookDisabled);
}

// Interval 0 turns repeating off. A negative interval turns it on with the interval clamped to 0,
// so after the first delay it fires on every Update.
void GButton::SetClickWhenDown(int interval, int firstDelay) {
  clickWhenDown_ = interval != 0;
  repeatInterval_ = static_cast<int16_t>(interval < 0 ? 0 : interval);
  firstDelay_ = static_cast<uint16_t>(firstDelay);
}

// An empty command leaves any existing command as it is.
void GButton::ReadCommonKeys(const char* name, int group, int dblClick, const char* command, int interval,
                             int firstDelay) {
  SetNameA(name);
  SetGroupIndex(static_cast<int16_t>(group));
  SetDblClick(static_cast<int16_t>(dblClick));
  if (command && *command) SetCommandA(command);
  SetClickWhenDown(interval, firstDelay);
}

// Only the repeat interval is written; the first delay is not, so a reload gets 20 again.
int GButton::Save(OBaseDataset* node) {
  if (!node || !GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("Group", group_);
  node->SetI("DblClick", dblClick_);
  node->SetS("OnClick", command_);
  node->SetI("ClickWhenDown", repeatInterval_);
  return 1;
}

// Without a cfg object the button keeps its defaults, with no name and no animator class.
GBaseControl* GButton::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  auto* button = new GButton;
  if (!object) return button;
  button->SetAnimatorClassA(object->Get("animator.class", ""));
  button->ReadCommonKeys(object->Get("Name", ""), object->GetI("Group", 0), object->GetI("DblClick", 0),
                         object->Get("OnClick", ""), object->GetI("ClickWhenDown", 0),
                         object->GetI("InitClickWhenDown", 20));
  return button;
}

GBaseControl* GButton::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  auto* button = new GButton;
  if (!node) return button;
  ReadXmlAnimatorClass(button, node);
  const WString name = node->GetS("Name", "");
  const WString command = node->GetS("OnClick", "");
  // The XML form has no first-delay key; it is always 20.
  button->ReadCommonKeys(name.GetChars(), node->GetI("Group", 0), node->GetI("DblClick", 0), command.GetChars(),
                         node->GetI("ClickWhenDown", 0), 20);
  return button;
}

WString GBaseButtonAnimator::GetClassId() const { return WString("GBaseButtonAnimator"); }

WString GStButtonAnimator::GetClassId() const { return WString("GStButtonAnimator"); }

// While owner_ is set, look states are ignored.
void GStButtonAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  switch (state) {
    case kButtonLookBind:
    case kButtonLookHide:
      clip_.visible = 0;
      break;
    case kButtonLookShow:
      clip_.visible = 1;
      break;
    case kButtonLookPressed:
      // Frames are kept as picture index times 256: pressed picture 7 gives 1792.
      clip_.frame = pressedFrame_ * 256;
      break;
    case kButtonLookNormal:
    case kButtonLookLeave:
    case kButtonLookCancel:
      clip_.frame = normalFrame_ * 256;
      break;
    case kButtonLookEnter:
      clip_.frame = hoverFrame_ * 256;
      break;
    case kButtonLookDisabled:
      // The faded picture blends, whatever kind it is drawn with: a keyed
      // picture drawn as it is would look like a button that works.
      SetClipAlphaMode(&clip_, store_);
      // maxAlpha_ caps later SetAlpha calls while the button is disabled.
      maxAlpha_ = 128;
      clip_.opacity = 128;
      break;
    case kButtonLookEnabled:
      maxAlpha_ = 255;
      clip_.opacity = 255;
      break;
    default:
      break;
  }
}

// An alpha above the cap is dropped, but the blend mode is still set: when disabled, 200 leaves
// the opacity at 128.
void GStButtonAnimator::SetAlpha(int alpha) {
  SetClipAlphaMode(&clip_, store_);
  if (alpha <= maxAlpha_) clip_.opacity = static_cast<uint8_t>(alpha);
}

int GStButtonAnimator::SetClipFrames(OGraphicsResources* store, int normal, int hover, int pressed) {
  normalFrame_ = static_cast<int16_t>(normal);
  hoverFrame_ = static_cast<int16_t>(hover);
  pressedFrame_ = static_cast<int16_t>(pressed);
  store_ = store;
  clip_.frame = normal * 256;
  clip_.opacity = 255;
  maxAlpha_ = 255;
  // The hit rectangle takes the hover picture's size; without a store it is 0 by 0.
  const OBitmap* picture = store ? store->GetBitmap(hover) : nullptr;
  SetRect(ORect(0, 0, picture ? picture->width : 0, picture ? picture->height : 0));
  // The bind look hides the clip until a show look arrives.
  SetState(kButtonLookBind);
  SetPos(pos_.x, pos_.y);
  return 1;
}

// Align is always written as 0, so PlaceXmlLook puts a reloaded look's corner at the saved
// position. No picture ID is written.
int GStButtonAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", WString("GStButtonAnimator"));
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Align", 0);
  node->SetI("Reg_x1", rect_.left);
  node->SetI("Reg_y1", rect_.top);
  node->SetI("Reg_x2", rect_.right);
  node->SetI("Reg_y2", rect_.bottom);
  return 1;
}

void GStButtonAnimator::LoadCfgKeys(CfgNode* object, GGlobalBase* globals) {
  if (!object) return;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  const char* id = object->Get("ID", "");
  SetNameA(id);
  // Pictures are taken as consecutive: an ID found at 40 gives normal 40, hover 41 and pressed 42.
  const int n = store ? store->FindBitmap(id, 0, -1) : -1;
  // A picture that is not there binds nothing: no look may show picture 0.
  if (n >= 0) {
    SetClipFrames(store, n, n + 1, n + 2);
  } else {
    normalFrame_ = hoverFrame_ = pressedFrame_ = -1;
    clip_.frame = kNoFrame;
  }
  const int x1 = object->GetI("region_x1", 0), y1 = object->GetI("region_y1", 0);
  const int x2 = object->GetI("region_x2", 0), y2 = object->GetI("region_y2", 0);
  // A region given here replaces the size taken from the hover picture only when its right and
  // bottom edges are nonzero.
  if (x2 != 0 && y2 != 0) SetRect(ORect(x1, y1, x2, y2));
  // The presence of cpos_x alone chooses centring; cpos_y defaults to 0 when it is missing.
  if (object->IsParam("cpos_x")) {
    SetCenterPos(object->GetI("cpos_x", 0), object->GetI("cpos_y", 0));
  } else {
    SetPos(object->GetI("pos_x", 0), object->GetI("pos_y", 0));
  }
}

// The XML form binds no picture, and it sets the region even when all its keys are zero, unlike
// the cfg form.
void GStButtonAnimator::LoadXmlKeys(OBaseDataset* node, GGlobalBase* /*globals*/) {
  if (!node) return;
  SetRect(ReadXmlRegion(node));
  PlaceXmlLook(this, node);
}

GCAnimator* GStButtonAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStButtonAnimator;
  animator->LoadCfgKeys(object, globals);
  return animator;
}

GCAnimator* GStButtonAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStButtonAnimator;
  animator->LoadXmlKeys(node, globals);
  return animator;
}
