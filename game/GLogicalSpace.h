#pragma once
// The game's rules engine for one level: builds the board from the level
// record, runs the game-state machine, turns a click into a shot, burns what
// the grid found, lights bonus cells and decides after every turn whether the
// level is won, lost or goes on. Every event goes to the game listeners.
#include <cstdint>
#include <vector>

#include "app/WString.h"
#include "game/GCubeGenerator.h"
#include "game/GGrid.h"
#include "game/GGun.h"
#include "game/GObjectFactory.h"
#include "game/GRule.h"

class GCell;
class GCube;
class GGameListener;
struct GLevelRecord;

// What the engine asks of the board's visual layer, its head-up display and
// the pharaoh face.
class GGameScene {
 public:
  virtual ~GGameScene() = default;
  // Hands the factory the particle depot and the twin makers.
  virtual void PrepareFactory(GObjectFactory& factory) = 0;
  virtual void SetCubeMoveSpeed(int32_t speed) = 0;
  // The launcher's visual, placed at the mouse; none on failure.
  virtual GGunVisual* MakeGunVisual() = 0;
  // The pointer is over the board (below the top strip): the launcher may swap.
  virtual bool IsGunOverBoard() const = 0;
  virtual void PlayEffect(int effect, GCell* cell) = 0;
  virtual void ShowScorePopup(int32_t points, float x, float y, float riseFrom, float riseTo, int frames) = 0;
  // Face: 0 neutral, 1 laugh, 2 sad, 3 sad after a failed rule.
  virtual void SetFaceMood(int mood) = 0;
  virtual int GetFaceMood() const = 0;
  virtual void ShowPharaohFace(int mood) = 0;
  virtual void HidePharaohFace() = 0;
  virtual void FinishPharaohFace() = 0;
  virtual void StopFaceEffect() = 0;
  virtual bool IsFaceEffectEmpty() const = 0;
  virtual bool IsFaceEffectDone() const = 0;
  virtual bool IsFaceAtEnd() const = 0;
  virtual bool IsGameContinuing() const = 0;
  // Head-up display.
  virtual void WarnTime(int flag) = 0;
  virtual void BlinkBudget(int flag) = 0;
  virtual void SetTimedBudget(int32_t seconds) = 0;
  virtual void ShowMessage(const WString& text, int32_t value) = 0;
  virtual void SetTargets(int32_t count) = 0;
  virtual void SetLives(int32_t lives) = 0;
};

// What the engine asks of the application: the player, the clocks and score
// of the statistics, sounds, music and commands.
class GGameSession {
 public:
  virtual ~GGameSession() = default;
  // 0 normal, 1 relaxed, 2 timed.
  virtual int32_t GetGameMode() const = 0;
  virtual int32_t GetLives() const = 0;
  virtual void SetLives(int32_t lives) = 0;
  virtual int32_t RemainingLevelTimeMs() const = 0;
  virtual int32_t RemainingTimedGameMs() const = 0;
  virtual bool IsLevelTimeUp() const = 0;
  virtual bool IsTimedGameUp() const = 0;
  // Scores one burnt cube; the points it gave.
  virtual int32_t ScoreCube(GCube* cube, int32_t combo) = 0;
  virtual void AddScore(int32_t points) = 0;
  // The player's reached and current levels after a won level.
  virtual void RecordLevelWon(int32_t levelIndex) = 0;
  // Shows the object introduced at this level once per player.
  virtual void PresentLevelObject(int32_t levelIndex) = 0;
  virtual bool IsKindShown(int32_t kind) const = 0;
  // The dictionary text of the key; empty when the dictionary lacks it.
  virtual WString Translate(const char* key) const = 0;
  virtual void PostCommand(const char* name, const char* parameter) = 0;
  virtual void PlaySound(int event) = 0;
  virtual void PlayMusicTrack(int track) = 0;
  // The sound player first, the statistics second; the engine owns them.
  virtual std::vector<GGameListener*> CreateListeners() = 0;
};

enum GGameState : int32_t {
  kGameLevelStart = 0,
  kGameWaitShot = 1,
  kGameHint = 3,
  kGameSwap = 4,
  kGameShotInFlight = 6,
  kGameBurning = 7,
  kGameEndOfTurn = 8,
  kGameWon = 10,
  kGameWonLeaving = 11,
  kGameFailed = 14,
  kGameLifeLost = 15,
  kGameFaceLeaves = 16,
  kGameOver = 17,
  kGameCompleted = 18,
  kGameEnded = 19,
  kGameRestart = 20,
};

class GLogicalSpace : public GGridListener, public GGunOwner {
 public:
  GLogicalSpace();
  GLogicalSpace(const GLogicalSpace&) = delete;
  GLogicalSpace& operator=(const GLogicalSpace&) = delete;
  ~GLogicalSpace() override;

  // 1 on success; 0 leaves the board partly built.
  int BuildBoard(GGameScene* scene, const GLevelRecord* record, GGameSession* session);
  void Reset();
  void SetState(int32_t state);
  int32_t GetState() const { return state_; }
  void Update();
  void ShootToCell(GCell* cell);
  // A click ends the won or lost delay at once.
  void Hurry();
  void SetClockRunning(int32_t flag);
  int32_t IsClockRunning() const { return clockRunning_; }
  void StartDelay(uint32_t ms);
  bool DelayExpired() const;
  void SetBurnDelays(int32_t groupRemove, int32_t runenRemove, int32_t beforeExplode);
  void BroadcastGameMode(int32_t mode);
  void HighlightTargets(int32_t colour) override;
  void AddScore(int32_t points);
  void BroadcastGunRecharged(GCube* wasFront, GCube* nowFront) override;
  void BroadcastCubeArrived(GCube* cube);

  GGrid* GetGrid() override { return &grid_; }
  GObjectFactory* GetFactory() override { return &factory_; }
  GGun* GetGun() const { return gun_; }
  GRule& GetRule() { return rule_; }
  GCubeGenerator& GetGenerator() { return generator_; }
  int32_t GetCombo() const { return combo_; }
  int16_t IsSadMood() const { return sadMood_; }
  const std::vector<GCell*>& PendingBonusCells() const { return pendingBonus_; }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }
  void SeedRandom(uint32_t seed) { random_ = seed; }

  // Grid events.
  void OnCubeBlocked(GCube* moving, GCube* blocking) override;
  void OnCubeStep(GCube* cube, GCell* next) override;
  void OnCubeLost(GCube* cube) override;
  void OnBonusCell(GCell* cell) override;
  void OnCubeRest(GCube* cube, GCell* cell) override;
  void OnEmptyCellHit(GCell* cell) override;
  void OnCubeFallen(GCube* cube) override;
  void OnBurnStep() override;
  void OnTurnReset() override;
  void OnReady() override;

 private:
  void TimeWarnings();
  void StateStep();
  void BoardStartUp();
  void BurnPass();
  void CollectBonusInformation();
  void CheckTurn();
  void AddPending(GCell* cell);
  int32_t Mode() const;
  template <typename F>
  void Broadcast(F&& call, size_t from = 0);

  std::vector<GCube*> burning_;
  GObjectFactory factory_;
  GGrid grid_;
  GGun* gun_ = nullptr;
  GRule rule_;
  GGameScene* scene_ = nullptr;
  GCubeGenerator generator_;
  const GLevelRecord* record_ = nullptr;
  uint32_t random_ = 0;
  std::vector<GGameListener*> listeners_;
  std::vector<GCell*> pendingBonus_;
  int32_t combo_ = 0;
  GGameSession* session_ = nullptr;
  uint32_t delayMs_ = 0;
  uint32_t delayStart_ = 0;
  int32_t delayGroupRemove_ = 0;
  int32_t delayRunenRemove_ = 0;
  int32_t delayBeforeExplode_ = 0;
  int32_t burnCountdown_ = 0;
  size_t lastRemoved_ = 0;
  int32_t clockRunning_ = 0;
  int32_t warnThresholdMs_ = 60000;
  int32_t warnEvery_ = 50;
  int32_t warnCounter_ = 50;
  int32_t timedThresholdMs_ = 60000;
  int32_t blinkEvery_ = 10;
  int32_t blinkCounter_ = 50;
  int32_t timedWarnEvery_ = 60;
  int32_t timedWarnCounter_ = 60;
  int16_t sadMood_ = 0;
  int32_t state_ = 0;
};
