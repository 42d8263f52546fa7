// The sample campaign: the list "LEVELS/levellist.csv" (the map's fifteen
// stages: three of four levels, then twelve of two, thirty-six levels in all)
// and the level options "LEVELS/options.ini", both stored scrambled like every
// shipped table, and the binary level maps.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Scrambler.h"
#include "tools/builder/Builders.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// One section, named as the list's "Options" column names it.
const char* const kOptionsText =
    "[Default]\r\n"
    "CubeMoveSpeed=10\r\n"
    "DelayGroupRemove=10\r\n"
    "DelayRunenRemove=10\r\n"
    "DelayRepaintBefore=5\r\n"
    "DelayRepaintAfter=5\r\n"
    "DelayBeforeSphericalMove=5\r\n"
    "DelayBeforeExplode=10\r\n"
    "KillReturned=0\r\n"
    "DelayAfterComplete=2000\r\n"
    "MaxTimedTime=600\r\n"
    "DelayBeforeGameOverWnd=500\r\n"
    "DelayFlashEmptyTargetCell=10000\r\n"
    "DeviationFlashEmptyTargetCell=50\r\n"
    "CanDropColor=1\r\n"
    "GiveTimeForOneRune=5\r\n"
    "CanMoveWoodyToTarget=0\r\n"
    "MaxCubesInChain=1\r\n"
    "MaxEqualColors=2\r\n"
    "MinCubesToExplode=3\r\n"
    "RepaintCellAtExplosion=0\r\n"
    "StopOnTargets=1\r\n"
    "DebugKeys=0\r\n"
    "NonGenericCubeProbability=0.1\r\n"
    "BallCreateProbability=0.3\r\n"
    "RepainterCreateProbability=0.3\r\n"
    "StickyCreateProbability=0.4\r\n"
    "HandGiveProbIfSomeColorGem=0.6\r\n"
    "HandGiveProbIfSomeColorTarget=0.8\r\n"
    "LevelCompleteRule0=TargetsDestroyed\r\n"
    "LevelFailedRule0=FieldFull\r\n"
    "LevelFailedRule1=TimeOut\r\n"
    "NextGroupScoreMultiply=1.5\r\n"
    "ScoresPerCubeExplode=10\r\n"
    "ScoresPerTargetCell=250\r\n"
    "ScoresPerUncommonCube=50\r\n"
    "CellsDestroyedForBonus=3\r\n"
    "CubeGroupsDestroyedForBonus=-1\r\n"
    "CubesDestroyedForBonus=-1\r\n"
    "FireBaseLifeTime=8000\r\n"
    "FireDeviationLifeTime=2000\r\n";

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct MapObject {
  uint32_t code, column, row;
};

// The first three stages are the longer ones; the rest are short, so the
// whole road to the last stage's story stays small.
constexpr int kLongStages = 3, kLongStageLevels = 4, kShortStageLevels = 2, kStages = 15;
constexpr int kLevels = kLongStages * kLongStageLevels + (kStages - kLongStages) * kShortStageLevels;

int StageOf(int level) {
  const int longLevels = kLongStages * kLongStageLevels;
  return level < longLevels ? level / kLongStageLevels : kLongStages + (level - longLevels) / kShortStageLevels;
}

bool StartsStage(int level) { return level == 0 || StageOf(level) != StageOf(level - 1); }

// The last level of the first stage and the campaign's very last: one colour
// and one shot, so the way to a story page (the first and the closing one)
// stays short.
constexpr int kStageFinale = 3, kCampaignFinale = kLevels - 1;
bool IsFinale(int level) { return level == kStageFinale || level == kCampaignFinale; }

// Object codes of the level-map format.
constexpr uint32_t kBonusCell = 1, kGenericCube = 2, kStickyCube = 8, kTargetCell = 26, kSteelWall = 32, kBomb = 33,
                   kWoody = 34, kEmptyCell = 37, kWayLeft = 38, kWayUp = 39, kWayRight = 40, kWayDown = 41,
                   kGlassUp = 44, kHole = 47;
// File colours in the order the format counts them: blue, green, orange, pink, red, yellow.
constexpr uint32_t kBlue = 0, kGreen = 1, kOrange = 2, kRed = 4, kYellow = 5;

// The first level teaches the shot: one blue target with two blue cubes
// beside it and a steel block below; a cube shot down its column stops on
// the target and the three burn it.
std::vector<MapObject> FirstLevel() {
  std::vector<MapObject> objects;
  for (uint32_t i = 2; i <= 10; ++i) {
    objects.push_back({kWayDown, i, 0});
    objects.push_back({kWayUp, i, 12});
    objects.push_back({kWayRight, 0, i});
    objects.push_back({kWayLeft, 12, i});
  }
  objects.push_back({kTargetCell + kBlue, 3, 3});
  for (uint32_t r = 1; r <= 11; ++r)
    for (uint32_t c = 1; c <= 11; ++c)
      if (c != 3 || r != 3) objects.push_back({kEmptyCell, c, r});
  objects.push_back({kGenericCube + kBlue, 4, 3});
  objects.push_back({kGenericCube + kBlue, 5, 3});
  objects.push_back({kSteelWall, 3, 4});
  return objects;
}

// The first stage and the campaign end on a row of three blue targets, two of them under
// blue cubes, the steel block below the third and a bomb far off: a cube
// shot down the third column stops on the free target and the three burn
// all of them.
std::vector<MapObject> StageFinale() {
  std::vector<MapObject> objects;
  for (uint32_t i = 2; i <= 10; ++i) {
    objects.push_back({kWayDown, i, 0});
    objects.push_back({kWayUp, i, 12});
    objects.push_back({kWayRight, 0, i});
    objects.push_back({kWayLeft, 12, i});
  }
  for (uint32_t c = 3; c <= 5; ++c) objects.push_back({kTargetCell + kBlue, c, 3});
  for (uint32_t r = 1; r <= 11; ++r)
    for (uint32_t c = 1; c <= 11; ++c)
      if (r != 3 || c < 3 || c > 5) objects.push_back({kEmptyCell, c, r});
  objects.push_back({kGenericCube + kBlue, 4, 3});
  objects.push_back({kGenericCube + kBlue, 5, 3});
  objects.push_back({kSteelWall, 3, 4});
  objects.push_back({kBomb, 9, 9});
  return objects;
}

// A 13 x 13 board: launcher arrows on the four edges pointing in, an open
// field of 11 x 11 cells, target cells and a few cubes that grow with the level.
std::vector<MapObject> CampaignLevel(int level) {
  std::vector<MapObject> objects;
  const int stage = StageOf(level);
  const uint32_t colours[5] = {kBlue, kGreen, kRed, kYellow, kOrange};
  const int colourCount = std::min(3 + stage, 5);
  for (uint32_t i = 2; i <= 10; ++i) {
    objects.push_back({kWayDown, i, 0});
    objects.push_back({kWayUp, i, 12});
    objects.push_back({kWayRight, 0, i});
    objects.push_back({kWayLeft, 12, i});
  }
  // Target cells sit on a ring around the centre, one more every level.
  static const uint32_t kTargets[][2] = {{3, 3}, {9, 9}, {9, 3}, {3, 9}, {6, 2}, {6, 10}, {2, 6}, {10, 6}};
  const int targets = 3 + level / 2 < 8 ? 3 + level / 2 : 8;
  std::vector<bool> special(13 * 13, false);
  for (int t = 0; t < targets; ++t) {
    const uint32_t c = kTargets[t][0], r = kTargets[t][1];
    objects.push_back({kTargetCell + colours[t % colourCount], c, r});
    special[r * 13 + c] = true;
  }
  if (level >= 6) {
    objects.push_back({kBonusCell, 4, 6});
    special[6 * 13 + 4] = true;
  }
  if (level >= 8) {
    objects.push_back({kHole, 8, 8});
    special[8 * 13 + 8] = true;
  }
  // Arrows inside the field bend a cube's path.
  objects.push_back({kWayRight, 2, 2});
  objects.push_back({kWayLeft, 10, 10});
  special[2 * 13 + 2] = special[10 * 13 + 10] = true;
  for (uint32_t r = 1; r <= 11; ++r)
    for (uint32_t c = 1; c <= 11; ++c)
      if (!special[r * 13 + c]) objects.push_back({kEmptyCell, c, r});
  // A small cluster in the middle, never three of a colour side by side.
  for (int k = 0; k < 5 + level / 2 && k < 9; ++k) {
    const uint32_t c = 5 + static_cast<uint32_t>(k % 3), r = 5 + static_cast<uint32_t>(k / 3);
    if (k == 4 && level >= 1) {
      objects.push_back({kBomb, c, r});
      continue;
    }
    const uint32_t kind = stage >= 1 && k == 2 ? kStickyCube : kGenericCube;
    objects.push_back({kind + colours[(k + level) % colourCount], c, r});
  }
  if (level >= 4) objects.push_back({kSteelWall, 7, 3});
  if (level >= 5) objects.push_back({kWoody, 5, 9});
  if (level >= 9) objects.push_back({kGlassUp, 8, 4});

  return objects;
}

std::string LevelMap(int level) {
  const std::vector<MapObject> objects =
      level == 0 ? FirstLevel() : IsFinale(level) ? StageFinale() : CampaignLevel(level);
  std::string bytes;
  PutU32(bytes, 0);
  PutU32(bytes, 0);
  PutU32(bytes, 13);
  PutU32(bytes, 13);
  PutU32(bytes, 24);
  PutU32(bytes, static_cast<uint32_t>(objects.size()));
  for (const MapObject& o : objects) {
    PutU32(bytes, o.code);
    PutU32(bytes, o.column);
    PutU32(bytes, o.row);
  }
  return bytes;
}

}  // namespace

bool BuildLevelList(const std::string& dataFolder) {
  // The first level and the two finales play with one colour only; the
  // second is a race against a short clock.
  constexpr int kSprintSeconds = 60;
  std::string text =
      "LevelName;LevelTime;Background;Options;ColorCount;GenericCube;StickyCube;RepainterCube;BallCube;"
      "AreStageLevel\r\n";
  for (int i = 0; i < kLevels; ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "level%02d.map;%d;%d;Default;%d;0.0;0.0;0.0;0.0;%d\r\n", i + 1,
                  i == 1 ? kSprintSeconds : std::max(360 - 10 * i, 240), StageOf(i),
                  i == 0 || IsFinale(i) ? 1 : std::min(3 + StageOf(i), 5), StartsStage(i) ? 1 : 0);
    text += row;
  }
  ScrambleBytes(text.data(), nullptr, static_cast<uint32_t>(text.size()), 0xC5);
  const std::filesystem::path folder = std::filesystem::path(dataFolder) / "LEVELS";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  if (!WriteFile(folder / "levellist.csv", text)) return false;
  std::string options = kOptionsText;
  ScrambleBytes(options.data(), nullptr, static_cast<uint32_t>(options.size()), 0xC5);
  if (!WriteFile(folder / "options.ini", options)) return false;
  for (int i = 0; i < kLevels; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.map", i + 1);
    if (!WriteFile(folder / name, LevelMap(i))) return false;
  }
  return true;
}
