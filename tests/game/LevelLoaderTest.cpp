// Levels read from the scrambled level list and options and the binary level
// maps: every field, the object codes, damaged maps and the sample campaign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "app/OXmlDataset.h"
#include "app/Scrambler.h"
#include "app/OLogFile.h"
#include "game/GBoard.h"
#include "game/GCubeGenerator.h"
#include "game/GLevelLoader.h"
#include "game/GRule.h"
#include "app/FileUtils.h"
#include "tests/ParamNames.h"
#include "tests/FifoFiles.h"
#include "tests/app/TempDir.h"

namespace {

struct Obj {
  uint32_t code, column, row;
};

void Put(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string MapBytes(const std::vector<Obj>& objects, uint32_t width = 13, uint32_t height = 13) {
  std::string bytes;
  Put(bytes, 0);
  Put(bytes, 0);
  Put(bytes, width);
  Put(bytes, height);
  Put(bytes, 24);
  Put(bytes, static_cast<uint32_t>(objects.size()));
  for (const Obj& o : objects) {
    Put(bytes, o.code);
    Put(bytes, o.column);
    Put(bytes, o.row);
  }
  return bytes;
}

std::string Scrambled(std::string text) {
  ScrambleBytes(text.data(), nullptr, static_cast<uint32_t>(text.size()), 0xC5);
  return text;
}

const char* const kList =
    "LevelName;LevelTime;Background;Options;ColorCount;GenericCube;StickyCube;RepainterCube;BallCube\r\n"
    "a.map;120;2;Second;4;0.5;0.25;0.125;0.0\r\n"
    "b.map;300;1;First;3;0;0;0;0\r\n";

const char* const kOptions =
    "[First]\r\n"
    "CubeMoveSpeed=7\r\n"
    "LevelCompleteRule1=TargetsDestroyed\r\n"
    "LevelFailedRule0=FieldFull TimeOut\r\n"
    "[Second]\r\n"
    "MapPos_X=12\r\n"
    "DelayGroupRemove=4\r\n"
    "DelayFlashEmptyTargetCell=700\r\n"
    "DeviationFlashEmptyTargetCell=30\r\n"
    "GiveTimeForOneRune=5\r\n"
    "NonGenericCubeProbability=0.1234\r\n"
    "HandGiveProbIfSomeColorGem=0.0\r\n"
    "HandGiveProbIfSomeColorTarget=0.6\r\n"
    "NextGroupScoreMultiply=1.5\r\n"
    "ScoresPerTargetCell=300\r\n"
    "LevelCompleteRule0=TargetsDestroyed+OtherCubesDestroyed\r\n"
    "LevelCompleteRule1=ColorCubesDestroyed\r\n"
    "LevelFailedRule0=NoMovesLeft\r\n";

class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    SetAlertHook(nullptr);
  }
  void WriteFiles(const std::string& list = kList, const std::string& options = kOptions) {
    dir.Write("LEVELS/levellist.csv", Scrambled(list));
    dir.Write("LEVELS/options.ini", Scrambled(options));
    loader.Init(nullptr);
  }

  TempDir dir;
  std::filesystem::path cwd;
  std::vector<std::string> alerts;
  GLevelLoader loader;
  GLevelRecord record;
};

TEST_F(LevelLoaderTest, ListOptionsAndMapFillTheRecord) {
  WriteFiles();
  dir.Write("LEVELS/a.map", MapBytes({{26, 2, 0}, {2, 2, 0}, {38, 5, 1}}));
  ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(0, record.levelIndex);
  EXPECT_EQ(0, record.byName);
  EXPECT_EQ("a.map", record.mapFile);
  EXPECT_EQ(120, record.LevelTime);
  EXPECT_EQ(2, record.Background);
  EXPECT_EQ(4, record.ColorCount);
  EXPECT_EQ(500, record.GenericCube);
  EXPECT_EQ(250, record.StickyCube);
  EXPECT_EQ(125, record.RepainterCube);
  EXPECT_EQ(0, record.optionsWide);
  // The named section, with the loader's defaults for missing keys.
  EXPECT_EQ(12, record.MapPos_X);
  EXPECT_EQ(-1, record.MapPos_Y);
  EXPECT_EQ(-1, record.CubeMoveSpeed);
  EXPECT_EQ(4, record.DelayGroupRemove);
  EXPECT_EQ(2000, record.DelayAfterComplete);
  EXPECT_EQ(6000, record.MaxTimedTime);
  EXPECT_EQ(500, record.DelayBeforeGameOverWnd);
  EXPECT_EQ(5, record.GiveTimeForOneRune);
  EXPECT_EQ(123, record.NonGenericCubeProbability);
  EXPECT_EQ(100, record.HandGiveProbIfSomeColorGem);  // 0 becomes 100
  EXPECT_EQ(60, record.HandGiveProbIfSomeColorTarget);
  EXPECT_FLOAT_EQ(1.5f, record.NextGroupScoreMultiply);
  EXPECT_EQ(300, record.ScoresPerTargetCell);
  EXPECT_EQ(-1, record.ScoresPerCubeExplode);
  EXPECT_EQ(-1, record.CellsDestroyedForBonus);
  EXPECT_EQ(-1, record.FireBaseLifeTime);
  EXPECT_EQ(0, record.MinCubesToExplode);
  ASSERT_EQ(2u, record.completeRules.size());
  EXPECT_EQ(1, record.completeRules[0].TargetsDestroyed);
  EXPECT_EQ(0, record.completeRules[0].ColorCubesDestroyed);
  EXPECT_EQ(1, record.completeRules[0].OtherCubesDestroyed);
  EXPECT_EQ(1, record.completeRules[1].ColorCubesDestroyed);
  ASSERT_EQ(1u, record.failedRules.size());
  EXPECT_EQ(1, record.failedRules[0].NoMovesLeft);
  // The map: a target cell with a cube on it and an arrow.
  ASSERT_EQ(13, record.width);
  ASSERT_EQ(169u, record.cells.size());
  EXPECT_EQ(kCellEmpty, record.cells[2].kind);
  EXPECT_EQ(kCellTarget, record.cells[2].baseKind);
  EXPECT_EQ(700, record.cells[2].flashDelay);
  EXPECT_EQ(30, record.cells[2].flashDeviation);
  EXPECT_EQ(kCellWay, record.cells[13 + 5].kind);
  EXPECT_EQ(kDirLeft, record.cells[13 + 5].direction);
  EXPECT_EQ(kCellBlack, record.cells[0].kind);  // no object: a default cell
  EXPECT_EQ(0, record.cells[0].flashDelay);
  ASSERT_EQ(1u, record.cubes.size());
  EXPECT_EQ(kCubeGeneric, record.cubes[0].kind);
  EXPECT_EQ(2, record.cubes[0].column);
}

TEST_F(LevelLoaderTest, EachLevelReadsItsOwnSectionWhateverCameBefore) {
  WriteFiles();
  dir.Write("LEVELS/a.map", MapBytes({}));
  dir.Write("LEVELS/b.map", MapBytes({}));
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(1, loader.LoadLevel(1, record, nullptr));
    EXPECT_EQ(7, record.CubeMoveSpeed);
    EXPECT_EQ(300, record.LevelTime);
    EXPECT_EQ(1, record.Background);
    EXPECT_EQ(1, record.optionsWide);
    // Complete rules start at 1 here: there is none.
    EXPECT_TRUE(record.completeRules.empty());
    ASSERT_EQ(1u, record.failedRules.size());
    EXPECT_EQ(1, record.failedRules[0].FieldFull);
    EXPECT_EQ(1, record.failedRules[0].TimeOut);
    EXPECT_EQ(0, record.failedRules[0].NoMovesLeft);
    ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
    EXPECT_EQ(12, record.MapPos_X);
  }
}

TEST_F(LevelLoaderTest, AnUnknownSectionNameReadsTheFirstSection) {
  // Missing columns take the defaults.
  WriteFiles("LevelName;Options\r\na.map;Nowhere\r\nb.map;\r\n");
  dir.Write("LEVELS/a.map", MapBytes({}));
  dir.Write("LEVELS/b.map", MapBytes({}));
  for (int level : {0, 1}) {
    ASSERT_EQ(1, loader.LoadLevel(level, record, nullptr));
    EXPECT_EQ(7, record.CubeMoveSpeed) << level;
    EXPECT_EQ(360, record.LevelTime);
    EXPECT_EQ(0, record.Background);
  }
}

TEST_F(LevelLoaderTest, ObjectCodesMakeTheirCellsAndCubes) {
  WriteFiles();
  struct Case {
    uint32_t code;
    int32_t cellKind, baseKind, cellColour, direction;  // -1: not looked at
    int32_t cubeKind, cubeColour;                       // -1: no cube
  };
  const Case cases[] = {
      {1, kCellEmpty, kCellBonus, 0, kDirNone, -1, -1},
      {2, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourBlue},
      {3, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourGreen},
      {4, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourOrange},
      {5, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourPink},
      {6, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourRed},
      {7, kCellBlack, kCellBlack, -1, -1, kCubeGeneric, kColourYellow},
      {8, kCellBlack, kCellBlack, -1, -1, kCubeSticky, kColourBlue},
      {19, kCellBlack, kCellBlack, -1, -1, kCubeRepainter, kColourYellow},
      {22, kCellBlack, kCellBlack, -1, -1, kCubeSpherical, kColourOrange},
      {26, kCellEmpty, kCellTarget, kColourBlue, kDirNone, -1, -1},
      {28, kCellEmpty, kCellTarget, kColourOrange, kDirNone, -1, -1},
      {30, kCellEmpty, kCellTarget, kColourRed, kDirNone, -1, -1},
      {32, kCellBlack, kCellBlack, -1, -1, kCubeSteelWall, 0},
      {33, kCellBlack, kCellBlack, -1, -1, kCubeBomb, 0},
      {34, kCellBlack, kCellBlack, -1, -1, kCubeWoody, 0},
      {35, kCellBlack, kCellBlack, -1, -1, kCubeImmovable, 0},
      {36, kCellBlack, kCellBlack, -1, -1, -1, -1},
      {37, kCellEmpty, kCellEmpty, -1, kDirNone, -1, -1},
      {39, kCellWay, kCellWay, -1, kDirUp, -1, -1},
      {40, kCellWay, kCellWay, -1, kDirRight, -1, -1},
      {41, kCellWay, kCellWay, -1, kDirDown, -1, -1},
      {43, kCellBlack, kCellBlack, -1, -1, kCubeGlass, kDirLeft},
      {44, kCellBlack, kCellBlack, -1, -1, kCubeGlass, kDirUp},
      {45, kCellBlack, kCellBlack, -1, -1, kCubeGlass, kDirRight},
      {46, kCellBlack, kCellBlack, -1, -1, kCubeGlass, kDirDown},
      {47, kCellHole, kCellHole, -1, kDirNone, -1, -1},
      {48, kCellBlack, kCellBlack, -1, -1, -1, -1},
      {0, kCellBlack, kCellBlack, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    dir.Write("LEVELS/a.map", MapBytes({{c.code, 4, 6}}));
    ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr)) << c.code;
    const GCellRecord& cell = record.cells[6 * 13 + 4];
    EXPECT_EQ(c.cellKind, cell.kind) << c.code;
    EXPECT_EQ(c.baseKind, cell.baseKind) << c.code;
    if (c.cellColour >= 0) {
      EXPECT_EQ(c.cellColour, cell.colour) << c.code;
    }
    if (c.cellKind == kCellEmpty || c.cellKind == kCellHole) {
      EXPECT_LT(cell.colour, 10) << c.code;
    }
    if (c.direction >= 0) {
      EXPECT_EQ(c.direction, cell.direction) << c.code;
    }
    if (c.cubeKind < 0) {
      EXPECT_TRUE(record.cubes.empty()) << c.code;
      continue;
    }
    ASSERT_EQ(1u, record.cubes.size()) << c.code;
    EXPECT_EQ(c.cubeKind, record.cubes[0].kind) << c.code;
    EXPECT_EQ(c.cubeColour, record.cubes[0].colour) << c.code;
    EXPECT_EQ(4, record.cubes[0].column);
    EXPECT_EQ(6, record.cubes[0].row);
  }
  dir.Write("LEVELS/a.map", MapBytes({{42, 0, 0}}));
  ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
  ASSERT_EQ(1u, record.cubes.size());
  EXPECT_LE(record.cubes[0].colour, 3);
}

TEST_F(LevelLoaderTest, CubesAreCollectedRowByRowFromTheRight) {
  WriteFiles();
  dir.Write("LEVELS/a.map", MapBytes({{2, 1, 0},
                                      {3, 5, 0},
                                      {4, 0, 1},
                                      {5, 5, 0},  // the later cube on one slot wins
                                      {26, 0, 1},  // a cell code under a cube: both
                                      {6, 13, 0},  // off the grid: skipped
                                      {6, 0, 13},
                                      {6, 0xFFFFFFFF, 2}}));
  ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
  ASSERT_EQ(3u, record.cubes.size());
  EXPECT_EQ(5, record.cubes[0].column);
  EXPECT_EQ(kColourPink, record.cubes[0].colour);
  EXPECT_EQ(1, record.cubes[1].column);
  EXPECT_EQ(1, record.cubes[2].row);
  EXPECT_EQ(kCellTarget, record.cells[13].baseKind);
}

TEST_F(LevelLoaderTest, ALevelNamedByItsFileOrOnTheCommandLine) {
  WriteFiles();
  dir.Write("LEVELS/a.map", MapBytes({{2, 0, 0}}));
  dir.Write("LEVELS/b.map", MapBytes({}));
  dir.Write("LEVELS/mine.map", MapBytes({{2, 0, 0}, {2, 1, 0}}));
  ASSERT_EQ(1, loader.LoadLevel(7, record, "b.map"));
  EXPECT_EQ(1, record.levelIndex);
  EXPECT_EQ(1, record.byName);
  EXPECT_EQ("b.map", record.mapFile);
  loader.SetCommandLineLevel("mine.map");
  ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
  EXPECT_EQ("mine.map", record.mapFile);
  EXPECT_EQ(2u, record.cubes.size());
  ASSERT_EQ(1, loader.LoadLevel(1, record, nullptr));  // only level 0 is replaced
  EXPECT_EQ("b.map", record.mapFile);
}

TEST_F(LevelLoaderTest, MissingRowsOptionsAndMapsFail) {
  WriteFiles();
  EXPECT_EQ(0, loader.LoadLevel(2, record, nullptr));
  EXPECT_EQ(0, loader.LoadLevel(-1, record, nullptr));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(0, loader.LoadLevel(0, record, nullptr));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("Unable to load level map:\nLEVELS/a.map", alerts[0]);
  alerts.clear();
  WriteFiles(kList, "# nothing but a comment\r\n");
  EXPECT_EQ(0, loader.LoadLevel(0, record, nullptr));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("Failed to find any blocks in options.ini", alerts[0]);
}

// Every number of the level list and the options, as a careless or damaged
// file may hold it. A number too big for 32 bits (never read as its low
// bits) is held to the end of its range that means the same; text that no
// number starts (empty, "abc") takes the missing key's default; "1e30" where
// a whole number belongs is 1, as the table's reader takes it, and the "e30"
// after it is told. Each way the log names the file, the key and the value,
// and no alert is shown.
struct LoadedKey {
  const char* key;
  bool inList;  // a column of the level list, else a key of the options
  double (*field)(const GLevelRecord& r);
  double fallback;  // a missing key's value
  double least;     // what a huge negative number is held to
  double most;      // what a huge positive number is held to
  bool fraction;    // a decimal fraction, else a whole number
};
#define LD_FIELD(f) [](const GLevelRecord& r) { return static_cast<double>(r.f); }
constexpr double kBoard = 255.0 * 255.0;  // the largest board the loader takes
constexpr double kMs = 2147483647.0;      // any 32-bit count of milliseconds
constexpr double kSeconds = 2147483.0;    // seconds whose milliseconds fit 32 bits
constexpr double kMost32 = 2147483647.0, kLeast32 = -2147483648.0;
const LoadedKey kLoadedKeys[] = {
    {"LevelTime", true, LD_FIELD(LevelTime), 360, -1, kSeconds, false},
    {"Background", true, LD_FIELD(Background), 0, -1, 32767, false},
    {"ColorCount", true, LD_FIELD(ColorCount), 0, 0, 6, false},
    {"GenericCube", true, LD_FIELD(GenericCube), 0, 0, kMost32, true},
    {"StickyCube", true, LD_FIELD(StickyCube), 0, 0, kMost32, true},
    {"RepainterCube", true, LD_FIELD(RepainterCube), 0, 0, kMost32, true},
    {"BallCube", true, LD_FIELD(BallCube), 0, 0, kMost32, true},
    {"MapPos_X", false, LD_FIELD(MapPos_X), -1, -32768, 32767, false},
    {"MapPos_Y", false, LD_FIELD(MapPos_Y), -1, -32768, 32767, false},
    {"CubeMoveSpeed", false, LD_FIELD(CubeMoveSpeed), -1, -1, 1000, false},
    {"DelayGroupRemove", false, LD_FIELD(DelayGroupRemove), 0, 0, 32767, false},
    {"DelayRunenRemove", false, LD_FIELD(DelayRunenRemove), 0, 0, 32767, false},
    {"DelayRepaintAfter", false, LD_FIELD(DelayRepaintAfter), 0, 0, 32767, false},
    {"DelayRepaintBefore", false, LD_FIELD(DelayRepaintBefore), 0, 0, 32767, false},
    {"DelayBeforeSphericalMove", false, LD_FIELD(DelayBeforeSphericalMove), 0, 0, 32767, false},
    {"DelayBeforeExplode", false, LD_FIELD(DelayBeforeExplode), 0, 0, 32767, false},
    {"DelayAfterComplete", false, LD_FIELD(DelayAfterComplete), 2000, 0, kMs, false},
    {"MaxTimedTime", false, LD_FIELD(MaxTimedTime), 6000, 0, kSeconds, false},
    {"DelayBeforeGameOverWnd", false, LD_FIELD(DelayBeforeGameOverWnd), 500, 0, kMs, false},
    {"DelayFlashEmptyTargetCell", false, LD_FIELD(DelayFlashEmptyTargetCell), 10000, 0, kMs, false},
    {"DeviationFlashEmptyTargetCell", false, LD_FIELD(DeviationFlashEmptyTargetCell), 50, 0, kMs, false},
    {"GiveTimeForOneRune", false, LD_FIELD(GiveTimeForOneRune), 0, 0, kSeconds, false},
    // A switch: any number but 0 is on.
    {"KillReturned", false, LD_FIELD(KillReturned), 0, 1, 1, false},
    {"CanDropColor", false, LD_FIELD(CanDropColor), 1, 1, 1, false},
    {"CanMoveWoodyToTarget", false, LD_FIELD(CanMoveWoodyToTarget), 0, 1, 1, false},
    {"RepaintCellAtExplosion", false, LD_FIELD(RepaintCellAtExplosion), 0, 1, 1, false},
    {"StopOnTargets", false, LD_FIELD(StopOnTargets), 0, 1, 1, false},
    {"DebugKeys", false, LD_FIELD(DebugKeys), 0, 1, 1, false},
    {"MaxCubesInChain", false, LD_FIELD(MaxCubesInChain), 0, -1, kBoard, false},
    {"MaxEqualColors", false, LD_FIELD(MaxEqualColors), 0, 0, kBoard, false},
    // Thresholds past any board stay out of reach.
    {"MinCubesToExplode", false, LD_FIELD(MinCubesToExplode), 0, 0, kBoard + 1, false},
    {"CellsDestroyedForBonus", false, LD_FIELD(CellsDestroyedForBonus), -1, -1, kBoard + 1, false},
    {"CubeGroupsDestroyedForBonus", false, LD_FIELD(CubeGroupsDestroyedForBonus), -1, -1, kBoard + 1, false},
    {"CubesDestroyedForBonus", false, LD_FIELD(CubesDestroyedForBonus), -1, -1, kBoard + 1, false},
    // Any 32-bit base: the sum with the deviation's random part saturates.
    {"FireBaseLifeTime", false, LD_FIELD(FireBaseLifeTime), -1, kLeast32, kMost32, false},
    {"FireDeviationLifeTime", false, LD_FIELD(FireDeviationLifeTime), -1, -1, kMs, false},
    {"ScoresPerCubeExplode", false, LD_FIELD(ScoresPerCubeExplode), -1, -kMs - 1, kMs, false},
    {"ScoresPerTargetCell", false, LD_FIELD(ScoresPerTargetCell), -1, -kMs - 1, kMs, false},
    {"ScoresPerUncommonCube", false, LD_FIELD(ScoresPerUncommonCube), -1, -kMs - 1, kMs, false},
    {"NonGenericCubeProbability", false, LD_FIELD(NonGenericCubeProbability), 0, 0, 1000, true},
    // Weights drawn over their sum: any weight of 0 or more, in thousandths.
    {"BallCreateProbability", false, LD_FIELD(BallCreateProbability), 0, 0, kMost32, true},
    {"RepainterCreateProbability", false, LD_FIELD(RepainterCreateProbability), 0, 0, kMost32, true},
    {"StickyCreateProbability", false, LD_FIELD(StickyCreateProbability), 0, 0, kMost32, true},
    // Any weight in hundredths; one below 1 leaves the colour out.
    {"HandGiveProbIfSomeColorGem", false, LD_FIELD(HandGiveProbIfSomeColorGem), 100, kLeast32, kMost32, true},
    {"HandGiveProbIfSomeColorTarget", false, LD_FIELD(HandGiveProbIfSomeColorTarget), 100, kLeast32, kMost32, true},
    {"NextGroupScoreMultiply", false, LD_FIELD(NextGroupScoreMultiply), -1, -2147483648.0, 2147483648.0, true},
};
#undef LD_FIELD

class LoadedNumbers : public LevelLoaderTest {
 protected:
  // Loads level 0 with every key of the table (or only the one named) at the
  // value; true when it loaded.
  bool LoadWith(const std::string& value, const char* only = nullptr) {
    std::string header = "LevelName;Options", row = "a.map;Any";
    std::string options = "[Any]\r\n";
    for (const LoadedKey& k : kLoadedKeys) {
      if (only && std::string(only) != k.key) continue;
      if (k.inList) {
        header += std::string(";") + k.key;
        row += ";" + value;
      } else {
        options += std::string(k.key) + "=" + value + "\r\n";
      }
    }
    dir.Write("LEVELS/levellist.csv", Scrambled(header + "\r\n" + row + "\r\n"));
    dir.Write("LEVELS/options.ini", Scrambled(options));
    dir.Write("LEVELS/a.map", MapBytes({{2, 2, 0}}));
    loader.Init(nullptr);
    loader.SetLog(&log);
    return loader.LoadLevel(0, record, nullptr) == 1;
  }
  std::string Log() const { return dir.Read("loaded.html"); }
  OLogFile log{"loaded.html"};
};

TEST_F(LoadedNumbers, PastThirtyTwoBitsIsHeldAndNoNumberTakesTheDefault) {
  enum Reads { kLeast, kMost, kDefault, kFractionMostElseOne };
  struct Value {
    const char* text;
    Reads reads;
  };
  // 2^32 + 1 would read as 1 if a number too big for 32 bits kept its low
  // bits.
  const Value values[] = {{"99999999999", kMost}, {"-99999999999", kLeast}, {"4294967297", kMost},
                          {"1e30", kFractionMostElseOne}, {"", kDefault}, {"abc", kDefault}};
  for (const Value& v : values) {
    SCOPED_TRACE(std::string("value ") + v.text);
    const uint32_t errors = log.GetErrorCount();
    ASSERT_TRUE(LoadWith(v.text));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(errors + std::size(kLoadedKeys), log.GetErrorCount());
    const std::string text = Log();
    for (const LoadedKey& k : kLoadedKeys) {
      SCOPED_TRACE(k.key);
      const bool noNumber = v.reads == kDefault;
      const bool one = v.reads == kFractionMostElseOne && !k.fraction;
      const double expected = noNumber ? k.fallback : one ? 1 : v.reads == kLeast ? k.least : k.most;
      EXPECT_NEAR(expected, k.field(record), std::abs(expected) * 1e-7 + 0.001);
      // The whole text is quoted where it is told as text, so an empty value shows.
      const bool quoted = noNumber || one;
      std::string named = k.inList ? "LEVELS/levellist.csv: " : "LEVELS/options.ini: ";
      named.append(k.key).append(" = ").append(quoted ? "\"" : "").append(v.text).append(quoted ? "\"" : "");
      if (one) named += ": \"e30\" after the number 1 is not read";
      EXPECT_NE(std::string::npos, text.find(named)) << named;
    }
  }
}

// What a designer writes, key by key, and the value the table's own reader
// gives it: the number that starts the text ("%d" and StrToInt for whole
// numbers, "%f" and the text-to-double conversion for fractions). Text after
// it is told in one log line with the file, the key and that text, unless it
// is a comment. A value differs from that reading only where the game's
// arithmetic cannot carry it, and then the log tells the value it is held to.
TEST_F(LoadedNumbers, DesignerValuesKeepTheirMeaning) {
  struct Case {
    const char* key;
    const char* text;
    double expected;
    const char* told;  // what the log line says after "<file>: ", or null for none
  };
  const Case cases[] = {
      // A comment or a unit after the number.
      {"MinCubesToExplode", "4 ;four make a group", 4, nullptr},
      {"ScoresPerTargetCell", "300 # a target", 300, nullptr},
      {"MaxCubesInChain", "5.0", 5, "MaxCubesInChain = \"5.0\": \".0\" after the number 5 is not read"},
      {"LevelTime", "120s", 120, "LevelTime = \"120s\": \"s\" after the number 120 is not read"},
      {"DelayBeforeGameOverWnd", "12abc", 12,
       "DelayBeforeGameOverWnd = \"12abc\": \"abc\" after the number 12 is not read"},
      {"StickyCube", "2.5x", 2500, "StickyCube = \"2.5x\": \"x\" after the number 2.5 is not read"},
      {"CubeMoveSpeed", "0x10", 0, "CubeMoveSpeed = \"0x10\": \"x10\" after the number 0 is not read"},
      {"NextGroupScoreMultiply", "1.5e1x", 15, "NextGroupScoreMultiply = \"1.5e1x\": \"x\" after the number 1.5e1"},
      // "%d" and "%f" skip blanks before the number; StrToInt does not.
      {"DelayGroupRemove", " 7", 7, nullptr},
      {"NonGenericCubeProbability", " 0.25", 250, nullptr},
      {"LevelTime", " 120", 360, "LevelTime = \" 120\" does not start with a whole number; the default 360 is used"},
      {"Background", "+3", 3, nullptr},
      // "%f" reads a bare "0x" as no number, the text-to-double conversion as 0.
      {"NonGenericCubeProbability", "0x", 0, "NonGenericCubeProbability = \"0x\" does not start with a number"},
      {"GenericCube", "0x", 0, "GenericCube = \"0x\": \"x\" after the number 0 is not read"},
      {"DelayBeforeGameOverWnd", "abc", 500,
       "DelayBeforeGameOverWnd = \"abc\" does not start with a whole number; the default 500 is used"},
      {"NextGroupScoreMultiply", "nan", -1, "NextGroupScoreMultiply = nan is not a number; the default -1.000000"},
      // Weights drawn over their sum: 2.0 against 1.0 is two to one.
      {"GenericCube", "2.0", 2000, nullptr},
      {"BallCube", "1.0", 1000, nullptr},
      {"RepainterCube", "1000", 1000000, nullptr},
      {"BallCreateProbability", "2.0", 2000, nullptr},
      {"RepainterCreateProbability", "3", 3000, nullptr},
      {"StickyCreateProbability", "1.5", 1500, nullptr},
      // A weight below 0 would eat into the next kind's share: it has none.
      {"GenericCube", "-0.5", 0, "GenericCube = -0.5 is outside 0.000000 to 2147483.647000; it means the same as 0.000000"},
      {"BallCube", "inf", 2147483647,
       "BallCube = inf: 1000 times it passes 32 bits; the nearest number that fits, 2147483.647000, is used"},
      // The hand's weights in hundredths: 2.0 is twice the even weight of 100.
      {"HandGiveProbIfSomeColorGem", "2.0", 200, nullptr},
      {"HandGiveProbIfSomeColorTarget", "2.0", 200, nullptr},
      {"HandGiveProbIfSomeColorGem", "-2.0", -200, nullptr},
      {"HandGiveProbIfSomeColorTarget", "0.0", 100, nullptr},  // 0 stands for the whole hundred
      // A fire's base below -1: with a deviation of 2000 about half go out at once.
      {"FireBaseLifeTime", "-1000", -1000, nullptr},
      {"FireBaseLifeTime", "-2147483648", -2147483648.0, nullptr},
      {"FireBaseLifeTime", "6000000", 6000000, nullptr},  // a fire of 100 minutes
      // Large numbers the game carries.
      {"MaxCubesInChain", "999", 999, nullptr},         // a chain as long as any board
      {"MinCubesToExplode", "999", 999, nullptr},       // groups never burn
      {"CellsDestroyedForBonus", "999", 999, nullptr},  // never a bonus
      {"CubeGroupsDestroyedForBonus", "999", 999, nullptr},
      {"LevelTime", "100000", 100000, nullptr},
      // Held to the nearest number of the same meaning.
      {"ColorCount", "7", 6, "ColorCount = 7 is outside 0 to 6"},  // six or more: every absent colour
      {"StopOnTargets", "2", 1, "StopOnTargets = 2 is a switch"},
      {"CanMoveWoodyToTarget", "-1", 1, "CanMoveWoodyToTarget = -1 is a switch"},
      {"RepaintCellAtExplosion", "2", 1, "RepaintCellAtExplosion = 2 is a switch"},
      {"KillReturned", "-1", 1, "KillReturned = -1 is a switch"},
      {"DebugKeys", "2", 1, "DebugKeys = 2 is a switch"},
      {"CubeMoveSpeed", "2000", 1000, "CubeMoveSpeed = 2000 is outside -1 to 1000"},  // the fastest
      {"CubeMoveSpeed", "-5", -1, "CubeMoveSpeed = -5 is outside -1 to 1000"},        // the slowest
      {"MinCubesToExplode", "-3", 0, "MinCubesToExplode = -3 is outside 0 to"},        // every group burns
      {"CubesDestroyedForBonus", "-7", -1, "CubesDestroyedForBonus = -7 is outside -1 to"},
      {"NonGenericCubeProbability", "1.5", 1000, "NonGenericCubeProbability = 1.5 is outside 0.000000 to 1.000000"},
      {"NextGroupScoreMultiply", "1e30", 2147483648.0, "NextGroupScoreMultiply = 1e30 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    const LoadedKey* k = nullptr;
    for (const LoadedKey& each : kLoadedKeys)
      if (std::string(each.key) == c.key) k = &each;
    ASSERT_NE(nullptr, k);
    const uint32_t errors = log.GetErrorCount();
    ASSERT_TRUE(LoadWith(c.text, c.key));
    EXPECT_TRUE(alerts.empty());
    EXPECT_NEAR(c.expected, k->field(record), 0.001);
    EXPECT_EQ(errors + (c.told ? 1 : 0), log.GetErrorCount()) << Log();
    if (c.told) {
      const std::string line = std::string(k->inList ? "LEVELS/levellist.csv: " : "LEVELS/options.ini: ") + c.told;
      EXPECT_NE(std::string::npos, Log().find(line)) << line << "\n" << Log();
    }
  }
}

// Weights read from the files as the cube generator draws them: 2.0 against
// 1.0 gives two cubes of the one kind or colour for each of the other, also
// where the weights' sum passes what one draw covers. The seed is fixed, so
// the counts are the same on every run; the bounds are wide for any seed.
TEST_F(LoadedNumbers, WeightsOfTwoAgainstOneDrawTwoToOne) {
  struct Case {
    const char* name;
    const char* weights;  // the level list's columns GenericCube;BallCube
    const char* options;
    bool colours;          // count colours 0 and 1, else the two kinds
    int32_t more, fewer;
  };
  const Case cases[] = {
      {"per level", "2.0;1.0", "", false, kCubeGeneric, kCubeSpherical},
      {"per level, past one draw", "2000000;1000000", "", false, kCubeGeneric, kCubeSpherical},
      {"options-wide", "0;0", "NonGenericCubeProbability=1\r\nBallCreateProbability=2.0\r\nStickyCreateProbability=1.0\r\n",
       false, kCubeSpherical, kCubeSticky},
      // Blue stands among the cubes, green on a target.
      {"a colour on the board", "0;0", "HandGiveProbIfSomeColorGem=2.0\r\n", true, kColourBlue, kColourGreen},
      {"colours, past one draw", "0;0", "HandGiveProbIfSomeColorGem=20000000\r\nHandGiveProbIfSomeColorTarget=10000000\r\n",
       true, kColourBlue, kColourGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("LEVELS/levellist.csv",
              Scrambled(std::string("LevelName;Options;GenericCube;BallCube\r\na.map;Any;") + c.weights + "\r\n"));
    dir.Write("LEVELS/options.ini", Scrambled(std::string("[Any]\r\n") + c.options));
    dir.Write("LEVELS/a.map", MapBytes({{2, 2, 0}}));
    loader.Init(nullptr);
    loader.SetLog(&log);
    ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
    GRule rule;
    rule.SetRecord(&record);
    rule.SetKindShownQuery([](int32_t) { return true; });
    GCubeGenerator generator;
    generator.SetRule(&rule, &record);
    generator.Seed(1234);
    generator.SetColours(c.colours ? 0b11 : 0b1);
    const uint8_t cubes[kColourCount] = {1, 0, 0, 0, 0, 0};
    const uint8_t targets[kColourCount] = {0, 1, 0, 0, 0, 0};
    int more = 0, fewer = 0;
    for (int i = 0; i < 3000; ++i) {
      GCubeDescriptor d;
      generator.GenerateCube(d, 10, cubes, targets);
      const int32_t drawn = c.colours ? d.colour : d.kind;
      more += drawn == c.more;
      fewer += drawn == c.fewer;
    }
    EXPECT_GE(more + fewer, 2990);
    EXPECT_GT(more, fewer * 18 / 10) << more << " to " << fewer;
    EXPECT_LT(more, fewer * 22 / 10) << more << " to " << fewer;
  }
  EXPECT_EQ(0u, log.GetErrorCount()) << Log();
}

// The level list and options damaged as a broken copy leaves them: the
// loader refuses them and the alert names the file, and the line where the
// damage sits.
struct DamagedTable {
  const char* name;
  const char* file;
  std::string (*damage)(std::string text);  // null: the file is a folder
  const char* alert;
};
const DamagedTable kDamagedTables[] = {
    {"options_empty", "LEVELS/options.ini", [](std::string) { return std::string(); },
     "Unable to read LEVELS/options.ini:\nthe file is empty."},
    {"options_folder", "LEVELS/options.ini", nullptr, "Unable to read LEVELS/options.ini:\nit is a folder, not a file."},
    {"options_half", "LEVELS/options.ini", [](std::string t) { return t.substr(0, 100); },
     "LEVELS/options.ini, line 5:\nthe last line is cut short: the file ends inside it."},
    {"list_half", "LEVELS/levellist.csv", [](std::string t) { return t.substr(0, 120); },
     "LEVELS/levellist.csv, line 2:\nthe last row is cut short: the file ends inside it."},
    {"list_header_flipped", "LEVELS/levellist.csv",
     [](std::string t) {
       t[0] = static_cast<char>(t[0] ^ 0xFF);
       return t;
     },
     "LEVELS/levellist.csv, line 1:\nthe header has no column \"LevelName\"."},
};

class DamagedLevelTables : public LevelLoaderTest, public ::testing::WithParamInterface<DamagedTable> {};

TEST_P(DamagedLevelTables, AreRefusedNamingTheFile) {
  const DamagedTable c = GetParam();
  WriteFiles();
  alerts.clear();
  const std::string plain = std::string(c.file) == "LEVELS/options.ini" ? kOptions : kList;
  std::filesystem::remove(dir / c.file);
  if (c.damage)
    dir.Write(c.file, Scrambled(c.damage(plain)));
  else
    std::filesystem::create_directories(dir / c.file);
  EXPECT_EQ(0, loader.Init(nullptr));
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(c.alert, alerts[0]);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLevelTables, ::testing::ValuesIn(kDamagedTables),
                         ld_test::NameBy<&DamagedTable::name>());

// A FIFO, a folder or a file larger than its kind can be, in place of the
// level list, the options or a map: refused at once (never waiting for the
// FIFO's writer, never reading the huge file), with the file's usual alert.
TEST_F(LevelLoaderTest, SpecialFilesAreRefusedAtOnce) {
  using ld_test::SpecialFile;
  struct Case {
    const char* file;
    SpecialFile kind;
    const char* alert;
  } cases[] = {
      {"LEVELS/options.ini", SpecialFile::Fifo, "Unable to read LEVELS/options.ini:\nit is not a regular file."},
      {"LEVELS/options.ini", SpecialFile::Oversized, "Unable to read LEVELS/options.ini:\nit is too large."},
      {"LEVELS/levellist.csv", SpecialFile::Fifo, "Unable to read LEVELS/levellist.csv:\nit is not a regular file."},
      {"LEVELS/levellist.csv", SpecialFile::Oversized, "Unable to read LEVELS/levellist.csv:\nit is too large."},
      {"LEVELS/a.map", SpecialFile::Fifo, "Unable to load level map:\nLEVELS/a.map"},
      {"LEVELS/a.map", SpecialFile::Folder, "Unable to load level map:\nLEVELS/a.map"},
      {"LEVELS/a.map", SpecialFile::Oversized, "Unable to load level map:\nLEVELS/a.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + ld_test::SpecialFileName(c.kind));
    WriteFiles();
    dir.Write("LEVELS/a.map", MapBytes({{2, 2, 0}}));
    const bool map = std::string(c.file) == "LEVELS/a.map";
    const uint64_t oversized = (map ? kMaxLevelMapBytes : kMaxTextFileBytes) + 1;
    ASSERT_TRUE(ld_test::MakeSpecialFile(dir / c.file, c.kind, oversized));
    alerts.clear();
    int loaded = -1;
    EXPECT_TRUE(ld_test::ReturnsUnblocked(dir / c.file, [&] {
      loaded = map ? loader.LoadLevel(0, record, nullptr) : loader.Init(nullptr);
    })) << "waited for a writer of the FIFO";
    EXPECT_EQ(0, loaded);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(c.alert, alerts[0]);
    std::filesystem::remove_all(dir / c.file);
  }
}

TEST_F(LevelLoaderTest, ARowWithoutAMapIsNamedByItsLine) {
  WriteFiles(std::string(kList) + "\r\n;100;0;First;3;0;0;0;0\r\n");
  dir.Write("LEVELS/a.map", MapBytes({}));
  alerts.clear();
  EXPECT_EQ(0, loader.LoadLevel(2, record, nullptr));
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("LEVELS/levellist.csv, line 5:\nthe row names no level map.", alerts[0]);
}

TEST_F(LevelLoaderTest, DamagedMapsFailWithoutReadingPastTheEnd) {
  WriteFiles();
  std::string cutTable = MapBytes({{2, 0, 0}, {3, 1, 0}});
  cutTable.resize(cutTable.size() - 1);
  std::string hugeCount = MapBytes({{2, 0, 0}});
  hugeCount[20] = hugeCount[21] = hugeCount[22] = hugeCount[23] = '\xFF';
  std::string badOffset = MapBytes({{2, 0, 0}});
  badOffset[19] = '\x7F';
  const std::string cases[] = {std::string(), std::string(23, '\0'), cutTable, hugeCount, badOffset,
                               MapBytes({}, 100000, 13)};
  for (const std::string& bytes : cases) {
    alerts.clear();
    dir.Write("LEVELS/a.map", bytes);
    EXPECT_EQ(0, loader.LoadLevel(0, record, nullptr)) << bytes.size();
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ("Unable to load level map:\nLEVELS/a.map", alerts.back());
  }
}

TEST_F(LevelLoaderTest, AnotherSizeIsAnnouncedButLoaded) {
  WriteFiles();
  struct Case {
    uint32_t width, height;
    const char* alert;
  };
  const Case cases[] = {
      {12, 13, "WARNING!\n\nIncorrect grid width=12. Must be 13!"},
      {13, 4, "WARNING!\n\nIncorrect grid height=4. Must be 13!"},
      {5, 6, "WARNING!\n\nIncorrect grid width=5. Must be 13!\nIncorrect grid height=6. Must be 13!"},
  };
  for (const Case& c : cases) {
    alerts.clear();
    dir.Write("LEVELS/a.map", MapBytes({{2, 4, 3}}, c.width, c.height));
    ASSERT_EQ(1, loader.LoadLevel(0, record, nullptr));
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(c.alert, alerts[0]);
    EXPECT_EQ(c.width, record.width);
    EXPECT_EQ(c.height, record.height);
    EXPECT_EQ(c.width * c.height, record.cells.size());
    EXPECT_EQ(1u, record.cubes.size());
  }
}

TEST_F(LevelLoaderTest, ObjectDescriptionsComeFromTheDictionary) {
  OXmlDataset dictionary;
  ASSERT_TRUE(dictionary.Parse(WString(
      "<Dictionary><BonusPresentation>"
      "<Row ObjType=\"3\" LevelNumber=\"5\" Text=\"Bomb\" ObjDescription=\"Blows up&#13;&#10;its neighbours\"/>"
      "</BonusPresentation><BonusHint>"
      "<Row ObjType=\"3\" LevelNumber=\"2\" Text=\"Hint\" ObjDescription=\"Shoot it\"/>"
      "</BonusHint></Dictionary>")));
  OBaseDataset* root = dictionary.GetFirstChild("Dictionary");
  ASSERT_NE(nullptr, root);
  loader.SetDescriptionNodes(root->GetFirstChild("BonusPresentation"), root->GetFirstChild("BonusHint"));
  EXPECT_EQ(1, loader.RefreshDescriptions());
  loader.SetObjectTypeResolver([](int32_t cube, int32_t cell) { return cube == kCubeBomb ? 3 : cell == 1 ? 9 : -1; });
  WString text;
  loader.GetObjectText(text, kCubeBomb, -1, true, false);
  EXPECT_EQ("Blows up\\nits neighbours", text.ToUTF8());
  loader.GetObjectText(text, kCubeBomb, -1, false, true);
  EXPECT_EQ("Hint", text.ToUTF8());
  loader.GetObjectText(text, -1, 1, false, false);
  EXPECT_EQ("cannot find description\\nfor this object", text.ToUTF8());
  loader.GetObjectText(text, kCubeGeneric, -1, false, false);
  EXPECT_EQ("Unknown object", text.ToUTF8());
  EXPECT_EQ(3, loader.GetLevelObjectType(5, false));
  EXPECT_EQ(3, loader.GetLevelObjectType(2, true));
  EXPECT_EQ(GLevelLoader::kNoObjectType, loader.GetLevelObjectType(2, false));
}

// The sample data's levels through the loader, from the data folder; no
// level may raise an alert.
class LevelLoaderSample : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(LD_BINARY_DIR "/data");
    loader.Init(nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(alerts.empty());
    std::filesystem::current_path(cwd);
    SetAlertHook(nullptr);
  }
  std::vector<std::string> alerts;
  std::filesystem::path cwd;
  GLevelLoader loader;
};

TEST_F(LevelLoaderSample, EveryCampaignLevelLoads) {
  for (int level = 0; level < 12; ++level) {
    GLevelRecord record;
    ASSERT_EQ(1, loader.LoadLevel(level, record, nullptr)) << level;
    EXPECT_EQ(13, record.width);
    EXPECT_EQ(13, record.height);
    int targets = 0, ways = 0;
    for (const GCellRecord& cell : record.cells) {
      targets += cell.baseKind == kCellTarget;
      ways += cell.kind == kCellWay;
    }
    // The first level is the one-target lesson of the shot.
    EXPECT_GE(targets, level == 0 ? 1 : 3) << level;
    EXPECT_GE(ways, 36) << level;
    EXPECT_GE(record.cubes.size(), level == 0 ? 3u : 4u) << level;
    bool bomb = false;
    for (const GCubeDescriptor& cube : record.cubes) bomb |= cube.kind == kCubeBomb;
    EXPECT_EQ(level >= 1, bomb) << level;
    ASSERT_EQ(1u, record.completeRules.size());
    EXPECT_EQ(250, record.ScoresPerTargetCell);
    EXPECT_EQ(10, record.CubeMoveSpeed);
  }
}

// The fewest shots a board needs: a target burns with a group of at least
// MinCubesToExplode cubes of its colour on it. A group of that colour already
// standing on or beside a target needs only the cubes it lacks, and the
// targets one group reaches share its shots; a bare target needs them all.
int FewestShots(const GLevelRecord& r) {
  const int w = r.width, h = r.height;
  std::vector<int> colourAt(static_cast<size_t>(w * h), -1), groupAt(colourAt.size(), -1), groupSize;
  for (const GCubeDescriptor& c : r.cubes)
    if (IsColourableKind(c.kind) && c.column < w && c.row < h) colourAt[c.row * w + c.column] = c.colour;
  auto Neighbours = [&](int at) {
    std::vector<int> out;
    const int x = at % w, y = at / w;
    if (x > 0) out.push_back(at - 1);
    if (x + 1 < w) out.push_back(at + 1);
    if (y > 0) out.push_back(at - w);
    if (y + 1 < h) out.push_back(at + w);
    return out;
  };
  for (int at = 0; at < w * h; ++at) {
    if (colourAt[at] < 0 || groupAt[at] >= 0) continue;
    const int id = static_cast<int>(groupSize.size());
    groupSize.push_back(0);
    std::vector<int> open{at};
    groupAt[at] = id;
    while (!open.empty()) {
      const int p = open.back();
      open.pop_back();
      ++groupSize[id];
      for (int n : Neighbours(p))
        if (groupAt[n] < 0 && colourAt[n] == colourAt[at]) groupAt[n] = id, open.push_back(n);
    }
  }
  std::vector<bool> counted(groupSize.size(), false);
  int shots = 0;
  for (int at = 0; at < w * h; ++at) {
    const GCellRecord& cell = r.cells[at];
    if (cell.baseKind != kCellTarget) continue;
    const int colour = cell.colour & 0xFF;
    int group = -1;
    std::vector<int> near = Neighbours(at);
    near.push_back(at);
    for (int n : near)
      if (colourAt[n] == colour && (group < 0 || groupSize[groupAt[n]] > groupSize[group])) group = groupAt[n];
    if (group < 0) shots += r.MinCubesToExplode;
    else if (!counted[group]) counted[group] = true, shots += std::max(0, r.MinCubesToExplode - groupSize[group]);
  }
  return std::max(shots, 1);
}

// A newcomer wins the sample campaign's early levels more often than not:
// each board of the first stage gives a minute and a half to read it and
// twenty seconds for every shot it needs; no later board gives less than a
// minute and twelve seconds a shot; and the clock never shortens from one
// level to the next.
TEST_F(LevelLoaderSample, EveryLevelGivesANewcomerTheTimeItsShotsTake) {
  constexpr int kFirstStageLevels = 4;
  int previous = 0, levels = 0;
  std::vector<std::string> shots;
  for (int level = 0; level < 150; ++level) {
    GLevelRecord record;
    if (loader.LoadLevel(level, record, nullptr) != 1) break;
    ++levels;
    const int needed = FewestShots(record);
    shots.push_back(std::to_string(needed));
    const int least = level < kFirstStageLevels ? 90 + 20 * needed : 60 + 12 * needed;
    EXPECT_GE(record.LevelTime, least) << "level " << level + 1 << " needs " << needed << " shots";
    EXPECT_GE(record.LevelTime, previous) << "level " << level + 1 << " gives less time than the one before";
    previous = record.LevelTime;
  }
  EXPECT_EQ(levels, 36);
  // The lesson and the first stage's finale are won with one shot; the
  // second level needs a shot for each cube of its three groups.
  ASSERT_GE(shots.size(), 4u);
  EXPECT_EQ(shots[0], "1");
  EXPECT_EQ(shots[1], "9");
  EXPECT_EQ(shots[3], "1");
}

}  // namespace
