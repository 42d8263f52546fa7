/*
 * Holds a cube's descriptor and state, owns and deletes its optional twin, and maps each state to
 * a numbered visual state on that twin. Moves, repaints and burns set a state, and the twin's
 * end-of-animation callback advances it: Appearing goes to Idle, Moving to Stopped, Repainting to
 * Idle as a Generic cube of the pending colour, and Burning or Disappearing to Gone. MoveTo and
 * TakeArrival share the moving and arrived flags, so each arrival is reported once.
 */
#include "game/GCube.h"

#include "game/GBoardTwins.h"
#include "game/GCell.h"

GCube::~GCube() { delete twin_; }

int GCube::Init(const GCubeDescriptor& descriptor, GParticleDepot* depot, GCubeTwin* twin, GVisualSpace* space) {
  descriptor_ = descriptor;
  twin_ = twin;
  if (twin_) return twin_->Init(descriptor_, depot, space, this);
  return 1;
}

void GCube::SetState(int32_t state) {
  state_ = state;
  if (!twin_) return;
  switch (state) {
    case kCubeAppearing: twin_->SetVisualState(0); break;
    case kCubeIdle: twin_->SetVisualState(2); break;
    case kCubeMoving: twin_->SetVisualState(5); break;
    // A spherical cube still flagged as moving shows visual state 12 instead of 2.
    case kCubeStopped: twin_->SetVisualState(descriptor_.kind == kCubeSpherical && moving_ ? 12 : 2); break;
    case kCubeRepainting: twin_->SetVisualState(14); break;
    case kCubeDisappearing: twin_->SetVisualState(1); break;
    case kCubeBurnt: twin_->SetVisualState(8); break;
    case kCubeGone: twin_->SetVisualState(11); break;
    default: break;  // Burning: the burn effect is started by Burn
  }
}

void GCube::Update() {
  if (twin_) twin_->Update();
}

void GCube::OnAnimationFinished() {
  switch (state_) {
    case kCubeAppearing: SetState(kCubeIdle); break;
    case kCubeMoving: SetState(kCubeStopped); break;
    case kCubeRepainting:
      // Whatever it was, a repainted cube ends as a plain cube of its new colour.
      descriptor_.kind = kCubeGeneric;
      descriptor_.colour = static_cast<uint8_t>(pendingColour_);
      if (twin_) twin_->Rebuild();
      SetState(kCubeIdle);
      break;
    case kCubeBurning:
    case kCubeDisappearing: SetState(kCubeGone); break;
    default: break;
  }
}

void GCube::MoveTo(GCell* cell) {
  moving_ = 1;
  arrived_ = 0;
  SetState(kCubeMoving);
  // With no cell, the twin is told to move toward a null twin.
  if (twin_) twin_->MoveTo(cell ? cell->GetTwin() : nullptr);
}

void GCube::Repaint(int32_t colour) {
  pendingColour_ = colour;
  SetState(kCubeRepainting);
}

void GCube::Burn() {
  SetState(kCubeBurning);
  if (twin_) twin_->StartBurn();
}

void GCube::SetKind(int32_t kind) {
  descriptor_.kind = kind;
  if (twin_) twin_->Rebuild();
}

void GCube::SetColour(int32_t colour) {
  descriptor_.colour = static_cast<uint8_t>(colour);
  if (twin_) twin_->Rebuild();
}

// Kind, position and colour are replaced together, so the twin is rebuilt once and not once for
// each field.
void GCube::SetDescriptor(const GCubeDescriptor& descriptor) {
  descriptor_.kind = descriptor.kind;
  descriptor_.column = descriptor.column;
  descriptor_.row = descriptor.row;
  descriptor_.colour = descriptor.colour;
  if (twin_) twin_->Rebuild();
}

int GCube::TakeArrival(int32_t flag) {
  // With moving 1 and flag 1 the result is 1 and moving is cleared, so a second call returns 0.
  int reported = moving_ && flag ? 1 : 0;
  arrived_ = flag;
  moving_ = 0;
  return reported;
}
