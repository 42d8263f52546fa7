#pragma once
// One cell of the board: its kind, colour and direction, its appear and
// disappear life, and the timers of bonus fires and target flashes.
#include <cstdint>

#include "game/GBoard.h"

class GCellTwin;
class GParticleDepot;
class GVisualSpace;

class GCellListener {
 public:
  virtual ~GCellListener() = default;
  // The twin's current animation has finished.
  virtual void OnAnimationFinished() = 0;
};

enum GCellState : int32_t {
  kCellIdle = 0,
  kCellAppearing = 1,
  kCellDisappearing = 2,
  kCellShown = 3,
  kCellGone = 4,
};

// A bonus cell lit by activation burns this long (ms).
constexpr int32_t kActivatedFireMs = 6000000;

class GCell : public GCellListener {
 public:
  GCell() = default;
  GCell(const GCell&) = delete;
  GCell& operator=(const GCell&) = delete;
  // Destroys the twin.
  ~GCell() override;

  // Takes the twin (or none). 1 on success: with a twin, the twin's answer.
  int Init(const GCellRecord& record, GParticleDepot* depot, uint32_t* randomState, GCellTwin* twin,
           GVisualSpace* space);
  void SetColour(int32_t colour);
  // A burnt target or a bonus fire gone out.
  void MakeEmpty();
  void StartFire(int32_t ms);
  void SetOccupied(int32_t flag);
  void Activate();
  void SetState(int32_t state);
  void Update();
  void OnAnimationFinished() override;
  // The twin's position in whole pixels; -1, -1 without a twin.
  void GetPosition(int& x, int& y) const;

  int32_t GetKind() const { return record_.kind; }
  int32_t GetBaseKind() const { return record_.baseKind; }
  int32_t GetColour() const { return record_.colour & 0xFF; }
  int32_t GetDirection() const { return record_.direction; }
  const GCellRecord& GetRecord() const { return record_; }
  int32_t GetState() const { return state_; }
  int32_t IsOccupied() const { return occupied_; }
  int32_t GetMark() const { return mark_; }
  void SetMark(int32_t mark) { mark_ = mark; }
  int16_t GetColumn() const { return column_; }
  int16_t GetRow() const { return row_; }
  void SetColumnRow(int16_t column, int16_t row) {
    column_ = column;
    row_ = row;
  }
  int32_t GetCountdown() const { return countdown_; }
  GCellTwin* GetTwin() const { return twin_; }
  bool IsPlayable() const { return record_.kind != kCellBlack && record_.kind != kCellHole; }

 private:
  void TimerStep(uint32_t now);

  int32_t mark_ = 0;
  int16_t column_ = 0;
  int16_t row_ = 0;
  int32_t countdown_ = 0;
  uint32_t lastTick_ = 0;
  int32_t state_ = kCellIdle;
  GCellRecord record_;
  GCellTwin* twin_ = nullptr;
  int32_t occupied_ = 0;
  uint32_t* random_ = nullptr;
};
