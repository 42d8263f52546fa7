#pragma once
// The game-event listener that keeps the numbers of a game: score, lives, the
// level and game clocks, the remaining level time, the timed game's budget and
// the counters of shots, explosions and burned target cells. The counters are
// the player's progress block, copied in at the start and back at a level's end.
#include <cstdint>
#include <memory>

#include "app/WString.h"
#include "game/GGameListener.h"

class GGrid;
class GVIndicators;
struct GLevelRecord;

// The labels of the head-up display the statistics write.
class GStatisticsDisplay {
 public:
  virtual ~GStatisticsDisplay() = default;
  virtual void SetTargetsLabel(int32_t targets) = 0;
  virtual void SetScoreLabel(int32_t score) = 0;
  virtual void SetLivesLabel(int32_t lives) = 0;
  virtual void SetTimeBarRange(int32_t low, int32_t high) = 0;
  virtual void SetTimeBarValue(int32_t seconds) = 0;
  // The timed game's budget, in seconds.
  virtual void SetTimedCounter(int32_t seconds) = 0;
  virtual void ShowMessage(const WString& text, int32_t value) = 0;
  virtual void SetDeveloperText(const WString& text) = 0;
};

// What the statistics need of the options: the current player's progress
// block, the current profile's game mode and the timed game's budget.
class GStatisticsOptions {
 public:
  virtual ~GStatisticsOptions() = default;
  // The 147 words of the current player state, or null.
  virtual int32_t* GetProgress() = 0;
  // The current profile's game mode; 0 when no profile is current.
  virtual int32_t GetGameMode() = 0;
  // Milliseconds; -1 while not set.
  virtual int32_t GetTimedBudget() = 0;
  virtual void SetTimedBudget(int32_t ms) = 0;
};

class GStatistics : public GGameListener {
 public:
  static constexpr int kWords = 147;
  enum Word : int {
    kLevel = 128,
    kLevelScore = 129,
    kTotalScore = 130,
    kTargetsLeft = 132,
    kLives = 133,
    kShots = 134,
    kColoursDropped = 135,
    kCubesReturned = 136,
    kCubeExplosions = 137,
    kTargetsBurned = 138,
    kTargetsBurnedInLevel = 139,
    kCubeHits = 140,
    kCubeMoves = 141,
    kGunSwaps = 142,
    kLevelTimeMs = 143,
    kGameTimeMs = 144,
    kRemainingMs = 145,
  };
  enum Mode : int32_t { kNormal = 0, kRelaxed = 1, kTimed = 2 };

  GStatistics();
  ~GStatistics() override;

  void SetDisplay(GStatisticsDisplay* display) { display_ = display; }
  // The game's head-up display (or none).
  void SetIndicators(GVIndicators* indicators);
  void SetLevelRecord(const GLevelRecord* record) { record_ = record; }
  void SetOptions(GStatisticsOptions* options) { options_ = options; }
  void SetGrid(const GGrid* grid) { grid_ = grid; }

  int32_t GetRemainingMs() const { return counters_[kRemainingMs]; }
  int32_t IsTimeOut() const { return timeOut_; }
  int32_t IsBudgetOut() const { return budgetOut_; }
  int32_t GetLives() const { return counters_[kLives]; }
  void SetLives(int32_t lives) { counters_[kLives] = lives; }
  int32_t GetGameMode() const { return mode_; }
  int32_t IsClockStarted() const { return clockStarted_; }
  // The whole counter block (the game log reads it).
  int32_t* GetCounters() { return counters_; }
  const int32_t* GetCounters() const { return counters_; }

  int OnGameStart() override;
  void OnGameEnd() override {}
  void OnTick(int32_t running) override;
  void OnLevelStart(int16_t level, int16_t ok) override;
  void OnPause(int16_t) override {}
  void OnLevelEnd(int16_t) override {}
  void OnLevelWon(int16_t flag) override;
  void OnLevelLost(int16_t flag) override;
  void OnReserved9(int32_t) override {}
  void OnCubeArrived(GCube*, int16_t) override {}
  void OnCubeStopped(GCube*, GCell*, int16_t) override {}
  void OnPraise(int32_t combo, int16_t ok) override;
  void OnCubeExploded(GCube* first, GCube* exploding, GCell* cell, int16_t ok, int32_t combo) override;
  void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) override;
  void OnCubeReturned(GCube* cube, int16_t taken) override;
  void OnCubeHitCube(GCube* moving, GCube* hit, GCell* movingCell, GCell* hitCell, int16_t ok) override;
  void OnCubeMoved(GCube* cube, GCell* from, GCell* to, int16_t ok) override;
  void OnReserved18(int32_t, int32_t, int32_t, int32_t) override {}
  void OnShot(GCell* cell, GCube* cube, int16_t ok) override;
  void OnGunRecharged(GCube* wasFront, GCube* nowFront, int16_t ok) override;
  void OnColorDropped(int32_t colour, int16_t ok) override;
  void OnGameMode(int32_t mode) override;
  void OnEvent23(int32_t) override {}
  // Adds to the level's and the game's score, saturating.
  void AddScore(int64_t points);

 private:
  const GLevelRecord& Record() const;
  void ResetRemaining();
  void Countdown();
  void CopyBack();
  void ShowDeveloperInformation();

  int32_t counters_[kWords] = {};
  GStatisticsDisplay* display_ = nullptr;
  std::unique_ptr<GStatisticsDisplay> indicators_;
  uint32_t lastReading_ = 0;
  uint32_t previousReading_ = 0;
  uint32_t lastStep_ = 0;
  uint32_t gathered_ = 0;
  const GLevelRecord* record_ = nullptr;
  int32_t timeOut_ = 0;
  GStatisticsOptions* options_ = nullptr;
  const GGrid* grid_ = nullptr;
  int32_t mode_ = kNormal;
  int32_t budgetOut_ = 0;
  int32_t clockStarted_ = 0;
};
