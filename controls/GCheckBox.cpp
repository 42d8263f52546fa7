/*
 * Runs a two-state check box and its standard six-picture look. Input handlers move the box
 * through its four control states in PressDown and ReleasePress. SetState and SendLook turn each
 * state into a look number for the animator, where the unchecked looks are the checked ones plus
 * ten. GStCheckBoxAnimator's SetState removes that offset to pick one of three pictures in the
 * unchecked or the checked half of its six frames. Both creators share ReadKeys for the box and
 * BindPictures for the look, so the cfg and data-set forms differ only in how keys and placement
 * are read.
 */
#include "controls/GCheckBox.h"

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GGlobalBase.h"

GCheckBox::GCheckBox() { state_ = 0; }

WString GCheckBox::GetClassId() const { return WString("GCheckBox"); }

void GCheckBox::Update() {
  if (animator_) animator_->Refresh();
}

// Example: SendLook(kCheckVisualShow) sends 1 on a checked box and 11 on an unchecked one.
void GCheckBox::SendLook(int16_t checkedLook) {
  SetAnimatorState(IsChecked() ? checkedLook : static_cast<int16_t>(checkedLook + kCheckVisualUncheckedOffset));
}

// Drops any press but keeps the checked flag: a checked-pressed box becomes checked and an
// unchecked-pressed one unchecked. It then undoes disabled, hidden and active.
void GCheckBox::SetNormal() {
  SetState(IsChecked() ? kCheckBoxChecked : kCheckBoxUnchecked);
  if (IsDisabled()) SetEnabled(1);
  if (IsHidden()) SetVisible(1);
  if (IsActive()) SetActive(0);
}

// A repeated call with the same flag sends no look and notifies nobody.
void GCheckBox::SetActive(int flag) {
  if (active_ == flag) return;
  active_ = flag;
  SendLook(flag ? kCheckVisualEnter : kCheckVisualLeave);
  NotifyActivation(flag);
}

void GCheckBox::Press() { SetState(IsChecked() ? kCheckBoxCheckedPressed : kCheckBoxUncheckedPressed); }

void GCheckBox::Appear() { SendLook(kCheckVisualShow); }

void GCheckBox::Disappear() { SendLook(kCheckVisualHide); }

// The checked look 1 and the unchecked look 11 both count, and the animator must have no frames
// left. Without an animator the box never reports done.
int GCheckBox::IsAppearDone() {
  if (!animator_) return 0;
  const int16_t look = animator_->GetState();
  return (look == kCheckVisualShow || look == kCheckVisualShow + kCheckVisualUncheckedOffset) &&
         animator_->GetFramesLeft() == 0;
}

int GCheckBox::IsDisappearDone() {
  if (!animator_) return 0;
  const int16_t look = animator_->GetState();
  return (look == kCheckVisualHide || look == kCheckVisualHide + kCheckVisualUncheckedOffset) &&
         animator_->GetFramesLeft() == 0;
}

int GCheckBox::OnKeyDown(int key) {
  // The active flag, not the enabled one, decides.
  if (!active_) return 0;
  // PressDown changes nothing on a box that is already pressed, yet the key is still reported as
  // handled.
  if (!IsPressKey(key)) return 0;
  PressDown();
  return 1;
}

// Unlike OnKeyDown, this does not check the active flag, so a key let go after the box lost its
// active flag still completes a pending press.
int GCheckBox::OnKeyUp(int key) {
  if (!IsPressKey(key)) return 0;
  return ReleasePress() ? 1 : 0;
}

void GCheckBox::PressDown() {
  if (state_ == kCheckBoxUnchecked) {
    SetState(kCheckBoxUncheckedPressed);
  } else if (state_ == kCheckBoxChecked) {
    SetState(kCheckBoxCheckedPressed);
  }
}

// The state is set before Fire, so the box already reads as checked when it fires.
bool GCheckBox::ReleasePress() {
  if (state_ == kCheckBoxUncheckedPressed) {
    SetState(kCheckBoxChecked);
    Fire();
    return true;
  }
  // This goes through the virtual ReleaseCheckedPress, so a derived box can give a checked press
  // its own outcome.
  if (state_ == kCheckBoxCheckedPressed) {
    ReleaseCheckedPress();
    return true;
  }
  return false;
}

void GCheckBox::ReleaseCheckedPress() {
  SetState(kCheckBoxUnchecked);
  Fire();
}

// Mouse input needs an animator because hit tests go through its rectangle. Keys need only the
// active flag.
bool GCheckBox::UsableForMouse() const { return animator_ && enabled_ && visible_; }

int GCheckBox::OnLButtonDown(int x, int y) {
  if (!UsableForMouse() || !animator_->IsInRect(x, y)) return 0;
  pressedInside_ = 1;
  PressDown();
  return 1;
}

int GCheckBox::OnLButtonUp(int x, int y) {
  // A release counts only after a press that began inside the box. A release outside returns 0 and
  // changes nothing.
  if (!UsableForMouse() || !animator_->IsInRect(x, y) || !pressedInside_) return 0;
  ReleasePress();
  pressedInside_ = 0;
  return 1;
}

int GCheckBox::OnMouseMove(int x, int y) {
  if (!UsableForMouse()) return 0;
  // A look is sent only when the pointer crosses the edge, not on every move. An active box keeps
  // its enter look when the pointer leaves.
  const bool inside = animator_->IsInRect(x, y) != 0;
  if (inside && !hover_) {
    SendLook(kCheckVisualEnter);
    hover_ = 1;
  } else if (!inside && hover_) {
    hover_ = 0;
    if (!active_) SendLook(kCheckVisualLeave);
  }
  return 1;
}

int GCheckBox::Save(OBaseDataset* node) {
  // The base fields are written first. A null node or a failed base save writes nothing more.
  if (!node || !GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetS("OnClick", command_);
  node->SetI("Group", group_);
  return 1;
}

void GCheckBox::SetChecked(int flag) { SetState(flag ? kCheckBoxChecked : kCheckBoxUnchecked); }

// An unchanged state and a blocking owner are ignored. Example: an active box set to unchecked
// gets look 5 + 10 = 15, the unchecked mouse-over look.
void GCheckBox::SetState(int16_t state) {
  if (state == state_ || OwnerBlocks()) return;
  state_ = state;
  switch (state) {
    case kCheckBoxUnchecked:
      SetAnimatorState(active_ ? kCheckVisualNormalActive + kCheckVisualUncheckedOffset
                               : kCheckVisualNormal + kCheckVisualUncheckedOffset);
      break;
    case kCheckBoxUncheckedPressed:
      SetAnimatorState(kCheckVisualPressed + kCheckVisualUncheckedOffset);
      break;
    case kCheckBoxChecked:
      SetAnimatorState(active_ ? kCheckVisualNormalActive : kCheckVisualNormal);
      break;
    case kCheckBoxCheckedPressed:
      SetAnimatorState(kCheckVisualPressed);
      break;
    default:
      break;
  }
}

// There is no equality check here, so every call sends the show or hide look again.
void GCheckBox::SetVisible(int flag) {
  visible_ = flag;
  SendLook(flag ? kCheckVisualShow : kCheckVisualHide);
}

void GCheckBox::SetEnabled(int flag) {
  if (enabled_ == flag) return;
  enabled_ = flag;
  SendLook(flag ? kCheckVisualEnabled : kCheckVisualDisabled);
}

void GCheckBox::ReadKeys(const GControlKeys& keys) {
  // The command is set only when "OnClick" is non-empty, so an absent key leaves the earlier
  // command in place.
  ReadNameKeys(this, keys, true);
  const WString command = keys.GetS("OnClick", "");
  if (!command.IsEmpty()) SetCommandA(command.GetChars());
}

// A missing node still yields a box, with default keys.
GBaseControl* GCheckBox::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  auto* box = new GCheckBox;
  if (object) box->ReadKeys(GCfgControlKeys(object));
  return box;
}

GBaseControl* GCheckBox::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  auto* box = new GCheckBox;
  if (node) box->ReadKeys(GXmlControlKeys(node));
  return box;
}

WString GBaseCheckBoxAnimator::GetClassId() const { return WString("GBaseCheckBoxAnimator"); }

GStCheckBoxAnimator::GStCheckBoxAnimator() {
  clip_.kind = 3;
  clip_.opacity = 255;
}

WString GStCheckBoxAnimator::GetClassId() const { return WString("GStCheckBoxAnimator"); }

// The clip's frame holds the picture number times 256. Example: frames_[index] of 7 gives 1792.
void GStCheckBoxAnimator::ShowFrame(int index) { clip_.frame = frames_[index] * 256; }

// While owner_ is set, every look change is ignored, including Bind.
void GStCheckBoxAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  // Looks 1..10 are the checked box's, 11..20 the unchecked one's.
  const int base = state >= 11 && state <= 20 ? 0 : 3;
  const int look = state >= 11 && state <= 20 ? state - kCheckVisualUncheckedOffset : state;
  switch (look) {
    case kCheckVisualBind:
      clip_.visible = 0;
      break;
    case kCheckVisualShow:
      clip_.visible = 1;
      ShowFrame(base);
      break;
    case kCheckVisualHide:
      clip_.visible = 0;
      break;
    case kCheckVisualPressed:
      ShowFrame(base + 2);
      break;
    case kCheckVisualNormal:
    case kCheckVisualLeave:
    case kCheckVisualPlain:
      ShowFrame(base);
      break;
    case kCheckVisualNormalActive:
    case kCheckVisualEnter:
      ShowFrame(base + 1);
      break;
    // Disabling only dims the current picture to half opacity; the frame stays the same.
    case kCheckVisualDisabled:
      clip_.opacity = 128;
      break;
    case kCheckVisualEnabled:
      clip_.opacity = 255;
      break;
    default:
      break;
  }
}

void GStCheckBoxAnimator::SetPos(int x, int y) {
  PlaceClip(x, y);
  GCAnimator::SetPos(x, y);
}

void GStCheckBoxAnimator::SetAlpha(int alpha) { clip_.opacity = static_cast<uint8_t>(alpha); }

// The clip is placed by its top-left corner. Example: a 40x20 rectangle centred at (100, 50) puts
// the clip at (80, 40).
void GStCheckBoxAnimator::SetCenterPos(int x, int y) {
  PlaceClip(x - rect_.Width() / 2, y - rect_.Height() / 2);
  GCAnimator::SetCenterPos(x, y);
}

void GStCheckBoxAnimator::SetClipFrames(OGraphicsResources* store, int f0, int f1, int f2, int f3, int f4,
                                        int f5) {
  const int frames[6] = {f0, f1, f2, f3, f4, f5};
  for (int i = 0; i < 6; ++i) frames_[i] = static_cast<int16_t>(frames[i]);
  store_ = store;
  clip_.frame = f0 * 256;
  clip_.kind = 3;
  clip_.opacity = 255;
  // The rectangle takes the size of the checked mouse-over picture. With no store, or no such
  // picture, it is 0 by 0.
  const OBitmap* picture = store ? store->GetBitmap(f4) : nullptr;
  SetRect(ORect(0, 0, picture ? picture->width : 0, picture ? picture->height : 0));
  // Bind hides the clip, and SetPos then places it again for the new rectangle.
  SetState(kCheckVisualBind);
  SetPos(pos_.x, pos_.y);
}

int GStCheckBoxAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", WString("GStCheckBoxAnimator"));
  // The pictures' name too, so that a saved look can be read back whole.
  node->SetS("ID", name_);
  WriteXmlPlacement(node, pos_, rect_);
  return 1;
}

void GStCheckBoxAnimator::BindPictures(GGlobalBase* globals, const char* id) {
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  SetNameA(id);
  // The name is kept even when no picture is found, so Save still writes it.
  const int n = store && id ? store->FindBitmap(id, 0, -1) : -1;
  // A picture that is not there binds nothing rather than six unknown frames.
  if (n >= 0) SetClipFrames(store, n, n + 1, n + 2, n + 3, n + 4, n + 5);
}

GCAnimator* GStCheckBoxAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStCheckBoxAnimator;
  if (!node) return animator;
  animator->BindPictures(globals, node->GetS("ID", "").GetChars());
  // The region replaces the picture-sized rectangle only when one is present, and it is applied
  // before the look is placed.
  const ORect region = ReadXmlRegion(node);
  if (HasRegion(region)) animator->SetRect(region);
  PlaceXmlLook(animator, node);
  return animator;
}

GCAnimator* GStCheckBoxAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStCheckBoxAnimator;
  if (!object) return animator;
  animator->BindPictures(globals, object->Get("ID", ""));
  const int x1 = object->GetI("region_x1", 0), y1 = object->GetI("region_y1", 0);
  const int x2 = object->GetI("region_x2", 0), y2 = object->GetI("region_y2", 0);
  // Both far corners must be nonzero for the region to replace the picture-sized rectangle. The
  // position defaults to (0, 0).
  if (x2 != 0 && y2 != 0) animator->SetRect(ORect(x1, y1, x2, y2));
  animator->SetPos(object->GetI("pos_x", 0), object->GetI("pos_y", 0));
  return animator;
}
