/*
 * Manages the launcher's front-first queue of cubes and the list of cubes flying back, owning
 * every cube in both along with the visual. Init hands the visual the addresses of both
 * containers, so the visual reads them as they change. SetState drives the transitions: recharge
 * adds a cube at the back, swap exchanges the front two, and most paths end by giving the visual a
 * state number. TakeCube removes the front cube for a shot, ReturnCube puts one back in front, and
 * AddFlyingCube records a return flight. Init must run first, because owner_, generator_ and
 * visual_ start null and MakeCube dereferences owner_.
 */
#include "game/GGun.h"

#include "game/GBoardTwins.h"
#include "game/GCube.h"
#include "game/GCubeGenerator.h"
#include "game/GGrid.h"
#include "game/GObjectFactory.h"

GGun::~GGun() {
  for (GCube* cube : queue_) delete cube;
  for (GFlight& flight : flights_) delete flight.cube;
  delete visual_;
}

// Returns nullptr when the owner has no grid or factory; otherwise the generator fills a
// descriptor from the target count and the grid's colours.
GCube* GGun::MakeCube(int32_t targetCount) {
  GGrid* grid = owner_->GetGrid();
  GObjectFactory* factory = owner_->GetFactory();
  if (!grid || !factory) return nullptr;
  GCubeDescriptor descriptor;
  generator_->GenerateCube(descriptor, targetCount, grid->CubeColours(), grid->TargetColours());
  return factory->CreateCube(descriptor);
}

void GGun::SetQueuedOffset(GCube* cube) {
  if (!cube || !cube->GetTwin()) return;
  // Spherical cubes sit closer to their shadow (-6,6) than other cubes (-10,10); LiftFront gives
  // the front cube (-4,4).
  if (cube->GetKind() == kCubeSpherical) {
    cube->GetTwin()->SetShadowOffset(-6, 6);
  } else {
    cube->GetTwin()->SetShadowOffset(-10, 10);
  }
}

void GGun::LiftFront() {
  if (visual_ && visual_->LiftsFront() && !queue_.empty() && queue_[0]->GetTwin())
    queue_[0]->GetTwin()->SetShadowOffset(-4, 4);
}

int GGun::Init(GGunOwner* owner, GCubeGenerator* generator, GGunVisual* visual) {
  if (!owner || !generator || !visual) return 0;
  owner_ = owner;
  generator_ = generator;
  // Deleting only when the pointer differs keeps a visual passed in again from being freed.
  if (visual_ != visual) delete visual_;
  visual_ = visual;
  for (GCube* cube : queue_) delete cube;
  queue_.clear();
  // A MakeCube failure is skipped, so the queue may start with fewer than two cubes.
  for (int i = 0; i < 2; ++i) {
    GCube* cube = MakeCube(kStartTargetCount);
    if (!cube) continue;
    cube->SetState(kCubeGone);
    SetQueuedOffset(cube);
    queue_.push_back(cube);
  }
  return visual_->Init(&queue_, &flights_);
}

// With no colours left, the visual gets state 9, the same as the disabled state; otherwise it gets
// 0, plus a Refresh when coming from a recharge.
void GGun::EnterReady(int32_t previous) {
  if (generator_ && generator_->GetColours() == 0) {
    visual_->SetState(9);
  } else {
    visual_->SetState(0);
    if (previous == kGunRecharge) visual_->Refresh();
  }
}

void GGun::SetState(int32_t state) {
  if (!visual_) {
    state_ = state;
    return;
  }
  const int32_t previous = state_;
  switch (state) {
    case kGunAppear:
      visual_->SetState(3);
      EnterReady(previous);
      break;
    case kGunReady: EnterReady(previous); break;
    case kGunRecharge:
      if (visual_->AllowsSecondCube() && queue_.size() < 2) {
        GGrid* grid = owner_ ? owner_->GetGrid() : nullptr;
        GCube* cube = grid && generator_ ? MakeCube(grid->CountTargets()) : nullptr;
        if (cube) {
          cube->SetState(kCubeAppearing);
          SetQueuedOffset(cube);
          queue_.push_back(cube);
        }
        // newest_ is set even when creation failed, so SetColours then has nothing to recolour.
        newest_ = cube;
      }
      LiftFront();
      visual_->SetState(2);
      visual_->Refresh();
      break;
    case kGunSwap:
      // A swap during a hint is ignored, and state_ stays kGunHint.
      if (previous == kGunHint) return;
      if (!visual_->AllowsSecondCube() || queue_.size() < 2) {
        EnterReady(previous);
        // With no second cube, the swap is recorded as kGunReady.
        state = kGunReady;
        break;
      }
      std::swap(queue_[0], queue_[1]);
      // The cube now second loses its lift, and LiftFront lifts the new front cube.
      SetQueuedOffset(queue_[1]);
      if (owner_) owner_->BroadcastGunRecharged(queue_[1], queue_[0]);
      LiftFront();
      visual_->Refresh();
      if (owner_) owner_->HighlightTargets(queue_[0]->GetColour());
      visual_->SetState(10);
      EnterReady(previous);
      break;
    case kGunShotDone:
      visual_->SetState(4);
      EnterReady(previous);
      break;
    case kGunHint:
      if (generator_ && generator_->GetColours() == 0) {
        // State 9 is sent only once, however often a hint arrives.
        if (previous != kGunDisabled) visual_->SetState(9);
        state = kGunDisabled;
        break;
      }
      visual_->SetState(8);
      break;
    case kGunDisabled:
      if (previous != kGunDisabled) visual_->SetState(9);
      break;
    default: break;
  }
  state_ = state;
}

void GGun::Update() {
  for (GCube* cube : queue_) cube->Update();
}

GCube* GGun::TakeCube() {
  if (queue_.empty()) return nullptr;
  GCube* cube = queue_.front();
  if (GCubeTwin* twin = cube->GetTwin()) {
    twin->SetShadowOffset(-4, 4);
    float x = 0, y = 0;
    twin->GetPos(x, y);
    twin->SetPos(x, y);
  }
  queue_.erase(queue_.begin());
  // Clearing newest_ keeps SetColours from recolouring a cube already shot.
  if (newest_ == cube) newest_ = nullptr;
  return cube;
}

void GGun::ReturnCube(GCube* cube) {
  if (!cube) return;
  queue_.insert(queue_.begin(), cube);
  SetQueuedOffset(cube);
  LiftFront();
  if (visual_) visual_->Refresh();
}

const GCubeDescriptor* GGun::GetCubeDescriptor(int index) const {
  if (index < 0 || index > 1 || index >= static_cast<int>(queue_.size())) return nullptr;
  return &queue_[index]->GetDescriptor();
}

int GGun::AddFlyingCube(GCube* cube) {
  if (!cube) return 0;
  // With 46 flights already active, the cube is deleted and 0 returned.
  if (flights_.size() >= kMaxFlights) {
    delete cube;
    return 0;
  }
  GFlight flight;
  flight.cube = cube;
  if (GCubeTwin* twin = cube->GetTwin()) twin->GetPos(flight.startX, flight.startY);
  if (visual_) visual_->GetReturnPoint(flight.targetX, flight.targetY);
  // A start of (100,400) and a return point of (300,600) give a delta of (200,200).
  flight.deltaX = flight.targetX - flight.startX;
  flight.deltaY = flight.targetY - flight.startY;
  flights_.push_back(flight);
  if (GCubeTwin* twin = cube->GetTwin()) twin->SetVisualState(6);
  SetQueuedOffset(cube);
  if (visual_) visual_->Refresh();
  return 1;
}

void GGun::SetColours(uint32_t mask) {
  const int32_t colour = newest_ ? newest_->GetColour() : 0;
  // The colour is checked against kColourCount before shifting. For example, mask 0b101 and colour
  // 1 is not in the mask, so a new colour is drawn; a zero mask changes nothing.
  const bool inMask = colour < kColourCount && (mask & (1u << colour));
  if (mask && newest_ && !inMask && generator_ && owner_ && owner_->GetGrid()) {
    GGrid* grid = owner_->GetGrid();
    GCubeDescriptor descriptor;
    generator_->GenerateCube(descriptor, grid->CountTargets(), grid->CubeColours(), grid->TargetColours());
    newest_->SetColour(descriptor.colour);
  }
  newest_ = nullptr;
}
