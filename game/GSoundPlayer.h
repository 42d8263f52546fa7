/*
 * Declares the sound-playing game listener and the numbers it plays. Each handler in the .cpp
 * picks one or two of these numbers, and PlayEvent lets the rules engine play any number directly.
 * Play is virtual, so a subclass can reroute every sound without touching the handlers. The sound
 * and music managers are only held as pointers, never created or deleted here.
 */
#pragma once
// The game-event listener that plays a sound for what happens on the board.
#include <cstdint>

#include "game/GGameListener.h"

class GMusicManager;
class GSoundManager;

// Sound-event numbers of the sound table that board events play.
enum GGameSound : int {
  // These values go unchanged, as uint32_t, to the sound manager, so renumbering an entry changes
  // which sound plays; the gaps in the sequence are numbers that no handler here plays.
  kSndLevelBegin = 1,
  kSndLevelWon = 2,
  kSndLevelLost = 3,
  kSndNonFunctionalClick = 6,
  kSndObjectsSwapped = 7,
  kSndGreat = 8,
  kSndSuper = 9,
  kSndExcellent = 10,
  kSndBurnAll = 11,
  kSndBurnItem = 12,
  kSndPlaceOk = 13,
  kSndPlaceWrong = 14,
  kSndOutBegin = 15,
  kSndOutInPlace = 16,
  kSndArrowChange = 17,
  kSndMoveOnCell = 18,
  kSndPushGems = 19,
  kSndGlueStop = 20,
  kSndRollStop = 21,
  kSndNormalStop = 22,
  kSndTargetBurn = 23,
  kSndTargetBonusBurn = 24,
  kSndTargetBadBurn = 25,
  kSndGlassBreak = 26,
  kSndWoodyKilled = 27,
  kSndBonusAppear = 29,
  kSndBonusFlyBegin = 30,
  kSndBonusFlyOk = 31,
  kSndBonusExploded = 32,  // has no alias in the table, so it sounds nothing
  kSndTimeWarning = 33,
  kSndRuneFly = 39,
};

class GSoundPlayer : public GGameListener {
 public:
  GSoundPlayer() = default;
  ~GSoundPlayer() override = default;

  // The manager is not owned; until one is set, every Play call returns without sound.
  void SetSoundManager(GSoundManager* sounds) { sounds_ = sounds; }
  // Kept only to be handed back by GetMusicManager; no handler here touches it.
  void SetMusicManager(GMusicManager* music) { music_ = music; }
  GSoundManager* GetSoundManager() const { return sounds_; }
  GMusicManager* GetMusicManager() const { return music_; }

  // Returns 1 at once, because the player needs nothing set before a game, unlike GStatistics,
  // which answers 0 without its options.
  int OnGameStart() override { return 1; }
  void OnGameEnd() override {}
  void OnTick(int32_t) override {}
  void OnLevelStart(int16_t level, int16_t ok) override;
  void OnPause(int16_t) override {}
  void OnLevelEnd(int16_t) override {}
  void OnLevelWon(int16_t flag) override;
  void OnLevelLost(int16_t flag) override;
  void OnReserved9(int32_t) override {}
  void OnCubeArrived(GCube* cube, int16_t ok) override;
  void OnCubeStopped(GCube* cube, GCell* cell, int16_t ok) override;
  void OnPraise(int32_t combo, int16_t ok) override;
  void OnCubeExploded(GCube* first, GCube* exploding, GCell* cell, int16_t ok, int32_t combo) override;
  void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) override;
  void OnCubeReturned(GCube* cube, int16_t taken) override;
  void OnCubeHitCube(GCube* moving, GCube* hit, GCell* movingCell, GCell* hitCell, int16_t ok) override;
  void OnCubeMoved(GCube* cube, GCell* from, GCell* to, int16_t ok) override;
  void OnReserved18(int32_t, int32_t, int32_t, int32_t) override {}
  void OnShot(GCell* cell, GCube* cube, int16_t ok) override;
  void OnGunRecharged(GCube* wasFront, GCube* nowFront, int16_t ok) override;
  void OnColorDropped(int32_t, int16_t) override {}
  void OnGameMode(int32_t) override {}
  void OnEvent23(int32_t) override {}
  void OnTimeWarning() override;
  void OnBonusAppear() override;
  // Sounds the rules engine plays outside the events.
  void PlayEvent(int event) { Play(event); }

 protected:
  // Plays one sound event through the sound table (nothing without one).
  virtual void Play(int event);

 private:
  // Borrowed pointers: the default destructor leaves both managers alive.
  GSoundManager* sounds_ = nullptr;
  GMusicManager* music_ = nullptr;
};
