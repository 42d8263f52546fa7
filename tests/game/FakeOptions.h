#pragma once
// The statistics' options held in memory: the progress block, the game mode
// and the timed game's budget, as the player's profile would keep them.
#include <cstdint>

#include "game/GStatistics.h"

struct FakeOptions : GStatisticsOptions {
  int32_t progress[GStatistics::kWords] = {};
  int32_t mode = 0;
  int32_t budget = -1;
  int32_t* GetProgress() override { return progress; }
  int32_t GetGameMode() override { return mode; }
  int32_t GetTimedBudget() override { return budget; }
  void SetTimedBudget(int32_t ms) override { budget = ms; }
};
