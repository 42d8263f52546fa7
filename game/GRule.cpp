/*
 * Answers the board's questions from the cube and cell kinds and from the current level record;
 * with no record, every record-driven option reads as off. Movement checks take the moving cube,
 * the cube ahead (or null), and the current and next cells. Group and burn checks are static and
 * need only kinds and colours. The end-of-level checks walk the record's rule lists and take the
 * first rule whose conditions hold.
 */
#include "game/GRule.h"

#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GLevelRecord.h"

namespace {

bool IsBlackOrHole(const GCell* cell) { return cell->GetKind() == kCellBlack || cell->GetKind() == kCellHole; }

bool WayPointsBack(const GCell* cell, const GCube* cube) {
  return cell->GetKind() == kCellWay && cell->GetDirection() == OppositeDirection(cube->GetDirection());
}

}  // namespace

bool GRule::CanEnter(const GCube* cube, const GCube* nextCube, const GCell* cell, const GCell* nextCell) const {
  if (!nextCell || !cell || !cube) return false;
  const int32_t kind = cube->GetKind();
  const bool woodyToTarget = record_ && record_->CanMoveWoodyToTarget;
  // A woody cube may not move onto an empty target cell unless the level allows it; an occupied
  // target is left to the checks below.
  if (!woodyToTarget && kind == kCubeWoody && nextCell->GetKind() == kCellTarget && !nextCube) return false;
  const bool stopOnTargets = record_ && record_->StopOnTargets;
  // With StopOnTargets, a cube that has come to rest on a target stays there.
  if (stopOnTargets && cell->GetKind() == kCellTarget && cube->GetState() == kCubeStopped) return false;
  if (nextCube) {
    const int32_t next = nextCube->GetKind();
    if (next == kCubeSteelWall || next == kCubeImmovable || next == kCubeGlued || next == kCubeBomb ||
        next == kCubeGlass)
      return false;
  } else {
    // An empty cell ahead always admits a spherical cube, even from a way, black or hole cell,
    // because this return comes before those checks.
    if (kind == kCubeSpherical) return true;
    if (kind == kCubeGlass || kind == kCubeImmovable || kind == kCubeBomb || kind == kCubeSteelWall) return false;
  }
  // Way cells refuse bombs, woody and glass cubes whether or not a cube stands on them.
  if (nextCell->GetKind() == kCellWay && (kind == kCubeBomb || kind == kCubeWoody || kind == kCubeGlass)) return false;
  // A stopped cube cannot leave a way cell whose arrow points against its own direction.
  if (cube->GetState() == kCubeStopped && WayPointsBack(cell, cube)) return false;
  return !IsBlackOrHole(cell);
}

bool GRule::FallsOff(const GCube* cube, const GCube* /*nextCube*/, const GCell* cell, const GCell* nextCell) const {
  if (!cube || !cell) return false;
  // Only a stopped cube with a direction can fall; woody cubes never do.
  if (cube->GetState() != kCubeStopped || cube->GetKind() == kCubeWoody || cube->GetDirection() == kDirNone)
    return false;
  // A black or hole cell, or the edge of the board (no next cell), drops the cube at once.
  if (IsBlackOrHole(cell) || !nextCell) return true;
  if (cell->GetKind() != kCellWay) return false;
  return WayPointsBack(cell, cube);
}

bool GRule::CanContinue(const GCube* cube, const GCell* cell) const {
  if (!cube || !cell) return false;
  switch (cell->GetKind()) {
    // A moving cube keeps going over a way cell only when the arrow agrees with its direction;
    // targets, black cells and holes end the slide.
    case kCellWay: return cell->GetDirection() == cube->GetDirection();
    case kCellTarget:
    case kCellBlack:
    case kCellHole: return false;
    default: return true;
  }
}

int32_t GRule::MaxCubesInChain() const { return record_ ? record_->MaxCubesInChain : 0; }

int32_t GRule::MinCubesToExplode() const { return record_ ? record_->MinCubesToExplode : 0; }

bool GRule::IsColourable(const GCube* cube) { return cube && IsColourableKind(cube->GetKind()); }

bool GRule::Connects(const GCube* a, const GCube* b, int32_t& colourLink) {
  colourLink = 0;
  if (!a || !b) return false;
  // Bombs, woody and immovable cubes join any neighbour's group with colourLink 0. They are
  // checked before the isolated kinds, so a bomb next to glass still connects.
  auto takenAlong = [](int32_t k) { return k == kCubeBomb || k == kCubeWoody || k == kCubeImmovable; };
  auto isolated = [](int32_t k) { return k == kCubeGlass || k == kCubeSteelWall; };
  if (takenAlong(a->GetKind()) || takenAlong(b->GetKind())) return true;
  if (isolated(a->GetKind()) || isolated(b->GetKind())) return false;
  // Only ordinary pairs reach here, so colourLink is 1 even when the colours differ and the answer
  // is false.
  colourLink = 1;
  return a->GetColour() == b->GetColour() && IsColourable(a) && IsColourable(b);
}

int32_t GRule::ExplosionRadius(const GCube* cube) {
  return cube && (cube->GetKind() == kCubeBomb || cube->GetKind() == kCubeBonus) ? 1 : 0;
}

bool GRule::BurnsTarget(const GCube* cube, const GCell* cell) {
  if (!cube || !cell) return false;
  // A bonus cube burns any cell that is not a way, with no need for a target or a colour match.
  if (cube->GetKind() == kCubeBonus) return cell->GetKind() != kCellWay;
  return IsColourable(cube) && cell->GetKind() == kCellTarget && cell->GetColour() == cube->GetColour() &&
         !cube->noBurn;
}

bool GRule::RepaintsTarget(const GCube* cube, const GCell* cell) const {
  if (!cube || !cell || !record_ || !record_->RepaintCellAtExplosion) return false;
  return cell->GetKind() == kCellTarget && IsColourable(cube) && cube->GetColour() != cell->GetColour();
}

bool GRule::IsRepaintable(const GCube* cube) {
  if (!cube) return false;
  const int32_t k = cube->GetKind();
  return k == kCubeGeneric || k == kCubeSpherical || k == kCubeSticky || k == kCubeGlued;
}

bool GRule::CountsForBonus(const GCube* cube) { return IsColourable(cube); }

bool GRule::CanDropColour() const { return record_ && record_->CanDropColor != 0; }

bool GRule::IsKindAvailable(int32_t kind) const { return kindShown_ && kindShown_(kind); }

// Takes the first complete rule whose flagged counts are all zero. A rule with no flags completes
// the level at once, and an empty list never does. For example, a rule with only TargetsDestroyed
// set succeeds when targetsLeft is 0, whatever cubes remain.
bool GRule::LevelComplete(int32_t targetsLeft, int32_t colourCubesLeft, int32_t otherCubesLeft) const {
  if (!record_) return false;
  for (const GCompleteRule& rule : record_->completeRules) {
    if (rule.TargetsDestroyed && targetsLeft > 0) continue;
    if (rule.ColorCubesDestroyed && colourCubesLeft > 0) continue;
    if (rule.OtherCubesDestroyed && otherCubesLeft > 0) continue;
    return true;
  }
  return false;
}

bool GRule::LevelFailed(bool fieldFull, bool noMovesLeft) const {
  if (!record_) return false;
  for (const GFailedRule& rule : record_->failedRules) {
    // Running out of time ends the level through the game clock, not here.
    if (rule.TimeOut) continue;
    if (rule.FieldFull && !fieldFull) continue;
    if (rule.NoMovesLeft && !noMovesLeft) continue;
    return true;
  }
  return false;
}
