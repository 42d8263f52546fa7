#include "game/GObjectFactory.h"

#include "game/GBoardTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGun.h"

GCell* GObjectFactory::CreateCell(const GCellRecord& record) const {
  GCell* cell = new GCell();
  GCellTwin* twin = cellMaker_ ? cellMaker_() : nullptr;
  if (!cell->Init(record, depot_, depotRandom_, twin, space_)) {
    delete cell;  // takes the twin with it
    return nullptr;
  }
  return cell;
}

GCube* GObjectFactory::CreateCube(const GCubeDescriptor& descriptor) const {
  GCube* cube = new GCube();
  GCubeTwin* twin = cubeMaker_ ? cubeMaker_() : nullptr;
  if (!cube->Init(descriptor, depot_, twin, space_)) {
    delete cube;
    return nullptr;
  }
  return cube;
}

GGun* GObjectFactory::CreateGun(GGunOwner* owner, GCubeGenerator* generator, GGunVisual* visual) const {
  GGun* gun = new GGun();
  if (!gun->Init(owner, generator, visual)) {
    // The gun keeps its visual once it has taken it; an early refusal leaves it here.
    if (!gun->GetVisual()) delete visual;
    delete gun;
    return nullptr;
  }
  return gun;
}
