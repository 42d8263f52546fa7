// Game events: the sound each event plays, and every event of a played level
// reaching the sound player before the statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BoardText.h"
#include "FakeOptions.h"
#include "FakeTwins.h"
#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GLevelRecord.h"
#include "game/GLogicalSpace.h"
#include "game/GSoundPlayer.h"
#include "game/GStatistics.h"
#include "platform/Headless.h"

namespace {

using Log = std::vector<std::string>;

// Overrides only Play, so the real GSoundPlayer handlers still choose which sound each event gets,
// and every choice lands in the shared log as "sound N" in call order. The log is borrowed, not
// owned, and must outlive the player.
struct RecordingSoundPlayer : GSoundPlayer {
  explicit RecordingSoundPlayer(Log* log) : log(log) {}
  void Play(int event) override { log->push_back("sound " + std::to_string(event)); }
  Log* log;
};

// The cube is owned by keep and only its kind is set. The returned raw pointer stays valid while
// keep lives: a later push_back may reallocate the vector, but it moves the unique_ptrs, not the
// cubes they point to.
GCube* MakeCube(std::vector<std::unique_ptr<GCube>>& keep, int32_t kind) {
  keep.push_back(std::make_unique<GCube>());
  GCubeDescriptor d;
  d.kind = kind;
  keep.back()->SetDescriptor(d);
  return keep.back().get();
}

// Each case runs its call on a fresh recording player and compares the whole log with its expected
// list. An extra sound, a missing sound or a wrong order fails that case under its name, and an
// empty list means the event must stay silent.
TEST(SoundPlayerTest, EachEventPlaysItsSound) {
  std::vector<std::unique_ptr<GCube>> cubes;
  GCube* generic = MakeCube(cubes, kCubeGeneric);
  GCube* bonus = MakeCube(cubes, kCubeBonus);
  GCube* glass = MakeCube(cubes, kCubeGlass);
  GCube* woody = MakeCube(cubes, kCubeWoody);
  GCube* sticky = MakeCube(cubes, kCubeSticky);
  GCube* glued = MakeCube(cubes, kCubeGlued);
  GCube* ball = MakeCube(cubes, kCubeSpherical);
  // The two cells differ only in kind: way uses kCellWay and plain a default record. So the "onto
  // way" and "onto cell" cases show that a move's sound follows the kind of its destination cell.
  GCellRecord wayRecord;
  wayRecord.kind = kCellWay;
  GCell way, plain;
  way.Init(wayRecord, nullptr, nullptr, nullptr, nullptr);
  plain.Init(GCellRecord(), nullptr, nullptr, nullptr, nullptr);

  struct Case {
    const char* name;
    std::function<void(GSoundPlayer&)> call;
    std::vector<int> sounds;
  };
  // Cube pointers are captured by value, while cells are captured by reference because the calls
  // need their addresses. A zero ok or flag silences most events, but "cannot burn" and "refused
  // shot" still play their own sound. "bonus item" must play two sounds, in the order listed, and
  // "start" checks the return value of 1 while expecting no sound.
  const std::vector<Case> cases = {
      {"start", [](GSoundPlayer& p) { EXPECT_EQ(1, p.OnGameStart()); }, {}},
      {"level start", [](GSoundPlayer& p) { p.OnLevelStart(3, 1); }, {1}},
      {"level start not ok", [](GSoundPlayer& p) { p.OnLevelStart(3, 0); }, {}},
      {"won", [](GSoundPlayer& p) { p.OnLevelWon(1); }, {2}},
      {"lost", [](GSoundPlayer& p) { p.OnLevelLost(1); }, {3}},
      {"lost no flag", [](GSoundPlayer& p) { p.OnLevelLost(0); }, {}},
      {"arrived bonus", [=](GSoundPlayer& p) { p.OnCubeArrived(bonus, 1); }, {31}},
      {"arrived", [=](GSoundPlayer& p) { p.OnCubeArrived(generic, 1); }, {16}},
      {"stopped sticky", [=](GSoundPlayer& p) { p.OnCubeStopped(sticky, nullptr, 1); }, {20}},
      {"stopped glued", [=](GSoundPlayer& p) { p.OnCubeStopped(glued, nullptr, 1); }, {20}},
      {"stopped ball", [=](GSoundPlayer& p) { p.OnCubeStopped(ball, nullptr, 1); }, {21}},
      {"stopped", [=](GSoundPlayer& p) { p.OnCubeStopped(generic, nullptr, 1); }, {22}},
      {"praise 1", [](GSoundPlayer& p) { p.OnPraise(1, 1); }, {}},
      {"praise 2", [](GSoundPlayer& p) { p.OnPraise(2, 1); }, {8}},
      {"praise 3", [](GSoundPlayer& p) { p.OnPraise(3, 1); }, {9}},
      {"praise 7", [](GSoundPlayer& p) { p.OnPraise(7, 1); }, {10}},
      {"burn all", [=](GSoundPlayer& p) { p.OnCubeExploded(nullptr, generic, nullptr, 1, 0); }, {11}},
      {"glass", [=](GSoundPlayer& p) { p.OnCubeExploded(glass, glass, nullptr, 1, 2); }, {26}},
      {"woody", [=](GSoundPlayer& p) { p.OnCubeExploded(woody, woody, nullptr, 1, 0); }, {27}},
      {"item", [=](GSoundPlayer& p) { p.OnCubeExploded(generic, generic, nullptr, 1, 1); }, {12}},
      {"bonus item", [=](GSoundPlayer& p) { p.OnCubeExploded(bonus, generic, nullptr, 1, 1); }, {12, 32}},
      {"burned", [&](GSoundPlayer& p) { p.OnCellBurned(nullptr, &plain, 1, 0); }, {23, 39}},
      {"cannot burn", [&](GSoundPlayer& p) { p.OnCellBurned(nullptr, &plain, 0, 0); }, {25}},
      {"returned bonus", [=](GSoundPlayer& p) { p.OnCubeReturned(bonus, 1); }, {30}},
      {"returned", [=](GSoundPlayer& p) { p.OnCubeReturned(generic, 1); }, {15}},
      {"returned not taken", [=](GSoundPlayer& p) { p.OnCubeReturned(generic, 0); }, {}},
      {"hit", [&](GSoundPlayer& p) { p.OnCubeHitCube(generic, generic, &plain, &plain, 1); }, {19}},
      {"onto way", [&](GSoundPlayer& p) { p.OnCubeMoved(generic, &plain, &way, 1); }, {17}},
      {"onto cell", [&](GSoundPlayer& p) { p.OnCubeMoved(generic, &way, &plain, 1); }, {18}},
      {"no from cell", [&](GSoundPlayer& p) { p.OnCubeMoved(generic, nullptr, &way, 1); }, {18}},
      {"shot bonus", [&](GSoundPlayer& p) { p.OnShot(&way, bonus, 1); }, {29}},
      {"shot", [&](GSoundPlayer& p) { p.OnShot(&way, generic, 1); }, {13}},
      {"refused shot", [&](GSoundPlayer& p) { p.OnShot(&way, generic, 0); }, {14}},
      {"launcher not ready", [](GSoundPlayer& p) { p.OnShot(nullptr, nullptr, 0); }, {6}},
      {"swap", [=](GSoundPlayer& p) { p.OnGunRecharged(generic, bonus, 1); }, {7}},
      {"time warning", [](GSoundPlayer& p) { p.OnTimeWarning(); }, {33}},
      {"bonus appear", [](GSoundPlayer& p) { p.OnBonusAppear(); }, {24}},
      {"silent events", [](GSoundPlayer& p) {
         // All six calls share one player, so a single stray sound from any of them fails the
         // case.
         p.OnTick(1);
         p.OnPause(1);
         p.OnLevelEnd(1);
         p.OnColorDropped(2, 1);
         p.OnGameMode(2);
         p.OnGameEnd();
       }, {}},
  };
  // A new log and player for every case keep one case's sounds out of the next.
  for (const Case& c : cases) {
    Log log;
    RecordingSoundPlayer player(&log);
    c.call(player);
    Log expected;
    // The expected strings are built in the same "sound N" form as RecordingSoundPlayer::Play, so
    // the two compare exactly.
    for (int s : c.sounds) expected.push_back("sound " + std::to_string(s));
    EXPECT_EQ(expected, log) << c.name;
  }
}

// A bare GSoundPlayer has no sound manager. Events that play a sound in the recording player must
// still return quietly here, and the manager stays null.
TEST(SoundPlayerTest, WithoutASoundTableNothingPlays) {
  GSoundPlayer player;
  player.OnLevelStart(0, 1);
  player.OnTimeWarning();
  EXPECT_EQ(nullptr, player.GetSoundManager());
}

// The statistics as the engine makes them, telling the log what they hear.
struct LoggingStatistics : GStatistics {
  // Each override appends to the log before delegating to GStatistics. The log therefore shows
  // when the statistics heard an event relative to the sound player, while the counting still
  // happens in the base class.
  explicit LoggingStatistics(Log* log) : log(log) {}
  void OnLevelStart(int16_t level, int16_t ok) override {
    log->emplace_back("stats levelstart");
    GStatistics::OnLevelStart(level, ok);
  }
  void OnShot(GCell* cell, GCube* cube, int16_t ok) override {
    log->emplace_back("stats shot");
    GStatistics::OnShot(cell, cube, ok);
  }
  void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t combo) override {
    log->emplace_back("stats burned");
    GStatistics::OnCellBurned(cube, cell, burned, combo);
  }
  void OnLevelWon(int16_t flag) override {
    log->emplace_back("stats won");
    GStatistics::OnLevelWon(flag);
  }
  Log* log;
};

// A session whose listeners are the real sound player and statistics.
struct ListeningSession : GGameSession {
  // Every query gets a fixed answer: mode 0, three lives, 300000 ms left, time never up, and 10
  // points for any cube. The final score check depends on that 10 per cube.
  ListeningSession(Log* log, FakeOptions* options, const GLevelRecord* record)
      : log(log), options(options), record(record) {}
  Log* log;
  FakeOptions* options;
  const GLevelRecord* record;
  GStatistics* statistics = nullptr;
  int32_t GetGameMode() const override { return 0; }
  int32_t GetLives() const override { return 3; }
  void SetLives(int32_t) override {}
  int32_t RemainingLevelTimeMs() const override { return 300000; }
  int32_t RemainingTimedGameMs() const override { return 300000; }
  bool IsLevelTimeUp() const override { return false; }
  bool IsTimedGameUp() const override { return false; }
  int32_t ScoreCube(GCube*, int32_t) override { return 10; }
  void AddScore(int32_t) override {}
  void RecordLevelWon(int32_t) override {}
  void PresentLevelObject(int32_t) override {}
  bool IsKindShown(int32_t) const override { return false; }
  WString Translate(const char*) const override { return WString(); }
  void PostCommand(const char*, const char*) override {}
  void PlaySound(int) override {}
  void PlayMusicTrack(int) override {}
  // The sound player comes before the statistics in the returned list, which matches the order the
  // event test expects for each pair. The statistics are given the options, where they write
  // progress that the tests read back, and they are kept in statistics so the test can check they
  // were made.
  std::vector<GGameListener*> CreateListeners() override {
    auto* stats = new LoggingStatistics(log);
    stats->SetOptions(options);
    stats->SetLevelRecord(record);
    statistics = stats;
    return {new RecordingSoundPlayer(log), stats};
  }
};

// One shot on a one-row board: an arrow, two free cells, a target and two
// cubes of its colour, played to the end with the real sound player and
// statistics listening; the log keeps what they heard, in order.
struct OneShotLevel {
  // The headless platform is reset so each level starts from the same state. Splitting the board
  // text on spaces gives six cells, so width is 6 and height 1. The two generic cubes go in
  // columns 4 and 5, the two free cells after the target in column 3.
  OneShotLevel() {
    platform::headless::Reset();
    record.MaxCubesInChain = 1;
    record.ColorCount = 1;
    record.DelayAfterComplete = 0;
    record.completeRules.push_back({1, 0, 0});
    std::istringstream in("> . . a . .");
    std::string token;
    while (in >> token) record.cells.push_back(boardtext::ParseCell(token[0]));
    record.width = static_cast<uint16_t>(record.cells.size());
    record.height = 1;
    for (int c : {4, 5}) {
      GCubeDescriptor d;
      d.kind = kCubeGeneric;
      d.column = static_cast<int16_t>(c);
      record.cubes.push_back(d);
    }
  }

  // Waits for the launcher, shoots along the arrow and plays on until the
  // level is complete, finishing every animation as soon as it starts.
  void Play() {
    // An ASSERT failure here only returns from Play, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_EQ(1, engine.BuildBoard(&scene, &record, &session));
    engine.SetState(kGameLevelStart);
    // Both the engine and its grid must reach their wait-shot states before shooting, and 100
    // frames is the limit for getting there.
    for (int i = 0; i < 100; ++i) {
      Frame();
      if (engine.GetState() == kGameWaitShot && engine.GetGrid()->GetState() == kGridWaitShot) break;
    }
    ASSERT_EQ(kGameWaitShot, engine.GetState());
    // Cell (0, 0) is the arrow at the start of the row.
    engine.ShootToCell(engine.GetGrid()->CellAt(0, 0));
    for (int i = 0; i < 300 && engine.GetState() != kGameCompleted; ++i) {
      Frame();
      // Once the level is won, Hurry is called so the 300-frame limit is spent reaching
      // kGameCompleted and not waiting on the win.
      if (engine.GetState() == kGameWon) engine.Hurry();
    }
  }

  // Any cell or cube caught in a timed animation state is finished at once before Update. The
  // engine therefore sees the animation done in the same frame, with no real timer involved.
  void Frame() {
    GGrid* grid = engine.GetGrid();
    for (int i = 0; i < grid->GetSlotCount(); ++i) {
      GCell* cell = grid->CellAt(i);
      if (cell && (cell->GetState() == kCellAppearing || cell->GetState() == kCellDisappearing))
        cell->OnAnimationFinished();
      if (GCube* cube = grid->CubeAt(i)) {
        const int32_t s = cube->GetState();
        if (s == kCubeAppearing || s == kCubeMoving || s == kCubeRepainting || s == kCubeBurning ||
            s == kCubeDisappearing)
          cube->OnAnimationFinished();
      }
    }
    engine.Update();
  }

  Log log;
  FakeOptions options;
  GLevelRecord record;
  QuietScene scene;
  ListeningSession session{&log, &options, &record};
  // Members are destroyed in reverse order of declaration, so the engine goes first, while the
  // log, options, record, scene and session its listeners point to are still alive.
  GLogicalSpace engine;  // last: its listeners go before what they write to
};

// The options start with a total score of 1000, and the level index 2 is expected to reappear as
// kLevel.
TEST(GameEventsTest, EveryEventReachesTheSoundPlayerThenTheStatistics) {
  OneShotLevel level;
  level.options.progress[GStatistics::kTotalScore] = 1000;
  level.record.levelIndex = 2;
  ASSERT_NO_FATAL_FAILURE(level.Play());
  const Log& log = level.log;
  // Each pair: the sound first, the statistics right after it.
  const std::pair<std::string, std::string> pairs[] = {
      {"sound 1", "stats levelstart"},
      {"sound 13", "stats shot"},
      {"sound 39", "stats burned"},
      {"sound 2", "stats won"},
  };
  for (const auto& [sound, stats] : pairs) {
    // Only the first occurrence of each statistics line is checked, and the entry just before it
    // must be its sound.
    auto it = std::find(log.begin(), log.end(), stats);
    ASSERT_NE(log.end(), it) << stats;
    // Guarding begin makes it - 1 a valid position.
    ASSERT_NE(log.begin(), it);
    EXPECT_EQ(sound, *(it - 1)) << stats;
  }
  ASSERT_NE(nullptr, level.session.statistics);
  EXPECT_EQ(1, level.options.progress[GStatistics::kShots]);
  EXPECT_EQ(1, level.options.progress[GStatistics::kTargetsBurned]);
  // The level counter comes from record.levelIndex, set to 2 above.
  EXPECT_EQ(2, level.options.progress[GStatistics::kLevel]);
  // The shot cube and the two on the board burn as one group.
  EXPECT_EQ(1000 + 250 + 3 * 10, level.options.progress[GStatistics::kTotalScore]);
}

// A threshold counts as written: a negative one is below any count, so one
// burnt target is enough for the target bonus, one group for the group bonus.
TEST(GameEventsTest, BonusThresholdsCountAsWritten) {
  struct Case {
    int32_t cells, groups;
    long bonuses;
  };
  const Case cases[] = {
      {99, 99, 0},  // neither reached
      {-1, 99, 1},  // the burnt target lights
      {1, 99, 1},
      {0, 99, 1},   // at least one target must burn
      {99, -1, 1},  // one group: its second cube's cell lights
      {99, 0, 1},
      {99, 5, 0},   // a few groups do not exceed 5
  };
  for (const Case& c : cases) {
    OneShotLevel level;
    level.record.CubesDestroyedForBonus = 99;
    level.record.CellsDestroyedForBonus = c.cells;
    level.record.CubeGroupsDestroyedForBonus = c.groups;
    ASSERT_NO_FATAL_FAILURE(level.Play()) << c.cells << " " << c.groups;
    const Log& log = level.log;
    // A burn is required first, so the cases expecting no bonus cannot pass just because nothing
    // burned.
    ASSERT_NE(std::find(log.begin(), log.end(), "stats burned"), log.end()) << c.cells << " " << c.groups;
    EXPECT_EQ(std::count(log.begin(), log.end(), "sound 24"), c.bonuses) << c.cells << " " << c.groups;
  }
}

}  // namespace
