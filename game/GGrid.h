#pragma once
// The board model: a grid of cells, each holding at most one cube. It moves a
// shot cube cell by cell, pushes what stands in its way, steers on way cells,
// settles, glues and repaints, finds same-colour groups, explodes bombs and
// bonus cubes, and queues what must burn. The rules engine drives its states.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/GBoard.h"

class GCell;
class GCube;
class GRule;
struct GLevelRecord;

class GGridListener {
 public:
  virtual ~GGridListener() = default;
  // A chain stopped at a cube it could not enter (each blocking cube once per shot).
  virtual void OnCubeBlocked(GCube* moving, GCube* blocking) = 0;
  // Just before a cube moves one cell.
  virtual void OnCubeStep(GCube* cube, GCell* next) = 0;
  // The cube has left the board back to the launcher; the listener now owns it.
  virtual void OnCubeLost(GCube* cube) = 0;
  virtual void OnBonusCell(GCell* cell) = 0;
  virtual void OnCubeRest(GCube* cube, GCell* cell) = 0;
  virtual void OnEmptyCellHit(GCell* cell) = 0;
  // The cube is queued to burn.
  virtual void OnCubeFallen(GCube* cube) = 0;
  // Every frame while the grid waits for queued cubes to burn.
  virtual void OnBurnStep() = 0;
  virtual void OnTurnReset() = 0;
  virtual void OnReady() = 0;
};

enum GGridState : int32_t {
  kGridAppear = 0,
  kGridLabelDone = 1,
  kGridActivate = 2,
  kGridCubesAppear = 3,
  kGridReady = 4,
  kGridShowLabel = 5,
  kGridDisappear = 6,
  kGridWaitShot = 7,
  kGridGone = 8,
  kGridMove = 10,
  kGridTurnReset = 11,
  kGridGroups = 12,
  kGridArrival = 13,
  kGridRepaint = 14,
  kGridGlass = 15,
};

// Sound event of a cube being repainted.
constexpr int kSoundRepaint = 45;

class GGrid {
 public:
  using SoundHook = std::function<void(int event)>;

  GGrid();
  GGrid(const GGrid&) = delete;
  GGrid& operator=(const GGrid&) = delete;
  ~GGrid();

  // 0 when the record's width or height is 0.
  int Init(const GLevelRecord* record, GRule* rule, GGridListener* listener);
  void SetDelays(int32_t repaintBefore, int32_t repaintAfter, int32_t beforeSphericalMove);
  void SetKillReturned(int16_t flag) { killReturned_ = flag; }
  // Where the grid's sound events go.
  void SetSoundHook(SoundHook hook) { sound_ = std::move(hook); }
  void SeedRandom(uint32_t seed) { random_ = seed; }

  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }
  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  GCell* CellAt(int column, int row) const;
  GCell* CellAt(int index) const;
  GCube* CubeAt(int column, int row) const;
  GCube* CubeAt(int index) const;
  // -1 when the cell or cube is not on the board.
  int IndexOf(const GCell* cell) const;
  int IndexOf(const GCube* cube) const;
  GCell* CellOf(const GCube* cube) const;
  GCube* CubeIn(const GCell* cell) const;
  GCell* Neighbour(const GCell* cell, int32_t direction) const;
  GCube* CubeNeighbour(const GCube* cube, int32_t direction) const;
  // The grid takes the cell; a cell already in that slot is deleted.
  void SetCell(int index, GCell* cell);

  // 0 when the slot is taken or invalid.
  int PutCube(GCube* cube, GCell* cell);
  int PutCube(GCube* cube, int index);
  int PutCube(GCube* cube, int column, int row);
  // Empty the slot without deleting the cube.
  void RemoveCubeFrom(GCell* cell);
  void RemoveCube(GCube* cube);

  int Shoot(GCube* cube, GCell* cell);
  bool CanShootInto(GCell* cell, GCube* cubeInCell, const GCube* launcherCube);
  bool CanPath(GCell* cell, GCube* cube, int32_t direction) const;
  int MoveCube(GCube* cube);
  // Explodes the 3 by 3 block around the cell (radius 1 only).
  void Explode(GCell* cell, int radius, std::vector<GCube*>& list, bool bonus);
  void ExplodeBombs();
  bool IsIdle() const;
  int CountTargets() const;
  uint32_t ComputeColours(int32_t colourCount, bool restart);

  void SetState(int32_t state);
  int32_t GetState() const { return state_; }
  void Update();
  // Deletes every cell and cube and empties every list.
  void Clear();

  // The lists the rules engine works on.
  std::vector<GCube*>& BurnList() { return burn_; }
  std::vector<GCell*>& TargetList() { return targets_; }
  std::vector<GCube*>& BombList() { return bombs_; }
  std::vector<GCube*>& NextBombList() { return nextBombs_; }
  const std::vector<GCube*>& MovingList() const { return moving_; }
  const std::vector<GCube*>& MovedList() const { return moved_; }
  const std::vector<GCube*>& BlockerList() const { return blockers_; }
  GCube* GetLeadCube() const { return lead_; }
  uint32_t GetColourMask() const { return colourMask_; }
  const uint8_t* ChosenColours() const { return chosen_; }
  const uint8_t* CubeColours() const { return seenCubes_; }
  const uint8_t* TargetColours() const { return seenTargets_; }

 private:
  int NeighbourIndex(int index, int32_t direction) const;
  void ClearTurnLists();
  void QueueToBurn(GCube* cube);
  void DropFromMoving(GCube* cube);
  bool AllCellsAppeared() const;
  void MoveStep();
  void ArrivalStep();
  void GlassCheck();
  void BurnWait();
  void RepaintStep();
  void GroupSearch();

  struct Slot {
    GCell* cell = nullptr;
    GCube* cube = nullptr;
  };

  std::vector<GCube*> burn_;
  std::vector<GCell*> targets_;
  std::vector<GCube*> bombs_;
  std::vector<GCube*> nextBombs_;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  int32_t state_ = 0;
  GRule* rule_ = nullptr;
  GGridListener* listener_ = nullptr;
  std::vector<GCube*> moving_;
  std::vector<GCube*> moved_;
  std::vector<GCube*> blockers_;
  std::vector<GCell*> passedWays_;
  GCube* lead_ = nullptr;
  std::vector<Slot> slots_;
  int32_t countdown_ = 0;
  int32_t repaintAfter_ = 0;
  int32_t repaintBefore_ = 0;
  int32_t beforeSphericalMove_ = 0;
  int32_t repaintPending_ = 0;
  int16_t killReturned_ = 0;
  uint8_t chosen_[kColourCount] = {};
  uint8_t seenCubes_[kColourCount] = {};
  uint8_t seenTargets_[kColourCount] = {};
  uint32_t random_ = 0;
  uint32_t colourMask_ = 0;
  SoundHook sound_;
};
