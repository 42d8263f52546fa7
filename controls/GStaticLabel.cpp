#include "controls/GStaticLabel.h"

#include <vector>

#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "gui/GGlobalBase.h"

namespace {
// The data-file scrambler's start key, with which JPEG packs are stored.
constexpr int kPackStartKey = 0xC5;
// Clip anchors: the position is the picture's top left, or its centre.
constexpr uint8_t kAnchorTopLeft = 0;
constexpr uint8_t kAnchorCentre = 1;
}  // namespace

// ---- controls ----

int GPassiveControl::IsAppearDone() {
  // Appearing counts as done only when there is an animator, it is in the show state and it has no
  // frames left; without an animator it is never done.
  return animator_ && animator_->GetState() == kPassiveLookShow && animator_->GetFramesLeft() == 0;
}

int GPassiveControl::IsDisappearDone() {
  return animator_ && animator_->GetState() == kPassiveLookHide && animator_->GetFramesLeft() == 0;
}

WString GStaticLabel::GetClassId() const { return WString("GStaticLabel"); }

// Only the parts that differ change, so an enabled, visible label gets no calls.
void GStaticLabel::SetNormal() {
  if (IsDisabled()) SetEnabled(1);
  if (IsHidden()) SetVisible(1);
}

void GStaticLabel::SetEnabled(int flag) {
  // A repeated flag returns early, so the animator is not told the same state twice.
  if (enabled_ == flag) return;
  enabled_ = flag;
  SetAnimatorState(flag ? kPassiveLookEnabled : kPassiveLookDisabled);
}

GBaseControl* GStaticLabel::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GStaticLabel>(object, true);
}

GBaseControl* GStaticLabel::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GStaticLabel>(node, true);
}

WString GBackground::GetClassId() const { return WString("GBackground"); }

GBaseControl* GBackground::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GBackground>(object, false);
}

GBaseControl* GBackground::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GBackground>(node, false);
}

// ---- label looks ----

WString GBaseStaticLabelAnimator::GetClassId() const { return WString("GBaseStaticLabelAnimator"); }

WString GStStaticLabelAnimator::GetClassId() const { return WString("GStStaticLabelAnimator"); }

void GStStaticLabelAnimator::SetState(int16_t state) {
  // While SetLock has set an owner, the state is held and state_ keeps its old value.
  if (owner_) return;
  state_ = state;
  // A label without a picture shows nothing.
  ShowPassiveLook(state, clip_.frame >= 0);
}

void GStStaticLabelAnimator::SetPos(int x, int y) {
  // Every top-left placement resets the anchor, so a label that was once centred does not stay
  // centred.
  clip_.anchor = kAnchorTopLeft;
  GOneClipAnimator::SetPos(x, y);
}

void GStStaticLabelAnimator::SetCenterPos(int x, int y) {
  // The clip is anchored on its centre, so it stands where the centre does.
  x = static_cast<int16_t>(x);
  y = static_cast<int16_t>(y);
  clip_.anchor = kAnchorCentre;
  PlaceClip(x, y);
  GCAnimator::SetCenterPos(x, y);
}

void GStStaticLabelAnimator::SetAlpha(int alpha) {
  // The alpha mode is set from the store before the opacity, which is cut to 8 bits: 300 becomes
  // 44.
  SetClipAlphaMode(&clip_, store_);
  clip_.opacity = static_cast<uint8_t>(alpha);
}

int GStStaticLabelAnimator::SetClipFrames(OGraphicsResources* store, int frame) {
  store_ = store;
  // The frame is kept scaled by 256, so picture 5 is stored as 1280; opacity goes back to full.
  clip_.frame = frame * 256;
  clip_.opacity = 255;
  // If the picture is missing from the store, the old rectangle and the old clip kind stay.
  if (const OBitmap* picture = store ? store->GetBitmap(frame) : nullptr) {
    if (picture->GetAlpha()) clip_.kind = kKindMaskedAlpha;
    SetRect(ORect(0, 0, picture->width, picture->height));
  }
  // Ends hidden in the bind state and placed again with a top-left anchor, so a caller that wants
  // centring must place after binding, as LoadCfgKeys does.
  SetState(kPassiveLookBind);
  SetPos(pos_.x, pos_.y);
  return 1;
}

int GStStaticLabelAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Align", clip_.anchor == kAnchorCentre ? 1 : 0);
  return 1;
}

void GStStaticLabelAnimator::LoadCfgKeys(CfgNode* object, GGlobalBase* globals) {
  // A null object leaves the look unnamed and unbound.
  if (!object) return;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  const char* id = object->Get("ID", "");
  SetNameA(id);
  const int n = store ? store->FindBitmap(id, 0, -1) : -1;
  // A picture that is not there binds nothing: not even picture 0 may show.
  if (n >= 0) SetClipFrames(store, n);
  else clip_.frame = kNoFrame;
  if (object->IsParam("cpos_x")) {
    SetCenterPos(object->GetI("cpos_x", 0), object->GetI("cpos_y", 0));
  } else {
    SetPos(object->GetI("pos_x", 0), object->GetI("pos_y", 0));
  }
}

GCAnimator* GStStaticLabelAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStStaticLabelAnimator;
  animator->LoadCfgKeys(object, globals);
  return animator;
}

GCAnimator* GStStaticLabelAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/,
                                                  GBaseControl* /*control*/) {
  auto* animator = new GStStaticLabelAnimator;
  if (!node) return animator;
  PlaceXmlLook(animator, node);
  return animator;
}

// ---- background looks ----

WString GBaseBackgroundAnimator::GetClassId() const { return WString("GBaseBackgroundAnimator"); }

GStBackgroundAnimator::~GStBackgroundAnimator() { FreeSlot(); }

void GStBackgroundAnimator::FreeSlot() {
  // 65535 means no slot. The slot goes back to the table only when the store and its table exist,
  // but the field is reset either way, so a second call frees nothing.
  if (slot_ != 65535 && store_ && store_->GetSlotTable()) store_->GetSlotTable()->Free(slot_);
  slot_ = 65535;
}

WString GStBackgroundAnimator::GetClassId() const { return WString("GStBackgroundAnimator"); }

void GStBackgroundAnimator::SetState(int16_t state) {
  // States not listed, such as enabled, leave visibility as it is; disabled still shows the
  // picture.
  state_ = state;
  switch (state) {
    case kPassiveLookBind:
    case kPassiveLookHide:
      clip_.visible = 0;
      break;
    case kPassiveLookShow:
    case kPassiveLookDisabled:
      // Nothing loaded: nothing to show but the black stand-in.
      clip_.visible = loadKind_ != kBackgroundNotLoaded || standIn_ ? 1 : 0;
      break;
    default:
      break;
  }
}

bool GStBackgroundAnimator::SetImage(int number, const char* folder) {
  // A negative number, or a store without a slot table, fails before anything changes, so the
  // current picture and the problem text stay.
  if (number < 0 || !store_ || !store_->GetSlotTable()) return false;
  OBitmapSlotTable* slots = store_->GetSlotTable();
  // The new picture goes into a slot of its own; the old one is given back only
  // once the new one is there, so a failed load keeps the picture on show.
  int slot = -1;
  problem_.clear();
  const PackForm form = LoadPackPicture(number, &slot, slots, folder, kPackStartKey, &problem_);
  if (form == PackForm::None) return false;
  FreeSlot();
  standIn_ = false;
  // Any form other than a plain pack counts as a compact JPEG, and only the pack form later gets
  // the masked alpha kind in BindImage.
  loadKind_ = form == PackForm::Pack ? kBackgroundFromPack : kBackgroundFromCompactJpeg;
  slot_ = static_cast<uint16_t>(slot);
  const OBitmap* picture = slots->GetSlot(slot);
  const int w = picture ? picture->width : 0, h = picture ? picture->height : 0;
  // The rectangle starts at the position and includes its last pixel: a 640 by 480 picture at (0,
  // 0) spans (0, 0) to (639, 479).
  SetRect(ORect(pos_.x, pos_.y, pos_.x + w - 1, pos_.y + h - 1));
  // Slot pictures are numbered after the store's own pictures: with 120 stored pictures, slot 3 is
  // frame 123, kept as 31488.
  clip_.frame = (store_->GetStoredCount() + slot) * 256;
  return true;
}

bool GStBackgroundAnimator::BindImage(OGraphicsResources* store, int number, const char* folder) {
  // The old slot is dropped before SetImage runs, because that slot is freed through store_.
  if (store != store_) {
    // The slot belongs to the store it came from; the old picture means
    // nothing in another store.
    FreeSlot();
    loadKind_ = kBackgroundNotLoaded;
    standIn_ = false;
    clip_.frame = kNoFrame;
  }
  store_ = store;
  clip_.opacity = 255;
  imageNumber_ = number;
  SetImage(number, folder);
  if (loadKind_ == kBackgroundFromPack) clip_.kind = kKindMaskedAlpha;
  // A background asked for and not there leaves the screen plain black, never
  // showing what the screen before it left on the window.
  const int blank =
      loadKind_ == kBackgroundNotLoaded && number >= 0 && store ? store->FindBitmap("BGR_GRAY", 0, -1) : -1;
  if (const OBitmap* picture = blank >= 0 ? store->GetBitmap(blank) : nullptr) {
    standIn_ = true;
    clip_.frame = blank * 256;
    SetRect(ORect(pos_.x, pos_.y, pos_.x + picture->width - 1, pos_.y + picture->height - 1));
  }
  SetState(kPassiveLookBind);
  SetPos(pos_.x, pos_.y);
  return loadKind_ != kBackgroundNotLoaded;
}

int GStBackgroundAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Align", 0);
  return 1;
}

int ChooseImageNumber(const char* text, uint32_t* randomState) {
  // A null text gives 65535; an empty one gives -1, because no number was read.
  if (!text) return 65535;
  std::vector<int> numbers;
  const char* p = text;
  // Numbers are runs of digits, each with an optional leading minus, split by one character each:
  // "12,-3,7" gives 12, -3 and 7.
  while (*p) {
    bool negative = false;
    if (*p == '-') {
      negative = true;
      ++p;
    }
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
      // Saturates rather than overflowing on an absurdly long number.
      if (value < 0x7fffffff) value = value * 10 + (*p - '0');
      ++p;
    }
    // The guard lets the value pass the limit by at most one step, so it is clamped here: any
    // longer number becomes 2147483647, or -2147483647 with a minus.
    if (value > 0x7fffffff) value = 0x7fffffff;
    numbers.push_back(static_cast<int>(negative ? -value : value));
    if (*p) ++p;  // the separator
  }
  if (numbers.empty()) return -1;
  // The choice is random only with a random state and two or more numbers. The state takes one
  // linear congruential step, and bits 16 to 30 of it, modulo the count, pick the entry: bits
  // giving 10 with three numbers pick the second.
  if (randomState && numbers.size() >= 2) {
    *randomState = *randomState * 1103515245u + 12345u;
    return numbers[((*randomState >> 16) & 0x7fff) % numbers.size()];
  }
  return numbers[0];
}

GCAnimator* GStBackgroundAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* animator = new GStBackgroundAnimator;
  if (!object || !globals) return animator;
  // The position is set before binding because SetImage and BindImage size the rectangle from
  // pos_.
  animator->SetPos(object->GetI("pos_x", 0), object->GetI("pos_y", 0));
  const WString folder = globals->GetResourcePath();
  // With no random state, the first listed number is always taken.
  const int number = ChooseImageNumber(object->Get("ID", "-1"), nullptr);
  // A missing ID reads as -1 and is not reported; only a requested picture that failed to load
  // reaches OnPictureFailed.
  if (!animator->BindImage(globals->GetGraphicsResources(), number, folder.GetChars()) && number >= 0)
    globals->OnPictureFailed(FullDataPath(PackFileName(number, folder.GetChars()).c_str()), animator->GetProblem());
  return animator;
}

GCAnimator* GStBackgroundAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/,
                                                 GBaseControl* /*control*/) {
  auto* animator = new GStBackgroundAnimator;
  if (!node) return animator;
  PlaceXmlLook(animator, node);
  return animator;
}
