#pragma once
// Everything the current level needs: its map, its options and its rules.
// The game dialog owns it; the board, the rules and the cube supply read it.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GBoard.h"

// A level is complete when every condition a rule names holds.
struct GCompleteRule {
  int32_t TargetsDestroyed = 0;
  int32_t ColorCubesDestroyed = 0;
  int32_t OtherCubesDestroyed = 0;
};

// A level is failed when every condition a rule names holds.
struct GFailedRule {
  int32_t FieldFull = 0;
  int32_t NoMovesLeft = 0;
  int32_t TimeOut = 0;
};

struct GLevelRecord {
  GLevelRecord() = default;
  // Empties the map and puts every option back to its starting value.
  void Reset();

  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<GCellRecord> cells;  // index = row * width + column
  std::vector<GCubeDescriptor> cubes;
  std::string mapFile;
  std::string optionsSection;
  int16_t levelIndex = -1;
  int16_t byName = 0;
  int32_t online = 0;

  int16_t DebugKeys = 0;
  int16_t Background = -1;
  int16_t CubeMoveSpeed = 10;
  int32_t LevelTime = 360;

  int16_t DelayGroupRemove = 0;
  int16_t DelayRunenRemove = 0;
  int16_t DelayRepaintBefore = 0;
  int16_t DelayRepaintAfter = 0;
  int16_t DelayBeforeSphericalMove = 0;
  int16_t DelayBeforeExplode = 0;
  int16_t KillReturned = 0;

  int32_t DelayAfterComplete = 0;
  int32_t DelayBeforeGameOverWnd = 0;
  int32_t DelayFlashEmptyTargetCell = 0;
  int32_t DeviationFlashEmptyTargetCell = 0;
  int32_t FireBaseLifeTime = 0;
  int32_t FireDeviationLifeTime = 0;
  int32_t MaxTimedTime = 600;

  int32_t ColorCount = 0;
  int32_t CanDropColor = 1;
  int32_t GiveTimeForOneRune = 0;

  int16_t MapPos_X = 0;
  int16_t MapPos_Y = 0;

  int32_t CanMoveWoodyToTarget = 0;
  int32_t StopOnTargets = 1;
  int32_t MaxCubesInChain = 1;
  int32_t MinCubesToExplode = 3;
  int32_t RepaintCellAtExplosion = 0;
  int32_t MaxEqualColors = 2;

  // Parts per thousand, for levels without their own probabilities.
  int32_t NonGenericCubeProbability = 0;
  int32_t StickyCreateProbability = 0;
  int32_t BallCreateProbability = 0;
  int32_t RepainterCreateProbability = 0;

  std::vector<GCompleteRule> completeRules;
  std::vector<GFailedRule> failedRules;

  int32_t ScoresPerCubeExplode = 10;
  float NextGroupScoreMultiply = 1.0f;
  int32_t ScoresPerUncommonCube = 50;
  int32_t ScoresPerTargetCell = 250;
  int32_t CellsDestroyedForBonus = -1;
  int32_t CubeGroupsDestroyedForBonus = -1;
  int32_t CubesDestroyedForBonus = -1;

  // The level's own probabilities, parts per thousand.
  int32_t GenericCube = 0;
  int32_t StickyCube = 0;
  int32_t RepainterCube = 0;
  int32_t BallCube = 0;

  // Weights in percent for colours already on the board and on target cells.
  int32_t HandGiveProbIfSomeColorGem = 0;
  int32_t HandGiveProbIfSomeColorTarget = 0;

  // 1 when the level has no probabilities of its own.
  int32_t optionsWide = 1;
};
