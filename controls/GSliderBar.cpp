/*
 * Draws and drives a slider made of a track picture, a thumb picture and, when asked, a second
 * copy of the track. That copy's alpha is opened from the track's start up to the thumb, so it
 * shows the passed part. The animator keeps picture indexes, clip positions and frames scaled by
 * 256, and the track's start and end in pixels. The control keeps the value range, the steps and
 * its own state (1 released, 2 dragging), and converts between a value and a point on the track
 * through PointToValue and ValueToPoint. The mouse and key handlers change the value, move the
 * thumb and ask the animator for looks, which it ignores while it has an owner.
 */
#include "controls/GSliderBar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/CommandStrings.h"
#include "gui/GControlListener.h"
#include "gui/GExtensionsUserControlListener.h"
#include "gui/GGlobalBase.h"

namespace {

OGraphicsResources* StoreOf(GGlobalBase* globals) { return globals ? globals->GetGraphicsResources() : nullptr; }

// A negative index or a missing store gives null, which Init turns into zero sizes.
OBitmap* Picture(GGlobalBase* globals, int index) {
  OGraphicsResources* store = StoreOf(globals);
  return store && index >= 0 ? store->GetBitmap(index) : nullptr;
}

// When lo is above hi, lo wins: Clamp(5, 10, 3) is 10. That is why callers pass max(trackStart_,
// trackEnd_) as the upper bound.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

// ---- GBaseSliderBarAnimator ----

WString GBaseSliderBarAnimator::GetClassId() const { return WString("GBaseSliderBarAnimator"); }

// ---- GStSliderBarAnimator ----

GStSliderBarAnimator::~GStSliderBarAnimator() {
  // Frees the copied track and its slot, but only when Init actually allocated one.
  delete second_;
  OGraphicsResources* store = StoreOf(globals_);
  if (store && store->GetSlotTable() && secondSlot_ >= 0) store->GetSlotTable()->Free(secondSlot_);
}

WString GStSliderBarAnimator::GetClassId() const { return WString("GStSliderBarAnimator"); }

int GStSliderBarAnimator::Init(GGlobalBase* globals, int background, int thumb, int backgroundHover, int thumbHover,
                               int deltaStart, int deltaEnd) {
  globals_ = globals;
  pictures_[0] = static_cast<int16_t>(background);
  pictures_[1] = static_cast<int16_t>(thumb);
  pictures_[2] = static_cast<int16_t>(backgroundHover);
  pictures_[3] = static_cast<int16_t>(thumbHover);
  for (OClip* c : {&background_, &thumb_}) {
    c->kind = kKindMaskedAlpha;
    c->opacity = 255;
  }
  // Clip frames are picture indexes times 256; picture 3 becomes frame 768.
  background_.frame = background * 256;
  thumb_.frame = thumb * 256;
  thumb_.anchor = 1;
  const OBitmap* bg = Picture(globals, background);
  const OBitmap* th = Picture(globals, thumb);
  OGraphicsResources* store = StoreOf(globals);
  // The !second_ test keeps a repeated Init from allocating a second copy.
  if (doubleBackground_ && bg && store && store->GetSlotTable() && !second_) {
    const uint16_t slot = store->GetSlotTable()->AddBitmap(bg->width, bg->height, bg->value, bg->kind, nullptr,
                                                           nullptr, -1);
    OBitmap* copy = slot == kNoSlot ? nullptr : store->GetSlotTable()->GetSlot(slot);
    if (copy) {
      secondSlot_ = slot;
      auto copyPlane = [](OBitmapPlane* to, const OBitmapPlane* from) {
        // Copies only the smaller of the two plane sizes, so neither buffer is overrun.
        if (to && from && to->data && from->data) std::memcpy(to->data, from->data, std::min(to->size, from->size));
      };
      copyPlane(copy->pixelPlane, bg->pixelPlane);
      copyPlane(copy->alphaPlane, bg->alphaPlane);
      second_ = new OClip;
      second_->kind = kKindMaskedAlpha;
      second_->opacity = 255;
      // Slot pictures are numbered after the stored ones, so the frame is offset by the stored
      // count.
      second_->frame = (store->GetStoredCount() + slot) * 256;
      second_->visible = 0;
      const size_t pixels = static_cast<size_t>(bg->width) * static_cast<size_t>(bg->height);
      // The untouched alpha is kept so that RestoreSecondAlpha can undo each fill.
      if (bg->GetAlpha() && bg->alphaPlane->size >= pixels) savedAlpha_.assign(bg->GetAlpha(), bg->GetAlpha() + pixels);
    }
  }
  const int bgW = bg ? bg->width : 0;
  const int bgH = bg ? bg->height : 0;
  const int thW = th ? th->width : 0;
  const int thH = th ? th->height : 0;
  const bool vertical = IsVertical();
  const int bgAlong = vertical ? bgH : bgW;
  const int bgAcross = vertical ? bgW : bgH;
  const int thAlong = vertical ? thH : thW;
  const int thAcross = vertical ? thW : thH;
  backgroundLength_ = static_cast<int16_t>(bgAlong);
  halfThickness_ = static_cast<int16_t>(bgAcross / 2);
  // Half the thumb's overhang across the track: a track 10 thick and a thumb 20 thick give 10 - 5
  // = 5.
  centring_ = static_cast<int16_t>(thAcross > bgAcross ? thAcross / 2 - bgAcross / 2 : 0);
  // Only when both deltas are negative do they default to half the thumb's length; a thumb 16 long
  // gives 8 at each end.
  if (deltaStart < 0 && deltaEnd < 0) deltaStart = deltaEnd = thAlong / 2;
  deltaStart_ = static_cast<int16_t>(deltaStart);
  deltaEnd_ = static_cast<int16_t>(deltaEnd);
  // The hit rectangle spans the thicker of track and thumb across the bar.
  const int across = std::max(bgAcross, thAcross);
  if (vertical) {
    rect_.Set(0, 0, across, bgAlong);
  } else {
    rect_.Set(0, 0, bgAlong, across);
  }
  // State 0 hides every clip; SetPos then places the track and the clips.
  SetState(0);
  SetPos(pos_.x, pos_.y);
  return 1;
}

void GStSliderBarAnimator::MoveThumbClip() {
  thumb_.x = thumbPoint_.x * 256;
  thumb_.y = thumbPoint_.y * 256;
}

// Only the coordinate along the track follows the request, clamped to the track. The other
// coordinate is fixed at half the track's thickness from its edge.
void GStSliderBarAnimator::MoveThumbTo(int x, int y, int flag) {
  if (IsVertical()) {
    thumbPoint_.y = static_cast<int16_t>(Clamp(y, trackStart_, std::max(trackStart_, trackEnd_)));
    thumbPoint_.x = static_cast<int16_t>(halfThickness_ + pos_.x);
  } else {
    thumbPoint_.x = static_cast<int16_t>(Clamp(x, trackStart_, std::max(trackStart_, trackEnd_)));
    thumbPoint_.y = static_cast<int16_t>(halfThickness_ + pos_.y);
  }
  SetState(flag ? kSliderThumbMovedHeld : kSliderThumbMoved);
}

// The track runs from pos plus deltaStart_ to pos plus length minus deltaEnd_. For example, x 100,
// delta 8 and length 200 give 108..292.
void GStSliderBarAnimator::SetPos(int x, int y) {
  // The thumb moves with the track, keeping its place along it (placing it at
  // the track start from before the move would leave it behind).
  const int16_t oldStart = trackStart_;
  if (IsVertical()) {
    trackStart_ = static_cast<int16_t>(y + deltaStart_);
    trackEnd_ = static_cast<int16_t>(y + backgroundLength_ - deltaEnd_);
    thumb_.y += (trackStart_ - oldStart) * 256;
    thumb_.x = (halfThickness_ + x) * 256;
    // A negative thumb coordinate is not shifted.
    if (thumbPoint_.y >= 0) thumbPoint_.y = static_cast<int16_t>(thumbPoint_.y + trackStart_ - oldStart);
  } else {
    trackStart_ = static_cast<int16_t>(x + deltaStart_);
    trackEnd_ = static_cast<int16_t>(x + backgroundLength_ - deltaEnd_);
    thumb_.x += (trackStart_ - oldStart) * 256;
    thumb_.y = (halfThickness_ + y) * 256;
    if (thumbPoint_.x >= 0) thumbPoint_.x = static_cast<int16_t>(thumbPoint_.x + trackStart_ - oldStart);
  }
  for (OClip* c : {&background_, second_}) {
    if (!c) continue;
    c->x = x * 256;
    c->y = y * 256;
  }
  GCAnimator::SetPos(x, y);
  // A thumb thicker than the background reaches past it on both sides; the
  // hit rectangle reaches as far.
  if (IsVertical()) {
    // This moves the rectangle back by the overhang, so it starts where a thicker thumb starts.
    rect_.Offset(-centring_, 0);
  } else {
    rect_.Offset(0, -centring_);
  }
}

void GStSliderBarAnimator::SetCenterPos(int x, int y) {
  // The rectangle is inclusive: left 0 and right 99 give a width of 100, so the bar starts 50
  // before x.
  SetPos(x - (rect_.right - rect_.left + 1) / 2, y - (rect_.bottom - rect_.top + 1) / 2);
  GCAnimator::SetCenterPos(x, y);
}

void GStSliderBarAnimator::SetAlpha(int alpha) {
  // The copied track keeps its own opacity.
  background_.opacity = static_cast<uint8_t>(alpha);
  thumb_.opacity = static_cast<uint8_t>(alpha);
}

void GStSliderBarAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  // The background goes in first and the thumb last; RemoveClips takes them out in reverse.
  engine->AddClip(&background_);
  if (second_) engine->AddClip(second_);
  engine->AddClip(&thumb_);
}

void GStSliderBarAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  engine->RemoveClip(&thumb_);
  if (second_) engine->RemoveClip(second_);
  engine->RemoveClip(&background_);
}

void GStSliderBarAnimator::ResetSecond() {
  if (!second_) return;
  second_->visible = 0;
  RestoreSecondAlpha();
}

void GStSliderBarAnimator::RestoreSecondAlpha() {
  secondActive_ = 0;
  OGraphicsResources* store = StoreOf(globals_);
  OBitmap* copy = store && store->GetSlotTable() ? store->GetSlotTable()->GetSlot(secondSlot_) : nullptr;
  // The saved alpha is copied back only when the slot's plane can hold all of it.
  if (copy && copy->GetAlpha() && !savedAlpha_.empty() && copy->alphaPlane->size >= savedAlpha_.size())
    std::memcpy(copy->GetAlpha(), savedAlpha_.data(), savedAlpha_.size());
}

void GStSliderBarAnimator::FillSecond() {
  // Skipped while the thumb is unplaced (either coordinate negative) or when there is no copy.
  if (!second_ || thumbPoint_.x < 0 || thumbPoint_.y < 0) return;
  // Refilled where it stands: a thumb dragged over the shown track keeps it shown.
  RestoreSecondAlpha();
  OGraphicsResources* store = StoreOf(globals_);
  OBitmap* copy = store && store->GetSlotTable() ? store->GetSlotTable()->GetSlot(secondSlot_) : nullptr;
  if (!copy || !copy->GetAlpha() || savedAlpha_.empty()) return;
  uint8_t* alpha = copy->GetAlpha();
  const int w = copy->width;
  const int h = copy->height;
  if (IsVertical()) {
    // Rows are contiguous, so one memset opens the first rows * w bytes.
    const int rows = Clamp(thumbPoint_.y - pos_.y, 0, h);
    std::memset(alpha, 255, static_cast<size_t>(rows) * static_cast<size_t>(w));
  } else {
    // This opens the columns from the bar's start to the thumb in each row: with pos.x 100, thumb
    // x 160 and width 200, that is 60 columns.
    const int columns = Clamp(thumbPoint_.x - pos_.x, 0, w);
    for (int row = 0; row < h; ++row) std::memset(alpha + static_cast<ptrdiff_t>(row) * w, 255, static_cast<size_t>(columns));
  }
  secondActive_ = 1;
  // The picture changed under the same frame: make the engine draw it again.
  background_.lastFrame = -256;
  second_->lastFrame = -256;
}

void GStSliderBarAnimator::SetState(int16_t state) {
  // While an owner holds the look, every state request is dropped.
  if (GetOwner()) return;
  state_ = state;
  switch (state) {
    case 0:
    case 2:
      background_.visible = 0;
      thumb_.visible = 0;
      ResetSecond();
      break;
    case kSliderShown:
      background_.visible = 1;
      thumb_.visible = 1;
      ResetSecond();
      break;
    case kSliderHovered:
      // Hover pictures are used only when they exist; a missing one keeps the current frame.
      if (pictures_[2] >= 0) background_.frame = pictures_[2] * 256;
      if (pictures_[3] >= 0) thumb_.frame = pictures_[3] * 256;
      if (second_) {
        FillSecond();
        second_->visible = 1;
      }
      break;
    case kSliderLeft:
      // The normal pictures come back and the fill is cleared.
      background_.frame = pictures_[0] * 256;
      thumb_.frame = pictures_[1] * 256;
      ResetSecond();
      break;
    case kSliderDisabled:
      background_.opacity = 128;
      thumb_.opacity = 128;
      ResetSecond();
      break;
    case kSliderEnabled:
      background_.opacity = 255;
      thumb_.opacity = 255;
      ResetSecond();
      break;
    case kSliderThumbMovedHeld:
    case kSliderThumbMoved:
      // The fill is redone before the clip moves, so the shown part follows the thumb.
      FillSecond();
      MoveThumbClip();
      break;
    default:
      break;
  }
}

GStSliderBarAnimator* GStSliderBarAnimator::Make(GGlobalBase* globals, const WString& ids, int orientation,
                                                 int deltaMin, int deltaMax, int doubleBackground, int x, int y,
                                                 const ORect& region) {
  auto* a = new GStSliderBarAnimator;
  int pictures[4] = {-1, -1, -1, -1};
  const std::string id = ids.GetChars();
  TokenList tokens;
  tokens.Split(id.c_str());
  OGraphicsResources* store = StoreOf(globals);
  // The "ID" tokens name, in order: track, thumb, track hover and thumb hover. Missing or empty
  // tokens stay -1.
  for (int i = 0; i < 4 && i < tokens.GetCount(); ++i) {
    const char* name = tokens.GetToken(i, id.c_str());
    if (store && name && *name) pictures[i] = store->FindBitmap(name, 0, -1);
  }
  a->SetName(ids);
  // Orientation and the double track are set before Init, because Init reads both.
  a->SetOrientation(static_cast<int16_t>(orientation));
  a->SetDoubleBackground(static_cast<int16_t>(doubleBackground));
  a->Init(globals, pictures[0], pictures[1], pictures[2], pictures[3], deltaMin, deltaMax);
  a->SetPos(x, y);
  // A region replaces the computed rectangle only when HasRegion accepts it.
  if (HasRegion(region)) a->SetRect(region);
  return a;
}

GCAnimator* GStSliderBarAnimator::Create(CfgNode* node, GGlobalBase* globals, GBaseControl*) {
  if (!node) return nullptr;
  const ORect region(node->GetI("region_x1", 0), node->GetI("region_y1", 0), node->GetI("region_x2", 0),
                     node->GetI("region_y2", 0));
  // Delta keys default to -1, so a node without them gets half-thumb margins.
  return Make(globals, WString(node->Get("ID", "")), node->GetI("Orientation", 0), node->GetI("delta_min", -1),
              node->GetI("delta_max", -1), node->GetI("DoubleBackground", 0), node->GetI("pos_x", 0),
              node->GetI("pos_y", 0), region);
}

GCAnimator* GStSliderBarAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl*) {
  if (!node) return nullptr;
  // The same keys as the cfg form, but with "Pos_x" and "Pos_y" spelled in capitals.
  return Make(globals, node->GetS("ID", ""), node->GetI("Orientation", 0), node->GetI("delta_min", -1),
              node->GetI("delta_max", -1), node->GetI("DoubleBackground", 0), node->GetI("Pos_x", 0),
              node->GetI("Pos_y", 0), ReadXmlRegion(node));
}

int GStSliderBarAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  node->SetS("ID", name_);
  node->SetI("Orientation", orientation_);
  // These are the computed deltas, so a bar loaded with defaults saves the half-thumb values.
  node->SetI("delta_min", deltaStart_);
  node->SetI("delta_max", deltaEnd_);
  node->SetI("DoubleBackground", doubleBackground_);
  WriteXmlPlacement(node, pos_, rect_);
  return 1;
}

// ---- GSliderBar ----

GSliderBar::GSliderBar() {
  acceptsInput_ = 1;
  // State 0 is neither released nor dragging, so the first SetState(1) is not skipped as a repeat.
  state_ = 0;
}

WString GSliderBar::GetClassId() const { return WString("GSliderBar"); }

// This is null when the animator is of another kind; every caller checks for that.
GBaseSliderBarAnimator* GSliderBar::Slider() const { return dynamic_cast<GBaseSliderBarAnimator*>(animator_); }

void GSliderBar::ReadKeys(const GControlKeys& keys) {
  ReadNameKeys(this, keys, true);
  // SetRange re-clamps and moves the current position, so the range is read before anything relies
  // on it.
  SetRange(keys.GetI("Min", 0), keys.GetI("Max", 100));
  SetSteps(keys.GetI("Step", 1), keys.GetI("BigStep", 10));
  SetTrackBarStyle(keys.GetI("TrackBarStyle", 0));
  SetFixedPosition(keys.GetI("FixedPosition", 0));
}

GBaseControl* GSliderBar::CreateFromCfg(CfgNode* node, GGlobalBase*) {
  // A null node gives no control at all.
  if (!node) return nullptr;
  auto* s = new GSliderBar;
  s->ReadKeys(GCfgControlKeys(node));
  return s;
}

GBaseControl* GSliderBar::CreateFromXml(OBaseDataset* node, GGlobalBase*) {
  if (!node) return nullptr;
  auto* s = new GSliderBar;
  s->ReadKeys(GXmlControlKeys(node));
  return s;
}

void GSliderBar::Update() {
  if (animator_) animator_->Refresh();
}

void GSliderBar::SetNormal() {
  SetState(1);
  if (!visible_) SetVisible(1);
  // A bar is enabled only while its range is non-empty and disabled while maximum <= minimum.
  if (!enabled_ && minimum_ < maximum_) SetEnabled(1);
  if (enabled_ && maximum_ <= minimum_) SetEnabled(0);
  if (active_) SetActive(0);
}

void GSliderBar::SetActive(int flag) {
  if (flag == active_) return;
  active_ = flag;
  if (flag) {
    SetAnimatorState(kSliderHovered);
  } else {
    // Leaving the active state also ends a drag.
    if (state_ == 2) SetState(1);
    SetAnimatorState(kSliderLeft);
  }
}

void GSliderBar::SetVisible(int flag) {
  visible_ = flag;
  SetAnimatorState(flag ? kSliderShown : kSliderHidden);
}

void GSliderBar::SetEnabled(int flag) {
  if (flag == enabled_) return;
  enabled_ = flag;
  SetAnimatorState(flag ? kSliderEnabled : kSliderDisabled);
}

void GSliderBar::SetState(int16_t state) {
  if (state == state_) return;
  // A change is refused while the look has an owner, so state_ stays in step with what is shown.
  if (animator_ && animator_->GetOwner()) return;
  GBaseSliderBarAnimator* slider = Slider();
  // On release from a drag, a fixed-position bar snaps its thumb to the point of its current
  // value. PointToValue then re-reads the value from that point.
  if (fixedPosition_ && state == 1 && state_ == 2 && slider) {
    const GSliderPoint p = ValueToPoint(position_);
    PointToValue(p.x, p.y);
    slider->MoveThumbTo(p.x, p.y, 1);
  }
  state_ = state;
  if (state == 1) SetAnimatorState(kSliderReleased);
  if (state == 2) SetAnimatorState(kSliderDragging);
}

int GSliderBar::IsAppearDone() {
  // Both checks rely on the animator's frame count; a GStSliderBarAnimator reports 0.
  return animator_ && animator_->GetState() == kSliderShown && animator_->GetFramesLeft() == 0 ? 1 : 0;
}

int GSliderBar::IsDisappearDone() {
  return animator_ && animator_->GetState() == kSliderHidden && animator_->GetFramesLeft() == 0 ? 1 : 0;
}

void GSliderBar::SetValue(int v) {
  const int16_t before = position_;
  // Values are pinned to the range, and the minimum is tested first: with min 10 and max 5, a
  // value of 7 becomes 10.
  if (v <= minimum_) {
    v = minimum_;
  } else if (v >= maximum_) {
    v = maximum_;
  }
  position_ = static_cast<int16_t>(v);
  // The listener is told only when the stored value actually changes.
  if (position_ != before && ownerListener_) ownerListener_->OnControlEvent2(this);
}

void GSliderBar::SetPosition(int v) {
  SetValue(v);
  if (GBaseSliderBarAnimator* slider = Slider()) slider->MoveThumb(ValueToPoint(position_), 0);
}

// Re-applies the position so that it falls inside the new range and the thumb follows.
void GSliderBar::SetRange(int minimum, int maximum) {
  minimum_ = static_cast<int16_t>(minimum);
  maximum_ = static_cast<int16_t>(maximum);
  SetPosition(position_);
}

void GSliderBar::SetSteps(int step, int bigStep) {
  step_ = static_cast<int16_t>(step);
  bigStep_ = static_cast<int16_t>(bigStep);
}

int16_t GSliderBar::PointToValue(int x, int y) {
  GBaseSliderBarAnimator* slider = Slider();
  if (!slider) return position_;
  const int lo = slider->GetTrackStart();
  const int hi = slider->GetTrackEnd();
  // An empty track or an empty range leaves the value as it is.
  if (lo == hi || minimum_ == maximum_) return position_;
  const int c = slider->IsVertical() ? y : x;
  if (c >= hi) {
    SetValue(maximum_);
  } else if (c <= lo) {
    SetValue(minimum_);
  } else {
    // Values count from the minimum: the track's start is the minimum.
    const int unit = (hi - lo) * 100 / (maximum_ - minimum_);
    const int offset = (c - lo) * 100;
    if (unit == 0) {
      // More values than hundredths of a pixel: scale directly.
      SetValue(minimum_ + (c - lo) * (maximum_ - minimum_) / (hi - lo));
    } else {
      SetValue(minimum_ + offset / unit + (offset % unit > unit / 2 ? 1 : 0));
    }
  }
  return position_;
}

// This maps a value to a point with a 12-bit fixed-point scale; both ends map exactly. With a
// 200-pixel track and range 50, scaled is 16384, and value 13 gives 16384 * 13 >> 12 = 52, so the
// point is lo + 52.
GSliderPoint GSliderBar::ValueToPoint(int value) {
  GSliderPoint p;
  GBaseSliderBarAnimator* slider = Slider();
  if (!slider) return p;
  const int lo = slider->GetTrackStart();
  const int hi = slider->GetTrackEnd();
  const GAnimatorPos pos = slider->GetPos();
  const bool vertical = slider->IsVertical();
  int t = lo;
  if (value == minimum_) {
    t = lo;
  } else if (value == maximum_) {
    t = hi;
  } else if (maximum_ != minimum_) {
    const int64_t scaled = static_cast<int64_t>(hi - lo) * 4096 / (maximum_ - minimum_);
    t = static_cast<int>(
        Clamp(static_cast<int>(((scaled * (value - minimum_)) >> 12) + lo), std::min(lo, hi), std::max(lo, hi)));
  }
  if (vertical) {
    p.x = pos.x;
    p.y = static_cast<int16_t>(t);
  } else {
    p.x = static_cast<int16_t>(t);
    p.y = pos.y;
  }
  return p;
}

int GSliderBar::OnKeyDown(int key) {
  // A disabled bar leaves every key unhandled.
  if (!enabled_) return 0;
  switch (TranslateKeyCode(static_cast<uint32_t>(key))) {
    // Translated codes 4 and 2 step down and 5 and 7 step up; 8 and 3 take a big step down and up.
    case 4:
    case 2:
      SetPosition(position_ - step_);
      return 1;
    case 5:
    case 7:
      SetPosition(position_ + step_);
      return 1;
    case 8:
      SetPosition(position_ - bigStep_);
      return 1;
    case 3:
      SetPosition(position_ + bigStep_);
      return 1;
    default:
      return 0;
  }
}

int GSliderBar::OnLButtonDown(int x, int y) {
  GBaseSliderBarAnimator* slider = Slider();
  // Only a press inside the bar's rectangle starts a drag and jumps the value and the thumb there.
  if (!slider || !enabled_ || !visible_ || !slider->IsInRect(x, y)) return 0;
  if (state_ == 1) SetState(2);
  PointToValue(x, y);
  slider->MoveThumbTo(x, y, 1);
  return 1;
}

int GSliderBar::OnMouseMove(int x, int y) {
  GBaseSliderBarAnimator* slider = Slider();
  if (!slider || !enabled_ || !visible_) return 0;
  if (state_ == 2) {
    // While dragging, the value follows the pointer even outside the rectangle. The thumb follows
    // the raw pointer unless trackBarStyle_ snaps it to the value's point.
    PointToValue(x, y);
    GSliderPoint p;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    if (trackBarStyle_) p = ValueToPoint(position_);
    slider->MoveThumb(p, 1);
    return 1;
  }
  if (!slider->IsInRect(x, y)) {
    if (hover_) {
      hover_ = 0;
      // An active bar keeps its hover look when the pointer leaves.
      if (!active_) SetAnimatorState(kSliderLeft);
    }
  } else if (!hover_) {
    hover_ = 1;
    SetAnimatorState(kSliderHovered);
  }
  return 1;
}

int GSliderBar::OnLButtonUp(int x, int y) {
  GBaseSliderBarAnimator* slider = Slider();
  if (!slider || !enabled_ || !visible_) return 0;
  // Every listener hears the release, even when no drag was in progress.
  for (int16_t i = 0; i < GetListenerCount(); ++i) GetListener(i)->OnRelease(this);
  if (state_ == 2) {
    SetState(1);
    return 1;
  }
  return slider->IsInRect(x, y);
}

int GSliderBar::Save(OBaseDataset* node) {
  // Base fields come first; a failed base save writes none of the bar's keys.
  if (!GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("Group", group_);
  node->SetI("Min", minimum_);
  node->SetI("Max", maximum_);
  node->SetI("Step", step_);
  node->SetI("BigStep", bigStep_);
  node->SetI("TrackBarStyle", trackBarStyle_);
  node->SetI("FixedPosition", fixedPosition_);
  return 1;
}
