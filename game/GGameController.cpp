#include "game/GGameController.h"

#include "game/GBoard.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GGun.h"
#include "game/GLogicalSpace.h"
#include "game/GVGun.h"
#include "game/GVisualSpace.h"

void GGameController::Init(GLogicalSpace* space, GVisualSpace* visual, GGameControllerHost* host) {
  space_ = space;
  visual_ = visual;
  host_ = host;
}

void GGameController::OnClick(int x, int y) {
  if (!space_ || !visual_) return;
  const int32_t state = space_->GetState();
  if (state == kGameWaitShot) {
    GCell* cell = visual_->HitTest(x, y);
    // Anything but a way cell is a shot at nothing, which the rules refuse.
    if (cell && cell->GetKind() != kCellWay) cell = nullptr;
    space_->ShootToCell(cell);
  } else if (state == kGameHint) {
    GCell* cell = visual_->HitTest(x, y);
    if (!cell || !host_) return;
    GGrid* grid = visual_->GetGrid();
    GCube* cube = grid ? grid->CubeIn(cell) : nullptr;
    if (cube)
      host_->SetHelpObject(cube->GetKind(), -1);
    else
      host_->SetHelpObject(-1, cell->GetKind());
    host_->PostCommand("cmShowDialog", "hint_object.cfg");
  }
}

void GGameController::OnRelease(int /*x*/, int /*y*/) {}

void GGameController::OnMouseMove(int x, int y) {
  if (!space_ || !visual_) return;
  // Once the clock stops (a level won or lost) no cell takes a shot: the
  // cell the pointer leaves loses its hover look all the same.
  if (!space_->IsClockRunning()) {
    visual_->Hover(nullptr);
    return;
  }
  GGun* gun = space_->GetGun();
  if (gun && gun->GetState() == kGunHint) return;
  GCell* cell = visual_->HitTest(x, y);
  GGrid* grid = visual_->GetGrid();
  // Off a target the launcher's front cube goes back to the pointer. A target
  // the launcher refuses while a shot flies is still where the pointer is:
  // the launcher goes there once the shot has ended.
  GCell* target = cell && cell->GetKind() == kCellWay && grid && !grid->CubeIn(cell) ? cell : nullptr;
  GVGun* gunVisual = visual_->GetGunVisual();
  const int accepted = gunVisual ? gunVisual->HoverCell(target) : 0;
  visual_->Hover(target && accepted ? target : nullptr);
}

void GGameController::OnRightClick(int /*x*/, int /*y*/) {
  if (!space_) return;
  const int32_t state = space_->GetState();
  if (state == kGameWaitShot)
    space_->SetState(kGameSwap);
  else if (state == kGameHint)
    space_->SetState(kGameWaitShot);
}
