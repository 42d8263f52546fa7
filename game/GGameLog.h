#pragma once
// A game-event listener that writes an HTML table of one game into
// "GameLog.html": a header with the start time, one row per event, a
// statistics block at each level end and a footer with the finish time. The
// previous log is kept under "LOGS" with the start time in its name.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "game/GGameListener.h"

class GGrid;

class GGameLog : public GGameListener {
 public:
  GGameLog() = default;
  GGameLog(const GGameLog&) = delete;
  GGameLog& operator=(const GGameLog&) = delete;
  // Closes an open file without a footer.
  ~GGameLog() override;

  // The 147-word counter block of the statistics (not owned).
  void SetCounters(const int32_t* counters) { counters_ = counters; }
  void SetGrid(const GGrid* grid) { grid_ = grid; }
  void SetUserName(const std::string& name) { userName_ = name; }
  // The folder "GameLog.html" and "LOGS" live in; empty for the current one.
  void SetFolder(const std::string& folder) { folder_ = folder; }
  // The local time; the system's unless replaced.
  void SetClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }
  bool IsOpen() const { return file_ != nullptr; }
  int32_t GetRowCount() const { return rows_; }

  int OnGameStart() override;
  void OnGameEnd() override;
  void OnTick(int32_t) override {}
  void OnLevelStart(int16_t level, int16_t ok) override;
  void OnPause(int16_t paused) override;
  void OnLevelEnd(int16_t flag) override;
  void OnLevelWon(int16_t flag) override;
  void OnLevelLost(int16_t flag) override;
  void OnReserved9(int32_t) override {}
  void OnCubeArrived(GCube*, int16_t) override {}
  void OnCubeStopped(GCube*, GCell*, int16_t) override {}
  void OnPraise(int32_t, int16_t) override {}
  void OnCubeExploded(GCube* first, GCube* exploding, GCell* cell, int16_t ok, int32_t combo) override;
  void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) override;
  void OnCubeReturned(GCube* cube, int16_t taken) override;
  void OnCubeHitCube(GCube* moving, GCube* hit, GCell* movingCell, GCell* hitCell, int16_t ok) override;
  void OnCubeMoved(GCube* cube, GCell* from, GCell* to, int16_t ok) override;
  void OnReserved18(int32_t, int32_t, int32_t, int32_t) override {}
  void OnShot(GCell* cell, GCube* cube, int16_t ok) override;
  void OnGunRecharged(GCube* wasFront, GCube* nowFront, int16_t ok) override;
  void OnColorDropped(int32_t colour, int16_t ok) override;
  void OnGameMode(int32_t) override {}
  void OnEvent23(int32_t) override {}

  // The portal client's game and level tracker.
  enum PortalState : int16_t { kPortalNone = 0, kPortalGame = 1, kPortalLevel = 2, kPortalLevelEnded = 3, kPortalGameEnded = 4 };
  void StartGame();
  void EndGame();
  // -1: the statistics' current level.
  void StartLevel(int32_t level);
  void EndLevel(const char16_t* reason, int32_t level);
  int16_t GetPortalState() const { return portalState_; }

  // One table row; 1 when written, 0 while no file is open.
  int WriteRow(const char* text, bool ok);

 private:
  std::tm Now() const;
  std::string PathOf(const char* name) const;
  int WriteStatistics();
  int32_t Counter(int word) const;

  const int32_t* counters_ = nullptr;
  std::FILE* file_ = nullptr;
  int32_t rows_ = 0;
  const GGrid* grid_ = nullptr;
  int16_t portalState_ = kPortalNone;
  int32_t lastLevel_ = -1;
  std::string userName_;
  std::string folder_;
  std::function<std::tm()> clock_;
};
