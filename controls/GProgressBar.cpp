/*
 * Gives a progress bar control whose range, value, visibility and enabled state all live in its
 * look, when that look is a progress bar animator. The standard look reads its keys from config or
 * XML, finds its five part pictures, and copies the bar picture into a slot of its own with its
 * own alpha plane. BuildBitmap rewrites that alpha from the value and range, and moves the two end
 * caps to match. Refresh calls it only when the value or the range changed since the last drawing.
 * Init must succeed before the look draws, and it needs the bar picture.
 */
#include "controls/GProgressBar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/CommandStrings.h"
#include "gui/GGlobalBase.h"

// ---- control ----

WString GProgressBar::GetClassId() const { return WString("GProgressBar"); }

void GProgressBar::Update() {
  // With the standard look this costs nothing unless the value or the range changed.
  if (animator_) animator_->Refresh();
}

// Without an animator no look matches, so the result is 0.
int GProgressBar::LookIs(int16_t look) const { return animator_ && animator_->GetState() == look; }

int GProgressBar::Save(OBaseDataset* node) {
  if (!node || !GBaseControl::Save(node)) return 0;
  // Beyond the base keys, only the name is saved; the range and progress are saved by the look.
  node->SetS("Name", name_);
  return 1;
}

void GProgressBar::SetVisible(int flag) {
  visible_ = flag;
  // Hiding uses the disappear look, not the hide look.
  SetAnimatorState(flag ? kBarLookShow : kBarLookDisappear);
}

void GProgressBar::SetEnabled(int flag) {
  enabled_ = flag;
  SetAnimatorState(flag ? kBarLookEnabled : kBarLookDisabled);
}

void GProgressBar::SetProgress(int32_t value) {
  // With no progress bar look this does nothing, and the getters below then return -1, which
  // cannot be told apart from a real value of -1.
  if (auto* bar = dynamic_cast<GBaseProgressBarAnimator*>(animator_)) bar->SetProgress(value);
}

void GProgressBar::SetRange(int32_t minimum, int32_t maximum) {
  if (auto* bar = dynamic_cast<GBaseProgressBarAnimator*>(animator_)) bar->SetRange(minimum, maximum);
}

int32_t GProgressBar::GetProgress() const {
  auto* bar = dynamic_cast<GBaseProgressBarAnimator*>(animator_);
  return bar ? bar->GetProgress() : -1;
}

int32_t GProgressBar::GetMinimum() const {
  auto* bar = dynamic_cast<GBaseProgressBarAnimator*>(animator_);
  return bar ? bar->GetMinimum() : -1;
}

int32_t GProgressBar::GetMaximum() const {
  auto* bar = dynamic_cast<GBaseProgressBarAnimator*>(animator_);
  return bar ? bar->GetMaximum() : -1;
}

GBaseControl* GProgressBar::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GProgressBar>(object, false);
}

GBaseControl* GProgressBar::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GProgressBar>(node, false);
}

// ---- looks ----

WString GBaseProgressBarAnimator::GetClassId() const { return WString("GBaseProgressBarAnimator"); }

GStProgressBarAnimator::~GStProgressBarAnimator() {
  // Only a slot that Init actually allocated is freed.
  if (barSlot_ >= 0 && resources_ && resources_->GetSlotTable()) resources_->GetSlotTable()->Free(barSlot_);
}

WString GStProgressBarAnimator::GetClassId() const { return WString("GStProgressBarAnimator"); }

void GStProgressBarAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  // Parts are added in order 0 to 4 and removed in reverse.
  for (OClip& clip : parts_) engine->AddClip(&clip);
}

void GStProgressBarAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  for (int i = kProgressBarParts - 1; i >= 0; --i) engine->RemoveClip(&parts_[i]);
}

void GStProgressBarAnimator::SetState(int16_t state) {
  state_ = state;
  switch (state) {
    case kBarLookHide:
    case kBarLookDisappear:
      for (OClip& clip : parts_) clip.visible = 0;
      break;
    case kBarLookShow:
    case kBarLookNormal:
      for (int i = 0; i < kProgressBarParts; ++i) {
        // A part without a picture stays hidden. Showing also undoes the half opacity of the
        // disabled look.
        parts_[i].visible = pictures_[i] >= 0 ? 1 : 0;
        parts_[i].opacity = 255;
      }
      break;
    case kBarLookDisabled:
      for (OClip& clip : parts_) clip.opacity = 128;
      break;
    case kBarLookEnabled:
      for (OClip& clip : parts_) clip.opacity = 255;
      break;
    default:
      break;
  }
}

void GStProgressBarAnimator::Refresh() {
  // When nothing has changed since the last drawing, the bitmap is left as it is.
  if (value_ == drawnValue_ && minimum_ == drawnMinimum_ && maximum_ == drawnMaximum_) return;
  Rebuild();
  drawnValue_ = value_;
  drawnMinimum_ = minimum_;
  drawnMaximum_ = maximum_;
}

void GStProgressBarAnimator::SetAlpha(int alpha) {
  // This replaces the opacity on every part, including the half opacity that the disabled look
  // set.
  for (OClip& clip : parts_) clip.opacity = static_cast<uint8_t>(alpha);
}

void GStProgressBarAnimator::Rebuild() {
  // When there is no bar bitmap, BuildBitmap returns early and the caps below keep their last
  // positions.
  BuildBitmap(bar_);
  // Same frame, new alpha: make the engine draw the bar again.
  parts_[1].lastFrame = -1 * 256;
  parts_[2].x = cap2_.x * 256;
  parts_[2].y = cap2_.y * 256;
  parts_[3].x = cap3_.x * 256;
  parts_[3].y = cap3_.y * 256;
}

void GStProgressBarAnimator::SetPartPicture(int part, int picture) {
  if (part < 0 || part >= kProgressBarParts) return;
  // The bar (part 1) is the bitmap this animator owns; changing it is left alone.
  if (part == 1) return;
  pictures_[part] = static_cast<int16_t>(picture);
  // Frames are 8.8 fixed point, so picture 3 becomes frame 768.
  parts_[part].frame = picture * 256;
}

OClip* GStProgressBarAnimator::GetPart(unsigned index) {
  // The index is unsigned, so a negative index cast in becomes large and also gives null.
  return index < static_cast<unsigned>(kProgressBarParts) ? &parts_[index] : nullptr;
}

void GStProgressBarAnimator::BuildBitmap(OBitmap* bitmap) {
  if (!bitmap) return;
  const int64_t w = bitmap->width, h = bitmap->height;
  const int64_t range = static_cast<int64_t>(maximum_) - minimum_;
  // 64-bit so a large value times the size cannot overflow. A part of a pixel
  // counts as a pixel: a bar with anything left never looks empty.
  const int64_t length = static_cast<int64_t>(value_) * (vertical_ ? h : w);
  // For a positive length and range this is the size times the value over the range, rounded up.
  // Take a width of 200, a range of 0 to 300 and a value of 1: 200 over 300 rounds up to a d of 1.
  // A range of 0 gives a d of 0. Negative values are divided with truncation.
  const int64_t d = range == 0 ? 0 : length > 0 && range > 0 ? (length + range - 1) / range : length / range;
  // The cap picture's width minus one. In the unflipped horizontal case, cap 2 sits that far left
  // of the bar's x.
  const int w2 = cap2Picture_ && cap2Picture_->width > 0 ? cap2Picture_->width - 1 : 0;
  const int h3 = cap3Picture_ && cap3Picture_->height > 0 ? cap3Picture_->height - 1 : 0;
  const int a = barPos_.x, y0 = barPos_.y;
  int64_t x1 = 0, x2 = w, y1 = 0, y2 = h;
  GBarPoint cap2, cap3;
  if (!vertical_) {
    if (!flip_) {
      // With a width of 200, a range of 100 and a value of 25, d is 50. Columns 50 to 199 then get
      // the passed alpha, columns 0 to 49 get 0, and cap 3 goes to the bar's x plus 50.
      x1 = d;
      cap2 = {static_cast<int16_t>(a - w2), static_cast<int16_t>(y0)};
      cap3 = {static_cast<int16_t>(a + d), static_cast<int16_t>(y0)};
    } else {
      x2 = d;
      cap2 = {static_cast<int16_t>(a - w2 + d), static_cast<int16_t>(y0)};
      cap3 = {static_cast<int16_t>(a + w), static_cast<int16_t>(y0)};
    }
  } else {
    if (!flip_) {
      y1 = d;
      cap2 = {static_cast<int16_t>(a), static_cast<int16_t>(y0 - h3)};
      cap3 = {static_cast<int16_t>(a), static_cast<int16_t>(y0 + d)};
    } else {
      y2 = d;
      cap2 = {static_cast<int16_t>(a), static_cast<int16_t>(y0 - h3 + d)};
      cap3 = {static_cast<int16_t>(a), static_cast<int16_t>(y0 + h3)};
    }
  }
  // A value above the range would give a d beyond the bitmap, so each edge is kept inside the
  // bitmap's width or height.
  x1 = std::clamp<int64_t>(x1, 0, w);
  x2 = std::clamp<int64_t>(x2, 0, w);
  y1 = std::clamp<int64_t>(y1, 0, h);
  y2 = std::clamp<int64_t>(y2, 0, h);
  uint8_t* alpha = bitmap->GetAlpha();
  if (!alpha) return;
  // Nothing passed (a full bar, or a flipped one at 0) shows the whole bar,
  // never the last drawing.
  std::memset(alpha, 0, static_cast<size_t>(w * h));
  if (x1 < x2 && y1 < y2)
    for (int64_t y = y1; y < y2; ++y) std::memset(alpha + y * w + x1, passedAlpha_, static_cast<size_t>(x2 - x1));
  cap2_ = cap2;
  cap3_ = cap3;
}

int GStProgressBarAnimator::Init(OGraphicsResources* resources, int barX, int barY, GBarPoint start,
                                 GBarPoint second, const int16_t pictures[kProgressBarParts]) {
  for (int i = 0; i < kProgressBarParts; ++i) pictures_[i] = pictures[i];
  // Part 1 is the bar itself; without its picture there is nothing to build, so Init fails.
  if (pictures_[1] < 0) {
    ShowAlert("Failed to initialize Progress Bar control!\nReason: Invalid frame value of base clip.");
    return 0;
  }
  start_ = start;
  second_ = second;
  barPos_ = {static_cast<int16_t>(barX), static_cast<int16_t>(barY)};
  resources_ = resources;
  const OBitmap* base = resources ? resources->GetBitmap(pictures_[1]) : nullptr;
  if (!base) {
    ShowAlert("Failed to initialize Progress Bar control!\nReason: Couldn't find bitmap of base clip.");
    return 0;
  }
  OBitmapSlotTable* slots = resources->GetSlotTable();
  // The bar shares the base picture's pixels but keeps an alpha channel of
  // its own, so filling it never changes the stored picture.
  const uint16_t slot =
      slots ? slots->AddBitmap(base->width, base->height, base->value, base->kind, base->pixelPlane, nullptr, -1)
            : kNoSlot;
  // A failed allocation only raises an alert. Init goes on with no bar bitmap and keeps the base
  // picture as part 1, and BuildBitmap then returns early.
  if (slot == kNoSlot) {
    ShowAlert("Failed to allocate bitmap for progress bar!");
  } else {
    barSlot_ = static_cast<int16_t>(slot);
    bar_ = slots->GetSlot(slot);
    // Slot pictures are numbered after the stored pictures, so slot 2 in a store of 100 pictures
    // is picture 102.
    pictures_[1] = static_cast<int16_t>(resources->GetStoredCount() + slot);
    if (bar_ && bar_->GetAlpha() && base->GetAlpha()) {
      std::memcpy(bar_->GetAlpha(), base->GetAlpha(), static_cast<size_t>(base->width) * base->height);
    }
  }
  if (pictures_[2] >= 0) cap2Picture_ = resources->GetBitmap(pictures_[2]);
  if (pictures_[3] >= 0) cap3Picture_ = resources->GetBitmap(pictures_[3]);
  // Parts 0, 2 and 4 start at the region's first point, part 1 at the bar position, and part 3 at
  // the second point's x on the first point's y.
  const GBarPoint at[kProgressBarParts] = {start, barPos_, start, {second.x, start.y}, start};
  for (int i = 0; i < kProgressBarParts; ++i) {
    parts_[i].x = at[i].x * 256;
    parts_[i].y = at[i].y * 256;
    parts_[i].frame = pictures_[i] * 256;
    parts_[i].visible = pictures_[i] != -1 ? 1 : 0;
  }
  // This first drawing uses the range, progress, alpha and direction that Apply set before calling
  // Init.
  Rebuild();
  return 1;
}

int GStProgressBarAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  // The pictures and the range too, so that a saved bar can be read back whole.
  node->SetS("ID", name_);
  node->SetI("Pos_x", barPos_.x);
  node->SetI("Pos_y", barPos_.y);
  node->SetI("Reg_x1", start_.x);
  node->SetI("Reg_y1", start_.y);
  node->SetI("Reg_x2", second_.x);
  node->SetI("Reg_y2", second_.y);
  // "mix" is the key ReadKeys reads the minimum from.
  node->SetI("mix", minimum_);
  node->SetI("max", maximum_);
  node->SetI("progress", value_);
  node->SetI("passed_alpha", passedAlpha_);
  node->SetI("vertical", vertical_);
  node->SetI("flip", flip_);
  return 1;
}

GCAnimator* GStProgressBarAnimator::Make(GGlobalBase* globals, const Keys& k) {
  auto* animator = new GStProgressBarAnimator;
  // A failed Apply, including a failed Init, deletes the animator and yields null.
  if (!animator->Apply(globals, k)) {
    delete animator;
    return nullptr;
  }
  return animator;
}

int GStProgressBarAnimator::LoadCfgKeys(CfgNode* object, GGlobalBase* globals) {
  return object ? Apply(globals, ReadKeys(GCfgControlKeys(object))) : 0;
}

int GStProgressBarAnimator::Apply(GGlobalBase* globals, const Keys& k) {
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  int16_t pictures[kProgressBarParts] = {-1, -1, -1, -1, -1};
  // The names of "ID" are read as a token list, the same way the old controls read theirs.
  const std::string ids = k.ids.GetChars();
  TokenList tokens;
  tokens.Split(ids.c_str());
  for (int i = 0; i < tokens.GetCount() && i < kProgressBarParts; ++i) {
    const char* name = tokens.GetToken(i, ids.c_str());
    if (!name) continue;
    const int n = store ? store->FindBitmap(name, 0, -1) : -1;
    // The first and fifth names both give the front part; the back part is never named.
    pictures[i == 0 ? 4 : i] = static_cast<int16_t>(n);
  }
  // The full "ID" text is kept as the name, so Save writes the picture list back.
  SetName(k.ids);
  SetRange(k.minimum, k.maximum);
  SetProgress(k.progress);
  SetPassedAlpha(static_cast<uint8_t>(k.passedAlpha));
  SetVertical(k.vertical);
  SetFlip(k.flip);
  // The setters run first so that Init's first drawing uses them.
  return Init(store, k.x, k.y, k.start, k.second, pictures);
}

GStProgressBarAnimator::Keys GStProgressBarAnimator::ReadKeys(const GControlKeys& keys) {
  Keys k;
  k.ids = keys.GetS("ID", "");
  k.start = {static_cast<int16_t>(keys.GetI(keys.Spelled("region_x1", "Reg_x1"), 0)),
             static_cast<int16_t>(keys.GetI(keys.Spelled("region_y1", "Reg_y1"), 0))};
  k.second = {static_cast<int16_t>(keys.GetI(keys.Spelled("region_x2", "Reg_x2"), 0)),
              static_cast<int16_t>(keys.GetI(keys.Spelled("region_y2", "Reg_y2"), 0))};
  k.x = keys.GetI(keys.Spelled("pos_x", "Pos_x"), 0);
  k.y = keys.GetI(keys.Spelled("pos_y", "Pos_y"), 0);
  k.minimum = keys.GetI("mix", 0);
  k.maximum = keys.GetI("max", 0);
  k.progress = keys.GetI("progress", 0);
  // A missing passed alpha gives 255; every other key defaults to 0 or an empty text.
  k.passedAlpha = keys.GetI("passed_alpha", 255);
  k.vertical = keys.GetI("vertical", 0);
  k.flip = keys.GetI("flip", 0);
  return k;
}

GCAnimator* GStProgressBarAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  // The control argument is unused, so a look made here is tied to no control.
  return object ? Make(globals, ReadKeys(GCfgControlKeys(object))) : nullptr;
}

GCAnimator* GStProgressBarAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* /*control*/) {
  return node ? Make(globals, ReadKeys(GXmlControlKeys(node))) : nullptr;
}
