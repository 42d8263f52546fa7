/*
 * Turns board events into sound-event numbers and passes each to the sound manager through Play,
 * which does nothing while no manager is set. Most handlers stay silent when their ok or flag
 * argument is zero. The sound chosen depends on the cube kind, the cell kind or the combo count.
 */
#include "game/GSoundPlayer.h"

#include "audio/GSoundManager.h"
#include "game/GCell.h"
#include "game/GCube.h"

void GSoundPlayer::Play(int event) {
  if (sounds_) sounds_->PlaySound(static_cast<uint32_t>(event));
}

void GSoundPlayer::OnLevelStart(int16_t, int16_t ok) {
  if (ok) Play(kSndLevelBegin);
}

void GSoundPlayer::OnLevelWon(int16_t flag) {
  if (flag) Play(kSndLevelWon);
}

void GSoundPlayer::OnLevelLost(int16_t flag) {
  if (flag) Play(kSndLevelLost);
}

void GSoundPlayer::OnCubeArrived(GCube* cube, int16_t ok) {
  if (!ok) return;
  Play(cube && cube->GetKind() == kCubeBonus ? kSndBonusFlyOk : kSndOutInPlace);
}

void GSoundPlayer::OnCubeStopped(GCube* cube, GCell*, int16_t ok) {
  if (!ok || cube == nullptr) return;
  const int32_t kind = cube->GetKind();
  if (kind == kCubeSticky || kind == kCubeGlued)
    Play(kSndGlueStop);
  else if (kind == kCubeSpherical)
    Play(kSndRollStop);
  else
    Play(kSndNormalStop);
}

void GSoundPlayer::OnPraise(int32_t combo, int16_t ok) {
  if (!ok || combo < 2) return;
  // A combo of 2 gives great, 3 super, and 4 or more excellent; below 2 there is no sound.
  Play(combo == 2 ? kSndGreat : combo == 3 ? kSndSuper : kSndExcellent);
}

void GSoundPlayer::OnCubeExploded(GCube* first, GCube* exploding, GCell*, int16_t ok, int32_t combo) {
  if (!ok) return;
  // A zero combo with no first cube stands for the whole board burning, which gets its own single
  // sound.
  if (combo == 0 && first == nullptr) {
    Play(kSndBurnAll);
    return;
  }
  // A missing exploding cube gets kind −1, so it falls through to the plain burn sound.
  const int32_t kind = exploding ? exploding->GetKind() : -1;
  Play(kind == kCubeGlass ? kSndGlassBreak : kind == kCubeWoody ? kSndWoodyKilled : kSndBurnItem);
  // A bonus cube that started the explosion adds a second sound after the one for the exploding
  // cube.
  if (first && first->GetKind() == kCubeBonus) Play(kSndBonusExploded);
}

void GSoundPlayer::OnCellBurned(GCube*, GCell*, int16_t burned, int32_t) {
  if (burned) {
    // A good burn plays two sounds in a row; a bad one plays only the failure sound.
    Play(kSndTargetBurn);
    Play(kSndRuneFly);
  } else {
    Play(kSndTargetBadBurn);
  }
}

void GSoundPlayer::OnCubeReturned(GCube* cube, int16_t taken) {
  if (!taken) return;
  Play(cube && cube->GetKind() == kCubeBonus ? kSndBonusFlyBegin : kSndOutBegin);
}

void GSoundPlayer::OnCubeHitCube(GCube*, GCube*, GCell*, GCell*, int16_t ok) {
  if (ok) Play(kSndPushGems);
}

void GSoundPlayer::OnCubeMoved(GCube*, GCell* from, GCell* to, int16_t ok) {
  if (!ok) return;
  // Way cells get the arrow sound only when both cells are known; otherwise the plain move sound
  // plays.
  Play(from && to && to->GetKind() == kCellWay ? kSndArrowChange : kSndMoveOnCell);
}

void GSoundPlayer::OnShot(GCell* cell, GCube* cube, int16_t ok) {
  // A failed shot still sounds: a wrong placement when a cell was hit, or a dead click when none
  // was.
  if (ok && cube)
    Play(cube->GetKind() == kCubeBonus ? kSndBonusAppear : kSndPlaceOk);
  else
    Play(cell ? kSndPlaceWrong : kSndNonFunctionalClick);
}

void GSoundPlayer::OnGunRecharged(GCube*, GCube*, int16_t ok) {
  if (ok) Play(kSndObjectsSwapped);
}

void GSoundPlayer::OnTimeWarning() { Play(kSndTimeWarning); }

void GSoundPlayer::OnBonusAppear() { Play(kSndTargetBonusBurn); }
