/*
 * Holds a cell's record, its state and one countdown timer, and mirrors each change to its
 * optional twin, which it owns and deletes. With a twin, Init hands the record to the twin;
 * without one, Init seeds the first flash countdown from the shared random state. Update advances
 * the countdown from the tick clock, puts out a bonus fire when it reaches zero, and on a shown
 * target cell with a twin steps the glow and starts a new countdown. The twin reports the end of
 * each animation through OnAnimationFinished, which moves Appearing to Shown and Disappearing to
 * Idle.
 */
#include "game/GCell.h"

#include <algorithm>
#include <cstdint>

#include "game/GBoardTwins.h"
#include "game/GRandomState.h"
#include "platform/Platform.h"

GCell::~GCell() { delete twin_; }

int GCell::Init(const GCellRecord& record, GParticleDepot* depot, uint32_t* randomState, GCellTwin* twin,
                GVisualSpace* space) {
  record_ = record;
  random_ = randomState;
  twin_ = twin;
  if (twin_) return twin_->Init(record_, depot, this, space);
  if (random_) {
    // Spread the first flashes so the targets do not blink together.
    GRandomStep(*random_);
    // Bits 16..30 of the stepped state give 0..32767, and % 3001 turns that into a first delay of
    // 0..3000 ms.
    countdown_ = static_cast<int32_t>(((*random_ >> 16) & 0x7FFF) % 3001);
    lastTick_ = platform::TickCountMs();
  }
  return 1;
}

void GCell::SetColour(int32_t colour) {
  record_.colour = colour;
  if (twin_) twin_->Refresh();
}

void GCell::MakeEmpty() {
  record_.kind = kCellEmpty;
  record_.baseKind = kCellEmpty;
  if (twin_) {
    twin_->SetVisualState(1);
    twin_->Refresh();
  }
}

void GCell::StartFire(int32_t ms) {
  record_.kind = kCellBonus;
  countdown_ = ms;
  lastTick_ = platform::TickCountMs();
  if (twin_) twin_->Refresh();
}

void GCell::SetOccupied(int32_t flag) {
  occupied_ = flag;
  // Only target cells show occupancy: glow 4 when occupied, 3 when empty.
  if (record_.kind == kCellTarget && twin_) twin_->SetGlow(flag ? 4 : 3);
}

void GCell::Activate() {
  record_.kind = record_.baseKind;
  SetState(kCellAppearing);
  if (record_.baseKind == kCellBonus) {
    // kActivatedFireMs is 6000000 ms, that is 100 minutes.
    StartFire(kActivatedFireMs);
  } else if (twin_) {
    twin_->Refresh();
  }
}

void GCell::SetState(int32_t state) {
  state_ = state;
  if (!twin_) return;
  switch (state) {
    case kCellIdle: twin_->SetVisualState(3); break;
    case kCellAppearing: twin_->Appear(); break;
    case kCellDisappearing: twin_->Disappear(); break;
    case kCellShown:
      twin_->SetVisualState(2);
      // The occupancy is set again so that a target's glow matches once it is shown.
      SetOccupied(occupied_);
      break;
    case kCellGone: twin_->SetVisualState(7); break;
    default: break;
  }
}

void GCell::TimerStep(uint32_t now) {
  // Unsigned subtraction survives the tick counter wrapping: lastTick 0xFFFFFFF0 and now 0x10 give
  // an elapsed time of 32.
  uint32_t elapsed = now - lastTick_;
  lastTick_ = now;
  // A fire lit with a life below 0 is out at the first step, whatever its life.
  if (countdown_ < 0) countdown_ = 0;
  // A long gap (a pause, a dragged window) is not counted.
  if (elapsed < 1000) countdown_ -= static_cast<int32_t>(elapsed);
  if (countdown_ < 0) countdown_ = 0;
}

void GCell::Update() {
  if (twin_) twin_->Update();
  uint32_t now = platform::TickCountMs();
  TimerStep(now);
  if (record_.kind == kCellBonus && countdown_ == 0) {
    MakeEmpty();
    return;
  }
  if (record_.kind != kCellTarget || state_ != kCellShown || !random_ || !twin_ || countdown_ != 0) return;
  int glow = twin_->GetGlow();
  // Only glow 2, 5, 7 or 9 starts a new period; at any other glow the countdown stays at zero
  // until the twin reaches one of them.
  if (glow != 2 && glow != 5 && glow != 7 && glow != 9) return;
  // The next period is flashDelay plus a random spread taken from GRandomInRange(0,
  // flashDeviation), summed in 64 bits and capped at INT32_MAX; for example, a delay of 2000 and a
  // deviation of 500 give about 2000..2500 ms.
  countdown_ = static_cast<int32_t>(std::min<int64_t>(
      static_cast<int64_t>(GRandomInRange(*random_, 0, record_.flashDeviation)) + record_.flashDelay, INT32_MAX));
  lastTick_ = now;
  // An empty cell goes to glow 3, while an occupied one steps 5 to 6, 7 to 8 and 9 to 4 and stays
  // at 2.
  if (!occupied_) {
    twin_->SetGlow(3);
  } else if (glow == 5) {
    twin_->SetGlow(6);
  } else if (glow == 7) {
    twin_->SetGlow(8);
  } else if (glow == 9) {
    twin_->SetGlow(4);
  }
}

void GCell::OnAnimationFinished() {
  if (state_ == kCellAppearing) {
    SetState(kCellShown);
  } else if (state_ == kCellDisappearing) {
    SetState(kCellIdle);
  }
}

void GCell::GetPosition(int& x, int& y) const {
  if (!twin_) {
    x = -1;
    y = -1;
    return;
  }
  float fx = 0, fy = 0;
  twin_->GetCenter(fx, fy);
  x = static_cast<int>(fx);
  y = static_cast<int>(fy);
}
