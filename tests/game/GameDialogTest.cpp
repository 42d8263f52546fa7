// The game dialog over a sample level: the level starts, the board settles,
// a shot fired through the mouse flies and the board settles again; the level
// flow after a won or lost level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Alert.h"
#include "engine/OBitmap.h"
#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "game/GBoardTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGame.h"
#include "game/GGameResources.h"
#include "game/GGrid.h"
#include "game/GVCell.h"
#include "particles/GParticleDepot.h"
#include "platform/Headless.h"

namespace {

struct FakeHost : GGameHost {
  void SetHelpObject(int32_t, int32_t) override {}
  void PostCommand(const char* name, const char* parameter) override {
    commands.push_back(std::string(name) + " " + parameter);
  }
  int32_t* GetProgress() override { return progress; }
  int32_t GetGameMode() override { return mode; }
  int32_t GetTimedBudget() override { return budget; }
  void SetTimedBudget(int32_t ms) override { budget = ms; }
  int32_t GetCampaignLevelCount() const override { return levels; }
  void RecordTopScore(int32_t m, int32_t score) override { topScores.push_back({m, score}); }
  void RecordLevelWon(int32_t levelIndex) override { won.push_back(levelIndex); }
  void PresentLevelObject(int32_t) override {}
  bool IsKindShown(int32_t) const override { return true; }
  WString Translate(const char*) const override { return WString(); }
  GSoundManager* GetSoundManager() const override { return nullptr; }
  GMusicManager* GetMusicManager() const override { return nullptr; }
  void PlayMusicTrack(int) override {}
  GParticleDepot* GetGameParticles() const override { return gameParticles; }
  GParticleDepot* GetInterfaceParticles() const override { return interfaceParticles; }
  void ReloadSoundTable() override { ++soundReloads; }
  bool ReloadStartUpOptions() override { return startUpOptionsLoad; }

  GParticleDepot* gameParticles = nullptr;
  GParticleDepot* interfaceParticles = nullptr;
  int soundReloads = 0;
  bool startUpOptionsLoad = true;
  int32_t progress[GStatistics::kWords] = {};
  int32_t mode = 0;
  int32_t budget = -1;
  int32_t levels = 12;
  std::vector<std::string> commands;
  std::vector<std::pair<int32_t, int32_t>> topScores;
  std::vector<int32_t> won;
};

class GameDialogTest : public ::testing::Test {
 protected:
  GameDialogTest() {
    platform::headless::Reset();
    saved = std::filesystem::current_path();
    std::filesystem::current_path(std::string(LD_BINARY_DIR) + "/data");
    SetAlertHook([this](const std::string& text) { alerts.push_back(text); });
    store.reset(CreateGraphicsResources("800x600/GAME", 10, 0));
    GGameResources::Instance()->Init(nullptr, store.get(), nullptr, nullptr, nullptr);
    host.progress[GStatistics::kLives] = 3;
    for (GParticleDepot* depot : {&gameParticles, &interfaceParticles}) {
      depot->Init(store.get());
      depot->SeedRandom(7);
    }
    host.gameParticles = &gameParticles;
    host.interfaceParticles = &interfaceParticles;
    game = std::make_unique<GGame>();
    game->Init(nullptr, &host);
  }
  ~GameDialogTest() override {
    game.reset();
    GGameResources::Destroy();
    SetAlertHook(nullptr);
    std::filesystem::current_path(saved);
  }
  // Frames until the rules engine waits for a shot on a settled grid.
  bool Settle(int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      platform::headless::AdvanceClockMs(30);
      game->UpdateChildren();
      GLogicalSpace* engine = game->GetLogicalSpace();
      if (engine->GetState() == kGameWaitShot && engine->GetGrid()->GetState() == kGridWaitShot) return true;
    }
    ADD_FAILURE() << "rules " << game->GetLogicalSpace()->GetState() << " grid "
                  << game->GetLogicalSpace()->GetGrid()->GetState() << " cell0 "
                  << game->GetLogicalSpace()->GetGrid()->CellAt(0)->GetState() << " alerts " << alerts.size()
                  << (alerts.empty() ? std::string() : alerts.front());
    return false;
  }

  std::filesystem::path saved;
  std::vector<std::string> alerts;
  std::unique_ptr<OGraphicsResources> store;
  GParticleDepot gameParticles;
  GParticleDepot interfaceParticles;
  FakeHost host;
  std::unique_ptr<GGame> game;
};

// What the board shows while shots are played on a sample level.
struct Seen {
  bool groupBurnt = false;
  bool glassBroken = false;
  bool bombExploded = false;
  bool fellIntoHole = false;
  bool runeLanded = false;
  bool effectRan = false;
  bool scoreFlew = false;
};

class BoardLifeTest : public GameDialogTest {
 protected:
  struct Board {
    int cubes = 0, glass = 0, bombs = 0, targets = 0;
  };
  Board Count() const {
    Board b;
    GGrid* grid = game->GetLogicalSpace()->GetGrid();
    for (int i = 0; i < grid->GetSlotCount(); ++i) {
      if (GCube* cube = grid->CubeAt(i)) {
        ++b.cubes;
        b.glass += cube->GetKind() == kCubeGlass;
        b.bombs += cube->GetKind() == kCubeBomb;
      }
      if (GCell* cell = grid->CellAt(i)) b.targets += cell->GetKind() == kCellTarget;
    }
    return b;
  }
  // One frame, noting what the board shows.
  void Frame(Seen& seen) {
    platform::headless::AdvanceClockMs(30);
    game->UpdateChildren();
    // The window advances the interface's effects every frame.
    interfaceParticles.Update();
    GGrid* grid = game->GetLogicalSpace()->GetGrid();
    for (int i = 0; i < grid->GetSlotCount(); ++i) {
      GCell* cell = grid->CellAt(i);
      if (!cell) continue;
      if (cell->GetKind() == kCellHole && grid->CubeAt(i)) seen.fellIntoHole = true;
      if (auto* v = dynamic_cast<GVCell*>(cell->GetTwin()); v && v->GetBurnPhase() == 3) seen.runeLanded = true;
    }
    if (gameParticles.GetInUseCount() > 0) seen.effectRan = true;
    for (int i = 0; i < GVisualSpace::kScoreRecords; ++i)
      if (game->GetVisualSpace()->GetScoreMover(i).mode == GCurveMover::kRunning) seen.scoreFlew = true;
  }
  // Frames until the board waits for a shot again; false after the limit.
  bool SettleWithin(int frames, Seen& seen) {
    for (int i = 0; i < frames; ++i) {
      Frame(seen);
      GLogicalSpace* engine = game->GetLogicalSpace();
      if (engine->GetState() == kGameWaitShot && engine->GetGrid()->GetState() == kGridWaitShot) return true;
      if (engine->GetState() >= kGameWon) return true;
    }
    return false;
  }
  // The screen centres of the launcher's way cells on the board's edge.
  // Only ways whose row or column crosses a target cell, when asked.
  std::vector<std::pair<int, int>> EdgeWays(bool towardTargets) const {
    std::vector<std::pair<int, int>> out;
    auto crossesTarget = [&](int column, int row) {
      GGrid* g = game->GetLogicalSpace()->GetGrid();
      for (int k = 0; k < 13; ++k) {
        GCell* a = (column == 0 || column == 12) ? g->CellAt(k, row) : g->CellAt(column, k);
        if (a && a->GetKind() == kCellTarget) return true;
      }
      return false;
    };
    GGrid* grid = game->GetLogicalSpace()->GetGrid();
    int ox = 0, oy = 0;
    game->GetVisualSpace()->GetOrigin(ox, oy);
    for (int i = 0; i < grid->GetSlotCount(); ++i) {
      const int column = i % 13, row = i / 13;
      if (column != 0 && column != 12 && row != 0 && row != 12) continue;
      GCell* cell = grid->CellAt(i);
      if (cell && cell->GetKind() == kCellWay && (!towardTargets || crossesTarget(column, row)))
        out.push_back({ox + 40 * column + 20, oy + 40 * row + 20});
    }
    return out;
  }
  // Shots fired with the mouse until the level ends or the shots run out;
  // every turn must settle within the frame limit.
  // Stops early once the awaited event was seen (and its turn settled).
  Seen Play(int16_t level, int shots, bool Seen::*awaited) {
    Seen seen;
    EXPECT_EQ(game->StartLevel(level), 1);
    EXPECT_TRUE(SettleWithin(600, seen)) << "level start";
    const auto ways = EdgeWays(awaited == &Seen::runeLanded);
    EXPECT_FALSE(ways.empty());
    if (ways.empty()) return seen;
    for (int shot = 0; shot < shots; ++shot) {
      if (game->GetLogicalSpace()->GetState() >= kGameWon) break;
      const Board before = Count();
      const auto [x, y] = ways[static_cast<size_t>(shot * 7) % ways.size()];
      if (shot % 3 == 1) game->OnRButtonDown(x, y);  // the other cube
      game->OnMouseMove(x, y);
      game->OnLButtonDown(x, y);
      game->OnLButtonUp(x, y);
      EXPECT_TRUE(SettleWithin(kTurnFrames, seen))
          << "level " << level << " shot " << shot << " rules " << game->GetLogicalSpace()->GetState() << " grid "
          << game->GetLogicalSpace()->GetGrid()->GetState();
      const Board after = Count();
      if (after.cubes + 1 < before.cubes) seen.groupBurnt = true;
      if (after.glass < before.glass) seen.glassBroken = true;
      if (after.bombs < before.bombs) seen.bombExploded = true;
      if (::testing::Test::HasFailure() || seen.*awaited) break;
    }
    return seen;
  }
  static constexpr int kTurnFrames = 300;
};

TEST_F(BoardLifeTest, EveryBoardEventEndsWithinItsFrameLimit) {
  struct Case {
    const char* name;
    int16_t level;
    bool Seen::*event;
  };
  const Case cases[] = {
      {"a group of three burns and leaves", 0, &Seen::groupBurnt},
      {"a bomb explodes", 1, &Seen::bombExploded},
      {"a cube falls into a hole", 8, &Seen::fellIntoHole},
      {"glass breaks", 9, &Seen::glassBroken},
      {"a target burns and its rune reaches the display", 0, &Seen::runeLanded},
  };
  // Each case plays its first sample level that has the objects, then the
  // later ones until the event has shown.
  for (const Case& c : cases) {
    Seen seen;
    for (int16_t level = c.level; level < 12 && !(seen.*c.event) && !HasFailure(); ++level)
      seen = Play(level, 60, c.event);
    EXPECT_TRUE(seen.*c.event) << c.name;
    EXPECT_TRUE(seen.effectRan) << c.name;
    // Burnt cubes and targets send their points flying.
    if (c.event == &Seen::groupBurnt || c.event == &Seen::runeLanded) {
      EXPECT_TRUE(seen.scoreFlew) << c.name;
    }
  }
  EXPECT_TRUE(alerts.empty()) << alerts.front();
}

// The end of a level shows the pharaoh in the mood of its outcome, and the
// level flow goes on once the face and its effect are done.
TEST_F(BoardLifeTest, TheFaceShowsTheMoodOfTheLevelsEnd) {
  struct Case {
    const char* name;
    int key;
    int32_t lives;
    const char* mood;
    bool reachesEnd;
    int32_t finalState;
  };
  const Case cases[] = {
      // A won level goes on once the smile's sparks are gone.
      {"won: the face smiles", 0x44, 3, "stSmile", false, kGameCompleted},
      {"lost: the face is sad", 0x53, 3, "stSad", true, kGameEnded},
      {"game over: the face laughs", 0x53, 1, "stHaHa", true, kGameEnded},
  };
  for (const Case& c : cases) {
    Seen seen;
    ASSERT_EQ(game->StartLevel(0), 1) << c.name;
    ASSERT_TRUE(SettleWithin(600, seen)) << c.name;
    game->SetLives(c.lives);
    game->GetLevelRecord().DebugKeys = 1;
    game->OnKeyDown(c.key);
    bool moodShown = false, faceVisible = false, atEnd = false;
    GVisualSpace* visual = game->GetVisualSpace();
    int frames = 0;
    for (; frames < 600 && game->GetLogicalSpace()->GetState() != c.finalState; ++frames) {
      Frame(seen);
      if (visual->GetFaceMood() >= 0 && visual->GetFaceAnimator().IsAtKeyFrame(c.mood)) moodShown = true;
      if (visual->IsFaceAtEnd()) atEnd = true;
      if (visual->GetFaceClip()->visible && visual->GetFaceClip()->opacity > 200) faceVisible = true;
    }
    EXPECT_TRUE(moodShown) << c.name;
    if (c.reachesEnd) {
      EXPECT_TRUE(atEnd) << c.name;
    }
    EXPECT_TRUE(faceVisible) << c.name;
    EXPECT_EQ(game->GetLogicalSpace()->GetState(), c.finalState) << c.name << " after " << frames << " frames";
  }
  EXPECT_TRUE(alerts.empty()) << alerts.front();
}

TEST_F(GameDialogTest, NothingRunsBeforeTheFirstLevel) {
  EXPECT_EQ(game->GetStatus(), kStatusNone);
  EXPECT_EQ(game->UpdateChildren(), 0);
  EXPECT_EQ(game->GetLogicalSpace()->GetGrid()->GetSlotCount(), 0);
}

TEST_F(GameDialogTest, ShotFiredWithTheMouseFliesAndTheBoardSettles) {
  ASSERT_EQ(game->StartLevel(0), 1);
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_EQ(game->GetResult(), kResultNone);
  EXPECT_EQ(game->GetLevelIndex(), 0);
  ASSERT_NE(game->GetStatistics(), nullptr);
  ASSERT_TRUE(Settle());

  // The first free way cell the mouse finds on the board.
  GVisualSpace* visual = game->GetVisualSpace();
  GGrid* grid = game->GetLogicalSpace()->GetGrid();
  int ox = 0, oy = 0;
  visual->GetOrigin(ox, oy);
  int x = -1, y = -1;
  for (int row = 0; row < 13 && x < 0; ++row)
    for (int column = 0; column < 13 && x < 0; ++column) {
      GCell* cell = visual->HitTest(ox + 40 * column + 20, oy + 40 * row + 20);
      if (cell && cell->GetKind() == kCellWay && !grid->CubeAt(row * 13 + column)) {
        x = ox + 40 * column + 20;
        y = oy + 40 * row + 20;
      }
    }
  ASSERT_GE(x, 0);
  game->OnMouseMove(x, y);
  game->OnLButtonDown(x, y);
  game->OnLButtonUp(x, y);
  EXPECT_EQ(game->GetStatistics()->GetCounters()[GStatistics::kShots], 1);
  EXPECT_NE(game->GetLogicalSpace()->GetState(), kGameWaitShot);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_TRUE(alerts.empty()) << alerts.front();
}

TEST_F(GameDialogTest, LevelEndDecidesWhatFollows) {
  struct Case {
    const char* name;
    int32_t engineState;
    int32_t mode;
    int16_t level;
    int32_t levels;
    int32_t lives;
    int32_t status;
    int32_t result;
    std::vector<std::string> commands;
    size_t topScores;
  };
  const Case cases[] = {
      {"won", kGameCompleted, 0, 3, 12, 3, kStatusCompleted, kResultNextLevel, {"cmShowDialog level_completed.cfg"}, 0},
      {"last won", kGameCompleted, 2, 11, 11, 3, kStatusCompleted, kResultCampaignWon,
       {"cmShowDialog level_completed.cfg"}, 1},
      {"lost with lives", kGameEnded, 0, 0, 12, 2, kStatusReplay, kResultReplay, {"cmGotoReplayLevel "}, 0},
      {"game over", kGameEnded, 0, 0, 12, 0, kStatusGameOver, kResultGameOver,
       {"cmClearAsGameOver ", "cmShowDialog map.cfg"}, 1},
      {"relaxed replays", kGameEnded, 1, 0, 12, 0, kStatusReplay, kResultGameOver, {"cmGotoReplayLevel "}, 1},
  };
  for (const Case& c : cases) {
    host.mode = c.mode;
    host.levels = c.levels;
    host.commands.clear();
    host.topScores.clear();
    ASSERT_EQ(game->StartLevel(c.level), 1) << c.name;
    game->SetLives(c.lives);
    game->GetLogicalSpace()->SetState(c.engineState);
    game->CheckLevelEnd();
    EXPECT_EQ(game->GetStatus(), c.status) << c.name;
    EXPECT_EQ(game->GetResult(), c.result) << c.name;
    EXPECT_EQ(host.commands, c.commands) << c.name;
    EXPECT_EQ(host.topScores.size(), c.topScores) << c.name;
  }
  // A replay restarts the level in the next frame exactly as a fresh start:
  // the ready step brings the targets and the clock, then it waits for a shot.
  game->CheckLevelEnd();
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameLevelStart);
  ASSERT_TRUE(Settle());
  EXPECT_GT(game->GetLogicalSpace()->GetGrid()->CountTargets(), 0);
  EXPECT_EQ(game->GetLogicalSpace()->IsClockRunning(), 1);
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
}

TEST_F(GameDialogTest, MissingLevelKeepsStatusAndResult) {
  ASSERT_EQ(game->StartLevel(0), 1);
  game->SetResult(kResultReplay);
  EXPECT_EQ(game->StartLevel(500), 0);
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_EQ(game->GetResult(), kResultReplay);
}

TEST_F(GameDialogTest, DeveloperKeysWorkOnlyWhenTheLevelEnablesThem) {
  struct Case {
    const char* name;
    int16_t debugKeys;
    int key;
    int32_t state;
    int32_t scoreAdded;
  };
  const Case cases[] = {
      {"win off", 0, 0x44, kGameWaitShot, 0},      {"win", 1, 0x44, kGameWon, 0},
      {"lose", 1, 0x53, kGameFailed, 0},           {"score", 1, 0x45, kGameWaitShot, 10000000},
      {"score off", 0, 0x45, kGameWaitShot, 0},    {"other key", 1, 0x41, kGameWaitShot, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(game->StartLevel(0), 1) << c.name;
    ASSERT_TRUE(Settle()) << c.name;
    game->GetLevelRecord().DebugKeys = c.debugKeys;
    const int32_t before = game->GetStatistics()->GetCounters()[GStatistics::kTotalScore];
    game->OnKeyDown(c.key);
    EXPECT_EQ(game->GetLogicalSpace()->GetState(), c.state) << c.name;
    EXPECT_EQ(game->GetStatistics()->GetCounters()[GStatistics::kTotalScore] - before, c.scoreAdded) << c.name;
  }
  // Page Up ends the level and starts the next one.
  game->GetLevelRecord().DebugKeys = 1;
  game->OnKeyDown(0x21);
  EXPECT_EQ(game->GetLevelIndex(), 1);
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameLevelStart);
}

// The target cells share the host's random state: an empty one flashes now
// and then while the level waits for a shot, again and again. Its glow, as
// the animation lays it on the cell, goes dark and lights up at each flash.
TEST_F(GameDialogTest, EmptyTargetCellsFlashAgainAndAgain) {
  ASSERT_EQ(game->StartLevel(0), 1);
  ASSERT_TRUE(Settle());
  GGrid* grid = game->GetLogicalSpace()->GetGrid();
  const OClip* glow = nullptr;
  for (int i = 0; i < grid->GetSlotCount() && !glow; ++i) {
    GCell* cell = grid->CellAt(i);
    if (!cell || cell->GetKind() != kCellTarget || cell->IsOccupied()) continue;
    if (auto* v = dynamic_cast<GVCell*>(cell->GetTwin())) glow = v->GetGlowClip();
  }
  ASSERT_NE(glow, nullptr);
  // The level's flash delay is 10 s: three of them, a frame every 30 ms.
  int flashes = 0;
  bool lit = glow->visible && glow->opacity >= 100;
  for (int frame = 0; frame < 1100; ++frame) {
    platform::headless::AdvanceClockMs(30);
    game->UpdateChildren();
    if (lit && glow->opacity < 30) ++flashes;
    if (glow->visible && glow->opacity >= 100) lit = true;
    else if (glow->opacity < 30) lit = false;
  }
  EXPECT_GE(flashes, 2);
  EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameWaitShot);
}

// F2 plays the level again as if chosen by its name, F3 reads the sounds and
// the level options again, F7 the start-up options; a failed F7 reload ends
// the program as the start-up does.
TEST_F(GameDialogTest, DeveloperReloadKeys) {
  std::vector<int> exits;
  SetExitHook([&](int code) { exits.push_back(code); });
  ASSERT_EQ(game->StartLevel(2), 1);
  ASSERT_TRUE(Settle());
  GLevelRecord& record = game->GetLevelRecord();
  record.DebugKeys = 1;

  game->OnKeyDown(0x71);
  EXPECT_EQ(game->GetLevelIndex(), 2);
  EXPECT_EQ(game->GetLevelRecord().byName, 0);
  EXPECT_EQ(game->GetLevelRecord().mapFile, "level03.map");
  EXPECT_EQ(game->GetStatus(), kStatusPlaying);
  EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameLevelStart);
  ASSERT_TRUE(Settle());

  record.DebugKeys = 1;
  record.CubeMoveSpeed = 99;
  record.GiveTimeForOneRune = 0;
  game->OnKeyDown(0x72);
  EXPECT_EQ(host.soundReloads, 1);
  EXPECT_EQ(record.CubeMoveSpeed, 10);
  EXPECT_EQ(record.GiveTimeForOneRune, 5);
  EXPECT_EQ(game->GetVisualSpace()->GetCubeMoveSpeed(), 10);

  EXPECT_EQ(record.DebugKeys, 0);  // as the sample options say
  record.DebugKeys = 1;
  game->OnKeyDown(0x76);
  EXPECT_TRUE(exits.empty());
  host.startUpOptionsLoad = false;
  game->OnKeyDown(0x76);
  EXPECT_EQ(exits, std::vector<int>{1});
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back(), "Start up options loading error!");
  SetExitHook(nullptr);
}

// An empty cell's colour picks one of ten plain tiles; none of them may be a
// target's rune, which follow them in the store.
TEST_F(GameDialogTest, EveryEmptyCellVariantHasItsOwnTile) {
  const int first = store->FindBitmap("CELL_GRAY", 0, -1);
  ASSERT_GE(first, 0);
  for (int variant = 1; variant < 10; ++variant)
    EXPECT_EQ(store->FindBitmap(("CELL_GRAY_" + std::to_string(variant)).c_str(), 0, -1), first + variant) << variant;
  EXPECT_GT(store->FindBitmap("CELL_COLOR", 0, -1), first + 9);
}

// The face that smiled over a won level is gone once it is finished: the
// next level's board is not hidden behind it. Face and portrait fade in and
// out: both are drawn through their alpha planes at the opacity the mood sets.
TEST_F(GameDialogTest, FinishedFaceLeavesTheBoard) {
  ASSERT_EQ(game->StartLevel(0), 1);
  ASSERT_TRUE(Settle());
  game->ShowPharaohFace(0);
  OClip* face = game->GetVisualSpace()->GetFaceClip();
  for (int i = 0; i < 60; ++i) game->UpdateChildren();
  ASSERT_TRUE(face->visible && face->opacity > 0);
  EXPECT_EQ(face->kind, kKindMaskedAlpha);
  EXPECT_EQ(game->GetVisualSpace()->GetHeadClip()->kind, kKindMaskedAlpha);
  game->FinishPharaohFace();
  for (int i = 0; i < 5; ++i) game->UpdateChildren();
  EXPECT_TRUE(!face->visible || face->opacity == 0);
  // A new level starts without the last one's face, finished or not.
  game->ShowPharaohFace(0);
  for (int i = 0; i < 60; ++i) game->UpdateChildren();
  ASSERT_TRUE(face->visible && face->opacity > 0);
  ASSERT_EQ(game->StartLevel(1), 1);
  for (int i = 0; i < 5; ++i) game->UpdateChildren();
  EXPECT_TRUE(!face->visible || face->opacity == 0);
}

}  // namespace
