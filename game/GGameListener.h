/*
 * Declares the interface through which board events reach their listeners, with one operation per
 * kind of event. Most operations pass the cubes and cells involved plus an ok, taken or burned
 * flag, and some also pass a combo count. Every operation is pure virtual except the last two, so
 * an implementer must give a body for each of the others, even if it is empty.
 */
#pragma once
// What happened on the board, told to the sound player and the statistics: one
// operation per kind of game event. Ok flags say whether the action took place.
#include <cstdint>

class GCell;
class GCube;

class GGameListener {
 public:
  virtual ~GGameListener() = default;
  // Nonzero on success.
  virtual int OnGameStart() = 0;
  virtual void OnGameEnd() = 0;
  virtual void OnTick(int32_t clockRunning) = 0;
  virtual void OnLevelStart(int16_t level, int16_t ok) = 0;
  virtual void OnPause(int16_t paused) = 0;
  virtual void OnLevelEnd(int16_t flag) = 0;
  virtual void OnLevelWon(int16_t flag) = 0;
  virtual void OnLevelLost(int16_t flag) = 0;
  virtual void OnReserved9(int32_t value) = 0;
  virtual void OnCubeArrived(GCube* cube, int16_t ok) = 0;
  virtual void OnCubeStopped(GCube* cube, GCell* cell, int16_t ok) = 0;
  virtual void OnPraise(int32_t combo, int16_t ok) = 0;
  virtual void OnCubeExploded(GCube* first, GCube* exploding, GCell* cell, int16_t ok, int32_t combo) = 0;
  virtual void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) = 0;
  virtual void OnCubeReturned(GCube* cube, int16_t taken) = 0;
  virtual void OnCubeHitCube(GCube* moving, GCube* hit, GCell* movingCell, GCell* hitCell, int16_t ok) = 0;
  virtual void OnCubeMoved(GCube* cube, GCell* from, GCell* to, int16_t ok) = 0;
  virtual void OnReserved18(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
  virtual void OnShot(GCell* cell, GCube* cube, int16_t ok) = 0;
  virtual void OnGunRecharged(GCube* wasFront, GCube* nowFront, int16_t ok) = 0;
  virtual void OnColorDropped(int32_t colour, int16_t ok) = 0;
  virtual void OnGameMode(int32_t mode) = 0;
  virtual void OnEvent23(int32_t value) = 0;
  // Empty default bodies, so a listener that does not care about these two events need not
  // override them.
  virtual void OnTimeWarning() {}
  virtual void OnBonusAppear() {}
};
