#pragma once
// Small boards written as text for the board tests.
//
// One token per cell, separated by spaces, one string per row. A token is the
// cell, then optionally a cube:
//   cell:  '.' empty   '#' black   'o' hole   '*' bonus fire
//          '^' '>' 'v' '<' way cells   'a'..'f' target of colour 0..5
//   cube:  kind letter and a colour digit (0 when left out)
//          G generic  S spherical  R repainter  K sticky  L glass  I immovable
//          W woody    B bomb       U glued      X bonus   Z steel wall
// A cube on an empty cell leaves out the '.'. Example row: ". G0 > # aK2"
#include <string>
#include <vector>

#include "game/GBoard.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGrid.h"
#include "game/GLevelRecord.h"
#include "game/GRule.h"

namespace boardtext {

GCellRecord ParseCell(char c);
char CellChar(const GCell* cell);
int32_t ParseKind(char c);
char KindChar(int32_t kind);

GCube* NewCube(int32_t kind, int32_t colour);

// Records every grid event; takes lost cubes; burns what the grid queues.
class RecordingListener : public GGridListener {
 public:
  explicit RecordingListener(GGrid*& grid) : grid_(grid) {}
  ~RecordingListener() override;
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

  std::vector<std::string> events;
  std::vector<GCube*> lost;
  int Count(const std::string& prefix) const;

 private:
  GGrid*& grid_;
};

struct TestBoard {
  TestBoard();
  ~TestBoard();
  // Fills the grid from the rows; the grid then waits for a shot.
  void Build(const std::vector<std::string>& rows);
  std::vector<std::string> Text() const;
  // Runs frames, finishing every animation at once, until the grid reaches
  // the state or the frames run out. True when reached.
  bool RunUntil(int32_t state, int frames = 200);
  // Finishes every running animation of the cubes and cells on the board.
  void FinishAnimations();
  // Shoots a new cube into the way cell; the shot's answer.
  int Shoot(int column, int row, int32_t kind, int32_t colour);
  // Shoots and plays the turn through the group search; false when refused
  // or when the grid never got there.
  bool PlayShot(int column, int row, int32_t kind, int32_t colour);
  // Burns what the group search queued, bomb wave after bomb wave, as the
  // rules engine does.
  void BurnAll();

  GLevelRecord record;
  GRule rule;
  GGrid* gridPtr = nullptr;
  RecordingListener listener;
  GGrid grid;
  std::vector<int> sounds;
};

}  // namespace boardtext
