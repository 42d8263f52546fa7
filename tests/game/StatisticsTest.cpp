// The statistics: score, lives, the level clock and the timed game's budget,
// praise, and the progress block carried from level to level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeOptions.h"
#include "app/Alert.h"
#include "game/GCube.h"
#include "game/GLevelRecord.h"
#include "game/GStatistics.h"
#include "game/GVIndicators.h"
#include "platform/Headless.h"

namespace {

// Stands in for the statistics display: each setter stores the last value it was given, so a test
// can read back what the statistics last showed. A value of -1 marks a setter that was never
// called, and livesWrites counts every write to the lives label so a test can tell how often the
// lives were redrawn.
struct FakeDisplay : GStatisticsDisplay {
  int32_t targets = -1, score = -1, lives = -1, low = -1, high = -1, bar = -1, timed = -1, messageValue = -1;
  std::string message, developer;
  int livesWrites = 0;
  // Converts the display's wide text to UTF-8 so that expectations can compare against plain
  // std::string literals.
  static std::string Narrow(const WString& text) { return text.ToUTF8(); }
  void SetTargetsLabel(int32_t n) override { targets = n; }
  void SetScoreLabel(int32_t n) override { score = n; }
  void SetLivesLabel(int32_t n) override {
    lives = n;
    ++livesWrites;
  }
  void SetTimeBarRange(int32_t l, int32_t h) override {
    low = l;
    high = h;
  }
  void SetTimeBarValue(int32_t s) override { bar = s; }
  void SetTimedCounter(int32_t s) override { timed = s; }
  void ShowMessage(const WString& text, int32_t value) override {
    message = Narrow(text);
    messageValue = value;
  }
  void SetDeveloperText(const WString& text) override { developer = Narrow(text); }
};

class StatisticsTest : public ::testing::Test {
 protected:
  // Each test starts from a reset headless platform whose clock already reads 50000 ms. The
  // display, options and level record are wired in before any game starts, and the progress block
  // seeds three lives and a total score of 500, which OnGameStart carries into the counters and
  // labels.
  void SetUp() override {
    platform::headless::Reset();
    platform::headless::AdvanceClockMs(50000);
    stats.SetDisplay(&display);
    stats.SetOptions(&options);
    stats.SetLevelRecord(&record);
    options.progress[GStatistics::kLives] = 3;
    options.progress[GStatistics::kTotalScore] = 500;
  }
  // Starts a game in the given mode and then level 7. The fatal assertion stops the test if
  // OnGameStart refuses to start.
  void Start(int32_t mode = 0) {
    options.mode = mode;
    ASSERT_EQ(1, stats.OnGameStart());
    stats.OnLevelStart(7, 1);
  }
  // Running ticks every step ms for the total.
  void Run(uint32_t total, uint32_t step = 100) {
    // The clock is advanced before each tick, so every tick sees exactly one step elapsed. When
    // the step does not divide the total, the last tick overruns it: Run(700, 700) is one tick of
    // 700 ms.
    for (uint32_t t = 0; t < total; t += step) {
      platform::headless::AdvanceClockMs(step);
      stats.OnTick(1);
    }
  }
  // Reuses the fixture's single cube and overwrites its descriptor, so the returned pointer is the
  // same on every call and reflects only the last kind asked for.
  GCube* Cube(int32_t kind) {
    GCubeDescriptor d;
    d.kind = kind;
    cube.SetDescriptor(d);
    return &cube;
  }

  FakeDisplay display;
  FakeOptions options;
  GLevelRecord record;
  GStatistics stats;
  GCube cube;
};

TEST_F(StatisticsTest, LevelStartSetsTheClockAndTheLabels) {
  // Three targets, one of them still to appear: the label counts them all.
  record.cells.assign(4, GCellRecord{});
  record.cells[0].kind = record.cells[0].baseKind = kCellTarget;
  record.cells[1].kind = record.cells[1].baseKind = kCellTarget;
  record.cells[2].baseKind = kCellTarget;
  // With the record's default level time the clock starts at 361000 ms, one second more than the
  // 360 seconds the bar's range and value show. Lives and score come from the progress block set
  // up in SetUp.
  Start();
  EXPECT_EQ(361000, stats.GetRemainingMs());
  EXPECT_EQ(0, display.low);
  EXPECT_EQ(360, display.high);
  EXPECT_EQ(360, display.bar);
  EXPECT_EQ(3, display.targets);
  EXPECT_EQ(500, display.score);
  EXPECT_EQ(3, display.lives);
  EXPECT_EQ(7, stats.GetCounters()[GStatistics::kLevel]);
  EXPECT_EQ(3, stats.GetLives());
  // SetLives overrides the lives carried in from the progress block.
  stats.SetLives(2);
  EXPECT_EQ(2, stats.GetLives());
}

TEST_F(StatisticsTest, TheClockCountsWholeSecondsAndSkipsGaps) {
  Start();
  // A paused tick (flag 0) does not start the clock.
  stats.OnTick(0);
  EXPECT_EQ(0, stats.IsClockStarted());
  stats.OnTick(1);  // the first running tick only starts the clock
  EXPECT_EQ(1, stats.IsClockStarted());
  // Thirty ticks of 100 ms cover 3000 ms. Only whole seconds are counted and the first tick after
  // the start counts nothing, so the level time lands between 2000 and 3000 ms.
  Run(3000);
  const int32_t* c = stats.GetCounters();
  EXPECT_GE(c[GStatistics::kLevelTimeMs], 2000);
  EXPECT_LE(c[GStatistics::kLevelTimeMs], 3000);
  // The remaining time is the starting 361000 ms less the level time, and on the first level the
  // game time equals the level time.
  EXPECT_EQ(361000 - c[GStatistics::kLevelTimeMs], stats.GetRemainingMs());
  EXPECT_EQ(c[GStatistics::kLevelTimeMs], c[GStatistics::kGameTimeMs]);
  const int32_t before = c[GStatistics::kLevelTimeMs];
  // A pause of several seconds: the first step after it counts nothing.
  platform::headless::AdvanceClockMs(7000);
  stats.OnTick(1);
  // An unchanged level time shows the 7000 ms gap was dropped rather than counted.
  EXPECT_EQ(before, c[GStatistics::kLevelTimeMs]);
  Run(1000);
  // After the gap ordinary ticks count again, at most 1000 ms for one second of steps.
  EXPECT_LE(c[GStatistics::kLevelTimeMs], before + 1000);
  // A started second counts: the bar shows time while any is left.
  EXPECT_EQ((stats.GetRemainingMs() + 999) / 1000, display.bar);
}

// The time bar counts a started second as a whole one: the clock's steps
// end between whole seconds, and the bar shows every second begun; it is
// empty only once the time is up.
TEST_F(StatisticsTest, TheTimeBarCountsAStartedSecond) {
  // A level time of 2 seconds starts the clock at 3000 ms, again one second above the level time.
  record.LevelTime = 2;
  Start();
  stats.OnTick(1);  // starts the clock at three seconds
  Run(700, 700);    // the first reading counts nothing
  ASSERT_EQ(3000, stats.GetRemainingMs());
  // Two 700 ms steps take 1400 ms off: 3000 - 1400 = 1600, and 1600 ms rounded up is 2 on the bar.
  Run(1400, 700);
  ASSERT_EQ(1600, stats.GetRemainingMs());
  EXPECT_EQ(2, display.bar);
  // 1600 - 1400 = 200 ms left: the bar still shows one started second and there is no timeout.
  Run(1400, 700);
  ASSERT_EQ(200, stats.GetRemainingMs());
  EXPECT_EQ(1, display.bar);
  EXPECT_EQ(0, stats.IsTimeOut());
  // The next 1400 ms use up the time: the timeout flag is set and the bar reaches 0.
  Run(1400, 700);
  EXPECT_EQ(1, stats.IsTimeOut());
  EXPECT_EQ(0, display.bar);
}

TEST_F(StatisticsTest, TimeRunsOutOnce) {
  // With a one-second level, 4000 ms of ticks run well past the end. The remaining time stops at 0
  // rather than going negative.
  record.LevelTime = 1;
  Start();
  stats.OnTick(1);
  const int livesWrites = display.livesWrites;
  Run(4000);
  EXPECT_EQ(1, stats.IsTimeOut());
  EXPECT_EQ(0, stats.GetRemainingMs());
  // Exactly one extra lives-label write over the whole run shows the timeout is handled once, not
  // on every later tick.
  EXPECT_EQ(livesWrites + 1, display.livesWrites);
}

TEST_F(StatisticsTest, RelaxedModeCountsUpAndNeverTimesOut) {
  // In relaxed mode the clock starts at 0 and counts up, so it never times out. A burned cell adds
  // no time there, even with GiveTimeForOneRune set.
  record.LevelTime = 1;
  record.GiveTimeForOneRune = 5;
  options.progress[GStatistics::kTargetsLeft] = 3;
  Start(GStatistics::kRelaxed);
  EXPECT_EQ(0, stats.GetRemainingMs());
  stats.OnTick(1);
  Run(5000);
  EXPECT_GE(stats.GetRemainingMs(), 4000);
  EXPECT_EQ(0, stats.IsTimeOut());
  const int32_t remaining = stats.GetRemainingMs();
  stats.OnCellBurned(nullptr, nullptr, 1, 0);
  EXPECT_EQ(remaining, stats.GetRemainingMs());
}

TEST_F(StatisticsTest, TimedModeSpendsTheLevelTimeAndTheBudget) {
  // A MaxTimedTime of 3 seconds becomes a budget of 3000 ms once the timed mode is broadcast.
  record.MaxTimedTime = 3;
  Start(GStatistics::kTimed);
  stats.OnGameMode(GStatistics::kTimed);
  EXPECT_EQ(3000, options.budget);
  stats.OnTick(1);
  Run(5000);
  // Five seconds of ticks spend the whole budget, which ends at or below zero and raises the
  // budget flag. The level clock keeps running alongside it, well short of its own timeout.
  EXPECT_EQ(1, stats.IsBudgetOut());
  EXPECT_EQ(0, stats.IsTimeOut());
  EXPECT_GT(stats.GetRemainingMs(), 350000);
  EXPECT_LT(stats.GetRemainingMs(), 361000);
  EXPECT_LE(options.budget, 0);
  // A new game mode broadcast keeps a set budget and clears the flag.
  options.budget = 9000;
  stats.OnGameMode(GStatistics::kTimed);
  EXPECT_EQ(9000, options.budget);
  EXPECT_EQ(0, stats.IsBudgetOut());
}

TEST_F(StatisticsTest, ExplosionsScoreByKindAndCombo) {
  // A generic cube scores ScoresPerCubeExplode and a bomb scores ScoresPerUncommonCube, multiplied
  // by a factor from the combo and NextGroupScoreMultiply and truncated. For example, 3 x 1.5 =
  // 4.5 gives 4 x 10 = 40, combo 2 x 1.0 gives 2 x 50 = 100, and 1 x 0.5 truncates to 0 points.
  record.ScoresPerCubeExplode = 10;
  record.ScoresPerUncommonCube = 50;
  struct Case {
    int32_t kind, combo;
    float multiply;
    int32_t points;
  };
  const Case cases[] = {
      {kCubeGeneric, 3, 1.5f, 40},  // factor 4.5 truncated to 4
      {kCubeGeneric, 0, 1.5f, 10},  // no combo: factor 1
      {kCubeBomb, 2, 1.0f, 100},
      {kCubeGeneric, 1, 0.5f, 0},
  };
  Start();
  for (const Case& c : cases) {
    record.NextGroupScoreMultiply = c.multiply;
    const int32_t total = stats.GetCounters()[GStatistics::kTotalScore];
    stats.OnCubeExploded(nullptr, Cube(c.kind), nullptr, 1, c.combo);
    // Each case checks that the total rose by exactly its points and that the score label mirrors
    // the new total.
    EXPECT_EQ(total + c.points, stats.GetCounters()[GStatistics::kTotalScore]) << c.kind << " " << c.combo;
    EXPECT_EQ(stats.GetCounters()[GStatistics::kTotalScore], display.score);
  }
  stats.OnCubeExploded(nullptr, Cube(kCubeGeneric), nullptr, 0, 1);  // not ok: nothing
  stats.OnCubeExploded(nullptr, nullptr, nullptr, 1, 1);              // no cube: nothing
  // The zero-point explosion still counts and the two refused calls do not: four explosions in
  // all, with a level score of 40 + 10 + 100 + 0 = 150.
  EXPECT_EQ(4, stats.GetCounters()[GStatistics::kCubeExplosions]);
  EXPECT_EQ(150, stats.GetCounters()[GStatistics::kLevelScore]);
}

TEST_F(StatisticsTest, BurnedCellsScoreAndGiveTimeUpToTheLevelTime) {
  // With these values, one burn at combo 3 adds 10000 ms to the clock and 250 points to the 500
  // carried in.
  record.GiveTimeForOneRune = 5;
  record.ScoresPerTargetCell = 250;
  record.LevelTime = 360;
  // The level has two targets; the word left over from an earlier level
  // must not count.
  record.cells.assign(2, GCellRecord{});
  for (GCellRecord& cell : record.cells) cell.baseKind = kCellTarget;
  options.progress[GStatistics::kTargetsLeft] = 0;  // no grid: 0 left now
  Start();
  stats.OnTick(1);
  Run(30000);
  const int32_t remaining = stats.GetRemainingMs();
  stats.OnCellBurned(nullptr, nullptr, 1, 3);
  EXPECT_EQ(remaining + 10000, stats.GetRemainingMs());
  EXPECT_EQ(750, display.score);
  const int32_t* c = stats.GetCounters();
  EXPECT_EQ(1, c[GStatistics::kTargetsBurned]);
  EXPECT_EQ(1, c[GStatistics::kTargetsBurnedInLevel]);
  // The targets-left counter stays at 0 after the burn.
  EXPECT_EQ(0, c[GStatistics::kTargetsLeft]);
  // Never beyond the level time.
  record.cells.assign(50, GCellRecord{});
  for (GCellRecord& cell : record.cells) cell.kind = kCellTarget;
  // Restarting the level resets the per-level burn count. The clock restarts at 361000 ms, and the
  // 10000 ms bonus is capped at the level time of 360000 ms, so the extra starting second is
  // clipped as well.
  Start();
  stats.OnCellBurned(nullptr, nullptr, 1, 3);
  EXPECT_EQ(360000, stats.GetRemainingMs());
  stats.OnCellBurned(nullptr, nullptr, 0, 3);  // cannot burn: nothing
  // The per-level count stays at 1 after the refused burn.
  EXPECT_EQ(1, stats.GetCounters()[GStatistics::kTargetsBurnedInLevel]);
}

TEST_F(StatisticsTest, CountersFollowTheirFlags) {
  // Each event counts only when its flag is 1, so each pair of true and false calls adds one. The
  // gun recharge is counted under kGunSwaps.
  Start();
  stats.OnCubeReturned(nullptr, 1);
  stats.OnCubeReturned(nullptr, 0);
  stats.OnCubeHitCube(nullptr, nullptr, nullptr, nullptr, 1);
  stats.OnCubeMoved(nullptr, nullptr, nullptr, 1);
  stats.OnCubeMoved(nullptr, nullptr, nullptr, 1);
  stats.OnShot(nullptr, nullptr, 1);
  stats.OnShot(nullptr, nullptr, 0);
  stats.OnGunRecharged(nullptr, nullptr, 1);
  stats.OnColorDropped(2, 1);
  stats.OnColorDropped(2, 0);
  const int32_t* c = stats.GetCounters();
  EXPECT_EQ(1, c[GStatistics::kCubesReturned]);
  EXPECT_EQ(1, c[GStatistics::kCubeHits]);
  EXPECT_EQ(2, c[GStatistics::kCubeMoves]);
  EXPECT_EQ(1, c[GStatistics::kShots]);
  EXPECT_EQ(1, c[GStatistics::kGunSwaps]);
  EXPECT_EQ(1, c[GStatistics::kColoursDropped]);
}

TEST_F(StatisticsTest, PraiseNeedsAComboOfTwo) {
  // Clearing the message before each call makes an empty result prove that no message was shown.
  // Combo 1 shows nothing, 2 and 3 each have their own words, and every combo of 4 or more shows
  // the same one.
  Start();
  const std::pair<int, const char*> cases[] = {{1, ""}, {2, "GREAT!"}, {3, "SUPER!"}, {4, "EXCELLENT!"}, {9, "EXCELLENT!"}};
  for (const auto& [combo, text] : cases) {
    display.message.clear();
    stats.OnPraise(combo, 0);  // the ok flag is not looked at
    EXPECT_EQ(text, display.message) << combo;
  }
  // The value shown with the last message is 100.
  EXPECT_EQ(100, display.messageValue);
  stats.SetDisplay(nullptr);
  stats.OnPraise(3, 1);  // no display: counting goes on quietly
}

TEST_F(StatisticsTest, TheProgressBlockCarriesOverAndBack) {
  // A counter set in the progress block is carried into the level's counters at the start. The
  // in-level count goes back to the block only when a level ends: a won level copies it only when
  // its flag is 1, and a lost one copies it whatever the flag. Level 7 is stored too.
  options.progress[GStatistics::kShots] = 41;
  Start();
  stats.OnShot(nullptr, nullptr, 1);
  EXPECT_EQ(41, options.progress[GStatistics::kShots]);
  stats.OnLevelWon(0);
  EXPECT_EQ(41, options.progress[GStatistics::kShots]);
  stats.OnLevelWon(1);
  EXPECT_EQ(42, options.progress[GStatistics::kShots]);
  EXPECT_EQ(7, options.progress[GStatistics::kLevel]);
  stats.OnShot(nullptr, nullptr, 1);
  stats.OnLevelLost(0);  // always copies back
  EXPECT_EQ(43, options.progress[GStatistics::kShots]);
}

TEST_F(StatisticsTest, WithoutOptionsTheGameDoesNotStart) {
  std::vector<std::string> alerts;
  // Alerts are gathered for checking, and the hook is cleared at the end so that later tests
  // report normally.
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  GStatistics bare;
  // A statistics object with no options refuses to start and raises exactly one alert. The later
  // calls must still run without options, and the clock still reads 361000 ms.
  EXPECT_EQ(0, bare.OnGameStart());
  ASSERT_EQ(1u, alerts.size());
  EXPECT_EQ("GStatistics::Init() - GOptions is not initialized!", alerts[0]);
  bare.OnLevelStart(1, 1);
  bare.OnShot(nullptr, nullptr, 1);
  bare.OnLevelLost(1);
  EXPECT_EQ(361000, bare.GetRemainingMs());
  SetAlertHook(nullptr);
}

TEST_F(StatisticsTest, DeveloperInformationShowsTheLevelAndItsFile) {
  // With DebugKeys set, the developer text shows the clock, the level and the map file. The
  // expected text holds literal backslash-n pairs, not newlines.
  record.DebugKeys = 1;
  record.mapFile = "level03.map";
  Start();
  EXPECT_EQ("00:00:00\\nLevel: 7\\nFile: level03.map", display.developer);
}

TEST_F(StatisticsTest, HugeOptionsDoNotOverflow) {
  // A level time of INT32_MAX seconds would overflow when turned into milliseconds, so the clock
  // is held at INT32_MAX instead. Two bomb explosions with a huge score and factor leave the total
  // saturated at INT32_MAX rather than wrapped.
  record.ScoresPerUncommonCube = 2000000000;
  record.NextGroupScoreMultiply = 1.0e30f;
  record.LevelTime = 2147483647;
  Start();
  EXPECT_EQ(2147483647, stats.GetRemainingMs());
  stats.OnCubeExploded(nullptr, Cube(kCubeBomb), nullptr, 1, 5);
  stats.OnCubeExploded(nullptr, Cube(kCubeBomb), nullptr, 1, 5);
  EXPECT_EQ(2147483647, stats.GetCounters()[GStatistics::kTotalScore]);
}

}  // namespace

namespace {

TEST_F(StatisticsTest, TheGamesHeadUpDisplayShowsThePraise) {
  // Praise also reaches the head-up indicators while they are attached. After they are detached, a
  // praise must not touch the old indicators.
  GVIndicators hud;
  stats.SetIndicators(&hud);
  Start();
  stats.OnPraise(3, 1);
  EXPECT_EQ(1, hud.IsMessageActive());
  EXPECT_EQ(100, hud.GetLastMessageValue());
  stats.SetIndicators(nullptr);
  stats.OnPraise(4, 1);
}

}  // namespace
