#include "game/GVGun.h"

#include <algorithm>
#include <cmath>

#include "engine/OClip.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameResources.h"
#include "game/GVCell.h"
#include "game/GVisualSpace.h"

namespace {

GVCube* VisualOf(GCube* cube) { return cube ? dynamic_cast<GVCube*>(cube->GetTwin()) : nullptr; }

// Queued cubes sit this far from the pointer, each next one 20 further.
constexpr float kQueueX = 47, kQueueY = 46;
constexpr float kShootQueue = 30;
constexpr int kFrontLayer = 224;
constexpr int kOverBoardLayer = 256;
constexpr int kQueueLayer = 192;
constexpr int kShown = 3;

int32_t Fixed(float v) { return static_cast<int32_t>(std::lround(v * 256.0f)); }

// A cube on a cell stands on the cell's top left; the aim point is its centre.
constexpr float kHalfCell = GVisualSpace::kCellSize / 2.0f;

}  // namespace

void GVGun::Setup(GVisualSpace* space, OClip* hintClip, OClip* markerClip, ArrivalHook arrival) {
  space_ = space;
  hint_ = hintClip;
  marker_ = markerClip;
  arrival_ = std::move(arrival);
  if (space_) space_->SetGunVisual(this);
}

int GVGun::Init(std::vector<GCube*>* queue, std::vector<GFlight>* flights) {
  queue_ = queue;
  flights_ = flights;
  // The new cubes stand nowhere yet: the first frame puts them at the pointer,
  // even when the pointer rests where the last board's launcher stood.
  placed_ = 0;
  if (marker_) marker_->visible = 0;
  if (hint_) {
    const int16_t picture = GGameResources::Instance()->Find("LBL_HINT");
    hint_->frame = picture < 0 ? kNoFrame : picture * 256;
    hint_->opacity = 255;
    hint_->visible = 0;
  }
  return 1;
}

GCube* GVGun::Front() const { return queue_ && !queue_->empty() ? queue_->front() : nullptr; }

void GVGun::MoveTo(float x, float y) {
  pointerX_ = static_cast<int>(x);
  pointerY_ = static_cast<int>(y);
  if (state_ == kVGunHint) {
    if (hint_) {
      hint_->x = Fixed(x + 8);
      hint_->y = Fixed(y - 32);
    }
    return;
  }
  Layout();
  if (!flights_) return;
  for (GFlight& f : *flights_) {
    // Each re-aim speeds the returning cube up by one pixel per step.
    f.targetX = x;
    f.targetY = y;
    f.speed += 1;
    const float dx = f.targetX - f.startX, dy = f.targetY - f.startY;
    const float len = std::sqrt(dx * dx + dy * dy);
    f.deltaX = len > 0 ? dx / len * f.speed : 0;
    f.deltaY = len > 0 ? dy / len * f.speed : 0;
  }
}

void GVGun::Layout() {
  if (!queue_ || queue_->empty()) return;
  const float px = static_cast<float>(pointerX_), py = static_cast<float>(pointerY_);
  float a = kQueueX, b = kQueueY;
  if (GVCube* front = VisualOf(queue_->front())) {
    if (!front->IsRotating()) front->UseRotatingClips();
    if (state_ == kVGunShooting) {
      front->SetPos(px + kQueueX, py + kQueueY);
      frontX_ = px;
      frontY_ = py;
      a = b = kShootQueue;
    } else if (overBoard_) {
      front->SetLayer(kOverBoardLayer);
      front->SetPos(frontX_ - kHalfCell, frontY_ - kHalfCell);
    } else {
      front->SetLayer(kFrontLayer);
      front->SetPos(px, py);
    }
  }
  // Two more behind the front cube; the rest wait unseen.
  const size_t shown = std::min<size_t>(queue_->size(), kShown);
  for (size_t i = 1; i < shown; ++i) {
    if (GVCube* v = VisualOf((*queue_)[i])) {
      if (!v->IsRotating()) v->UseRotatingClips();
      v->SetLayer(kQueueLayer);
      v->SetPos(px + a, py + b);
    }
    a += 20;
    b += 20;
  }
  HideUnshown();
}

void GVGun::HideUnshown() {
  // Without the hover the cubes past the two it fades go out of sight with them.
  for (size_t i = hover_ ? kShown : 2; i < queue_->size(); ++i) {
    GVCube* v = VisualOf((*queue_)[i]);
    if (v && v->GetClip()) v->GetClip()->visible = 0;
    if (v && v->GetShadowClip()) v->GetShadowClip()->visible = 0;
  }
}

void GVGun::RebuildClips() {
  if (!queue_) return;
  // New clips in queue order, so the drawing order follows the queue.
  for (GCube* c : *queue_)
    if (GVCube* v = VisualOf(c)) v->UsePlainClips();
  for (GCube* c : *queue_)
    if (GVCube* v = VisualOf(c)) v->UseRotatingClips();
  Layout();
  for (size_t i = 0; i < queue_->size(); ++i)
    if (GVCube* v = VisualOf((*queue_)[i])) v->SetVisualState(i == 0 && state_ != kVGunShooting ? 10 : 11);
  // A waiting cube shows its picture; only the first three are in sight.
  HideUnshown();
}

void GVGun::SetHover(int flag) {
  if (state_ == kVGunHoverOffQuiet && flag) return;
  if ((flag != 0) == (hover_ != 0)) return;
  hover_ = flag ? 1 : 0;
  if (!queue_) return;
  for (size_t i = 0; i < queue_->size() && i < 2; ++i)
    (*queue_)[i]->SetState(flag ? kCubeAppearing : kCubeDisappearing);
  if (flag && queue_->size() > 2)
    if (GVCube* v = VisualOf((*queue_)[2])) v->SetVisualState(11);
  HideUnshown();
}

void GVGun::SetState(int state) {
  // The shot has ended: the launcher goes where the pointer went meanwhile.
  if (state_ == kVGunShooting && state != kVGunShooting) FollowAfterShot();
  switch (state) {
    case kVGunReady:
      if (state_ == kVGunHint) {
        if (hint_) hint_->visible = 0;
        int mx = pointerX_, my = pointerY_;
        if (space_) space_->GetMousePos(mx, my);
        state_ = kVGunReady;
        SetHover(1);
        MoveTo(static_cast<float>(mx), static_cast<float>(my));
      } else if (overBoard_ && marker_ && hover_) {
        // With the hover off (a level won or lost) the front cube fades away
        // and takes no shot: its marker stays hidden.
        frontX_ = aimX_;
        frontY_ = aimY_;
        marker_->x = Fixed(aimX_);
        marker_->y = Fixed(aimY_);
        marker_->visible = 1;
      }
      state_ = kVGunReady;
      break;
    case kVGunShooting:
      if (marker_) marker_->visible = 0;
      state_ = state;
      break;
    case kVGunHoverOn:
      SetHover(1);
      state_ = state;
      break;
    case kVGunHoverOff:
    case kVGunHoverOffQuiet:
      SetHover(0);
      if (marker_) marker_->visible = 0;
      // Nothing is aimed at any more: the cell under the pointer loses its
      // hover look now, not at the pointer's next move, which a dialog over
      // the board may take.
      if (space_) space_->Hover(nullptr);
      state_ = state;
      break;
    case kVGunOverCell: {
      overBoard_ = 1;
      frontX_ = aimX_;
      frontY_ = aimY_;
      if (GVCube* v = VisualOf(Front())) {
        v->SetLayer(kOverBoardLayer);
        v->SetPos(frontX_ - kHalfCell, frontY_ - kHalfCell);
        v->SetShadowOffset(-4, 4);
      }
      if (state_ != kVGunShooting) SetState(kVGunReady);
      state_ = state;
      break;
    }
    case kVGunBackAtPointer: {
      overBoard_ = 0;
      GCube* front = Front();
      if (GVCube* v = VisualOf(front)) {
        v->SetLayer(kFrontLayer);
        v->SetPos(frontX_, frontY_);
        const int d = front->GetKind() == kCubeSpherical ? 6 : 10;
        v->SetShadowOffset(-d, d);
      }
      SetState(kVGunReady);
      state_ = state;
      break;
    }
    case kVGunHint:
      if (hint_) {
        hint_->x = Fixed(static_cast<float>(pointerX_ + 8));
        hint_->y = Fixed(static_cast<float>(pointerY_ - 32));
        hint_->visible = 1;
      }
      SetHover(0);
      state_ = state;
      break;
    case kVGunBackToReady:
      SetState(kVGunReady);
      state_ = state;
      break;
    default: state_ = state; break;
  }
}

int GVGun::HoverCell(GCell* cell) {
  if (!Front()) return 0;
  if (cell)
    if (GCellTwin* twin = cell->GetTwin()) twin->GetCenter(aimX_, aimY_);
  if (state_ == kVGunShooting) {
    // The shot still flies: the launcher keeps shooting and only notes where
    // the pointer went, to follow it there once the shot has ended.
    afterShot_ = cell ? kAfterShotOntoAim : kAfterShotToPointer;
    return 0;
  }
  if (cell)
    OntoAim();
  else
    BackToPointer();
  return 1;
}

void GVGun::OntoAim() {
  if (overBoard_ && frontX_ == aimX_ && frontY_ == aimY_) return;
  SetState(kVGunOverCell);
  if (marker_) {
    marker_->x = Fixed(aimX_);
    marker_->y = Fixed(aimY_);
    marker_->visible = 1;
  }
}

void GVGun::BackToPointer() {
  if (!overBoard_) return;
  frontX_ = static_cast<float>(pointerX_);
  frontY_ = static_cast<float>(pointerY_);
  SetState(kVGunBackAtPointer);
  if (marker_) marker_->visible = 0;
}

void GVGun::FollowAfterShot() {
  const int where = afterShot_;
  afterShot_ = kAfterShotStay;
  if (where == kAfterShotStay || !Front()) return;
  state_ = kVGunReady;  // no longer shooting, so the front cube may move
  if (where == kAfterShotOntoAim)
    OntoAim();
  else
    BackToPointer();
}

void GVGun::Update() {
  // The launcher stands where the mouse is, moved or not since the board came.
  int mx = 0, my = 0;
  if (space_ && space_->GetMousePos(mx, my) && (!placed_ || mx != pointerX_ || my != pointerY_)) {
    MoveTo(static_cast<float>(mx), static_cast<float>(my));
    placed_ = 1;
  }
  if (queue_)
    for (GCube* c : *queue_) c->Update();
  if (!flights_) return;
  for (size_t i = 0; i < flights_->size();) {
    GFlight& f = (*flights_)[i];
    GVCube* v = VisualOf(f.cube);
    bool arrived = !v;
    if (v && v->GetVisualState() == 6) {
      const float rx = f.targetX - f.startX, ry = f.targetY - f.startY;
      float sx = f.deltaX, sy = f.deltaY;
      float s = std::sqrt(sx * sx + sy * sy);
      if (s == 0 || s > f.speed * 1.001f) {
        // First step of a new flight: aim along the way at the flight's speed.
        const float len = std::sqrt(rx * rx + ry * ry);
        sx = len > 0 ? rx / len * f.speed : 0;
        sy = len > 0 ? ry / len * f.speed : 0;
        f.deltaX = sx;
        f.deltaY = sy;
        s = std::sqrt(sx * sx + sy * sy);
      }
      if (s == 0 || (rx * sx + ry * sy) / s <= s) {
        v->SetVisualState(1);  // landed
      } else {
        f.startX += sx;
        f.startY += sy;
        v->SetPos(f.startX, f.startY);
      }
      v->Update();
    }
    if (v && v->GetVisualState() != 6) arrived = true;
    if (!arrived) {
      ++i;
      continue;
    }
    GCube* cube = f.cube;
    flights_->erase(flights_->begin() + static_cast<std::ptrdiff_t>(i));
    if (queue_) queue_->insert(queue_->begin(), cube);
    if (arrival_) arrival_(cube);
    RebuildClips();
  }
}
