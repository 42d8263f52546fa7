// The rules engine: a level played from its record through shots, burning,
// bonuses and the end of each turn to a level won or failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>

#include "BoardText.h"
#include "FakeTwins.h"
#include "app/Alert.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "game/GGameListener.h"
#include "game/GLevelLoader.h"
#include "game/GLogicalSpace.h"
#include "platform/Headless.h"
#include "tests/app/TempDir.h"

namespace {

using Log = std::vector<std::string>;

// Returns "-" for a null cell and otherwise the cell's single board-text character, so log entries
// spell cells the same way as the rows given to Load.
std::string CellName(const GCell* cell) {
  if (!cell) return "-";
  return std::string(1, boardtext::CellChar(cell));
}

// Turns each listener event that a test checks into a short string in the shared log. Events no
// test looks at are left empty, so they add nothing to the log.
struct LoggingListener : GGameListener {
  explicit LoggingListener(Log* log) : log(log) {}
  // The engine deletes the listeners it got from CreateListeners, and this entry lets a test see
  // that. The first test expects "deleted" once Reset has run.
  ~LoggingListener() override { log->push_back("deleted"); }
  Log* log;
  int OnGameStart() override {
    log->push_back("start");
    return 1;
  }
  void OnGameEnd() override { log->push_back("end"); }
  void OnTick(int32_t) override {}
  void OnLevelStart(int16_t level, int16_t ok) override {
    log->push_back("levelstart " + std::to_string(level) + " " + std::to_string(ok));
  }
  void OnPause(int16_t) override {}
  void OnLevelEnd(int16_t) override { log->push_back("levelend"); }
  void OnLevelWon(int16_t) override { log->push_back("won"); }
  void OnLevelLost(int16_t) override { log->push_back("lost"); }
  void OnReserved9(int32_t) override {}
  void OnCubeArrived(GCube*, int16_t) override {}
  void OnCubeStopped(GCube*, GCell*, int16_t) override {}
  void OnPraise(int32_t combo, int16_t) override { log->push_back("praise " + std::to_string(combo)); }
  void OnCubeExploded(GCube*, GCube*, GCell*, int16_t, int32_t) override { log->push_back("exploded"); }
  // The entry reads "cellburned ", then "cube " or "- " for whether a cube came with the event,
  // then the cell's character and the burned count, as in "cellburned - a 1".
  void OnCellBurned(GCube* cube, GCell* cell, int16_t burned, int32_t) override {
    log->push_back(std::string("cellburned ") + (cube ? "cube " : "- ") + CellName(cell) + " " +
                   std::to_string(burned));
  }
  void OnCubeReturned(GCube*, int16_t taken) override { log->push_back("returned " + std::to_string(taken)); }
  void OnCubeHitCube(GCube*, GCube*, GCell*, GCell*, int16_t) override { log->push_back("hit"); }
  void OnCubeMoved(GCube*, GCell*, GCell*, int16_t) override {}
  void OnReserved18(int32_t, int32_t, int32_t, int32_t) override {}
  // A shot taken from a way with a cube logs as "shot > cube 1". A refused click logs as "shot - -
  // 0", with no cell and no cube.
  void OnShot(GCell* cell, GCube* cube, int16_t ok) override {
    log->push_back("shot " + CellName(cell) + " " + (cube ? "cube" : "-") + " " + std::to_string(ok));
  }
  void OnGunRecharged(GCube*, GCube*, int16_t) override { log->push_back("recharged"); }
  void OnColorDropped(int32_t, int16_t) override {}
  void OnGameMode(int32_t mode) override { log->push_back("mode " + std::to_string(mode)); }
  void OnEvent23(int32_t) override {}
  void OnTimeWarning() override { log->push_back("timewarning"); }
  void OnBonusAppear() override { log->push_back("bonusappear"); }
};

// Twins whose every animation lasts one frame: each reports its end at the
// next update, as the real visuals do after their animation.
struct QuickCellTwin : FakeCellTwin {
  // Set by Init and used by Update, so Update must not find pending set before Init has run.
  GCell* model = nullptr;
  bool pending = false;
  int Init(const GCellRecord&, GParticleDepot*, GCell* cell, GVisualSpace*) override {
    model = cell;
    return 1;
  }
  void Appear() override { pending = true; }
  void Disappear() override { pending = true; }
  // Ends at most one animation per call. Whatever starts during a frame reports its end during the
  // next Frame, so a turn moves forward one step per frame.
  void Update() override {
    if (!pending) return;
    pending = false;
    model->OnAnimationFinished();
  }
};

struct QuickCubeTwin : FakeCubeTwin {
  GCube* model = nullptr;
  bool pending = false;
  int Init(const GCubeDescriptor&, GParticleDepot*, GVisualSpace*, GCube* cube) override {
    model = cube;
    return 1;
  }
  // States other than these three never set pending, so they get no OnAnimationFinished call.
  void SetVisualState(int s) override {
    // Appearing, disappearing and repainting end by their animation.
    if (s == 0 || s == 1 || s == 14) pending = true;
  }
  void MoveTo(GCellTwin*) override { pending = true; }
  void StartBurn() override { pending = true; }
  void Update() override {
    if (!pending) return;
    pending = false;
    model->OnAnimationFinished();
  }
};

// The quiet scene, telling the log and its fields what the rules show.
struct FakeScene : QuietScene {
  // The fields start at -1 or empty so that a test can tell whether the engine ever called
  // WarnTime, SetLives or SetTargets.
  Log* log;
  explicit FakeScene(Log* l) : log(l) {}
  bool overBoard = true;
  int mood = 0;
  int warn = -1;
  int lives = -1;
  int targets = -1;
  std::string message;
  // Every cell and cube built for the board gets a one-frame twin, which keeps the frame counts in
  // RunUntilReady and PlayTurn short.
  void PrepareFactory(GObjectFactory& factory) override {
    factory.SetTwinMakers([]() -> GCellTwin* { return new QuickCellTwin(); },
                          []() -> GCubeTwin* { return new QuickCubeTwin(); });
  }
  bool IsGunOverBoard() const override { return overBoard; }
  void ShowScorePopup(int32_t points, float, float, float, float, int) override {
    log->push_back("popup " + std::to_string(points));
  }
  void SetFaceMood(int m) override { mood = m; }
  int GetFaceMood() const override { return mood; }
  void ShowPharaohFace(int m) override { log->push_back("face " + std::to_string(m)); }
  void WarnTime(int flag) override { warn = flag; }
  // Narrows each wide character to a char and appends it. Messages pile up across calls, and the
  // first test expects "Level 5" for levelIndex 4.
  void ShowMessage(const WString& text, int32_t) override {
    for (int i = 0; i < text.GetLength(); ++i) message += static_cast<char>(text[i]);
  }
  void SetTargets(int32_t n) override { targets = n; }
  void SetLives(int32_t n) override { lives = n; }
};

// Every cube scores 10 and the game mode starts at 0 with 3 lives. The same remaining time answers
// both the level-time query and the timed-game query, and neither clock ever runs out.
struct FakeSession : GGameSession {
  Log* log;
  explicit FakeSession(Log* l) : log(l) {}
  int32_t mode = 0;
  int32_t lives = 3;
  int32_t remaining = 300000;
  int32_t ScoreCube(GCube*, int32_t) override { return 10; }
  int32_t GetGameMode() const override { return mode; }
  int32_t GetLives() const override { return lives; }
  void SetLives(int32_t n) override { lives = n; }
  int32_t RemainingLevelTimeMs() const override { return remaining; }
  int32_t RemainingTimedGameMs() const override { return remaining; }
  bool IsLevelTimeUp() const override { return false; }
  bool IsTimedGameUp() const override { return false; }
  void AddScore(int32_t) override {}
  void RecordLevelWon(int32_t level) override { log->push_back("progress " + std::to_string(level)); }
  void PresentLevelObject(int32_t) override { log->push_back("present"); }
  bool IsKindShown(int32_t) const override { return false; }
  WString Translate(const char*) const override { return WString(); }
  void PostCommand(const char* name, const char* parameter) override {
    log->push_back(std::string("command ") + name + " " + parameter);
  }
  void PlaySound(int) override {}
  void PlayMusicTrack(int track) override { log->push_back("music " + std::to_string(track)); }
  // Hands back a fresh listener on each call. The engine's Reset is expected to delete it and
  // leave a listener count of 0.
  std::vector<GGameListener*> CreateListeners() override { return {new LoggingListener(log)}; }
};

class EngineTest : public ::testing::Test {
 protected:
  // Each test starts from one cube per chain, one colour and level index 4. Level index 4 is shown
  // as "Level 5" and reported as "levelstart 4 1".
  void SetUp() override {
    platform::headless::Reset();
    record.MaxCubesInChain = 1;
    record.ColorCount = 1;
    record.levelIndex = 4;
    // The delay is long enough that kGameWon lasts through the five frames in the first test until
    // Hurry cuts it short.
    record.DelayAfterComplete = 100000;
  }
  // Each row holds tokens split by whitespace. A token's first character is a cell, an optional
  // second character is a cube kind, and an optional third is a colour digit. For example, "> . .
  // a G0 G0" has width 6, with cubes of kind G and colour 0 at columns 4 and 5.
  void Load(const std::vector<std::string>& rows) {
    record.width = 0;
    record.height = static_cast<uint16_t>(rows.size());
    record.cells.clear();
    record.cubes.clear();
    for (size_t row = 0; row < rows.size(); ++row) {
      std::istringstream in(rows[row]);
      std::string token;
      int column = 0;
      while (in >> token) {
        // A token that starts with an upper-case letter is a cube on an empty cell, so "G0" is
        // read as ".G0".
        if (token[0] >= 'A' && token[0] <= 'Z') token = "." + token;
        record.cells.push_back(boardtext::ParseCell(token[0]));
        if (token.size() > 1) {
          GCubeDescriptor d;
          d.kind = boardtext::ParseKind(token[1]);
          // A token without a colour digit gets colour 0. The digit is read as its value minus
          // '0'.
          d.colour = static_cast<uint8_t>(token.size() > 2 ? token[2] - '0' : 0);
          d.column = static_cast<int16_t>(column);
          d.row = static_cast<int16_t>(row);
          record.cubes.push_back(d);
        }
        ++column;
      }
      // The width comes from the last row's token count, so rows are expected to be of equal
      // length.
      record.width = static_cast<uint16_t>(column);
    }
    // A failed ASSERT returns only from Load, which is why the random test wraps Load in
    // ASSERT_NO_FATAL_FAILURE. The state is set after the build so that the next Frame begins the
    // level.
    ASSERT_EQ(1, engine.BuildBoard(&scene, &record, &session));
    engine.SetState(kGameLevelStart);
  }
  void Frame() { engine.Update(); }
  // Returns true as soon as both the engine and its grid wait for a shot. It returns false if that
  // hasn't happened within the given number of frames.
  bool RunUntilReady(int frames = 100) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (engine.GetState() == kGameWaitShot && engine.GetGrid()->GetState() == kGridWaitShot) return true;
    }
    return false;
  }
  // Shoots into the way cell and plays the turn out.
  void PlayTurn(int column, int row) {
    // Stops once the engine has left flight and burning and the grid waits again, or once the
    // level is won or failed. After 200 frames it gives up quietly, so callers check the state
    // themselves.
    engine.ShootToCell(engine.GetGrid()->CellAt(column, row));
    for (int i = 0; i < 200; ++i) {
      Frame();
      int32_t s = engine.GetState();
      if (s != kGameShotInFlight && s != kGameBurning && engine.GetGrid()->GetState() == kGridWaitShot) return;
      if (s == kGameWon || s == kGameFailed) return;
    }
  }
  // Looks for a whole entry, not a prefix.
  bool Has(const std::string& event) const { return std::find(log.begin(), log.end(), event) != log.end(); }

  Log log;
  FakeScene scene{&log};
  FakeSession session{&log};
  GLevelRecord record;
  GLogicalSpace engine;
};

TEST_F(EngineTest, AGroupOnItsTargetWinsTheLevel) {
  record.completeRules.push_back({1, 0, 0});
  // The board has a way, two empty cells, a target, then two cubes of colour 0. The test expects a
  // target burn (cellburned - a 1) and a win with one complete rule.
  Load({"> . . a G0 G0"});
  EXPECT_TRUE(Has("start"));
  EXPECT_TRUE(Has("levelstart 4 1"));
  ASSERT_TRUE(RunUntilReady());
  EXPECT_EQ("Level 5", scene.message);
  EXPECT_EQ(1, scene.targets);
  EXPECT_EQ(1, engine.IsClockRunning());
  EXPECT_TRUE(Has("present"));
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("shot > cube 1"));
  EXPECT_TRUE(Has("cellburned - a 1"));
  EXPECT_TRUE(Has("popup 250"));
  EXPECT_TRUE(Has("praise 1"));
  EXPECT_EQ(1, engine.GetCombo());
  ASSERT_EQ(kGameWon, engine.GetState());
  EXPECT_TRUE(Has("progress 4"));
  // While the long DelayAfterComplete runs, the state stays won and nothing more is reported.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(kGameWon, engine.GetState());
  engine.Hurry();  // a click ends the delay
  // One frame after Hurry logs "won" and the face. The frame after that completes the level and
  // posts the dialog command.
  Frame();
  EXPECT_TRUE(Has("won"));
  EXPECT_TRUE(Has("face 0"));
  Frame();
  EXPECT_EQ(kGameCompleted, engine.GetState());
  EXPECT_TRUE(Has("command cmShowDialog level_completed.cfg"));
  // Reset ends the game, deletes the listener and leaves no listeners behind.
  engine.Reset();
  EXPECT_TRUE(Has("end"));
  EXPECT_TRUE(Has("deleted"));
  EXPECT_EQ(0, engine.GetListenerCount());
}

TEST_F(EngineTest, AClickWhileTheBoardIsBusyIsRefused) {
  Load({"> . . . G0 G1 #"});
  ASSERT_TRUE(RunUntilReady());
  // The first click starts a shot, so the board is busy when the second click comes.
  engine.ShootToCell(engine.GetGrid()->CellAt(0, 0));
  ASSERT_EQ(kGameShotInFlight, engine.GetState());
  // The log is cleared so the refused shot is its only entry.
  log.clear();
  engine.ShootToCell(engine.GetGrid()->CellAt(0, 0));
  EXPECT_EQ(Log{"shot - - 0"}, log);
}

TEST_F(EngineTest, ATurnThatBurnsNothingResetsTheComboAndWaitsForTheNextShot) {
  record.completeRules.push_back({1, 0, 0});
  Load({"> . . . G0 G1 a"});
  ASSERT_TRUE(RunUntilReady());
  // The cubes differ in colour, so nothing burns and the turn ends back at kGameWaitShot with the
  // combo at 0.
  PlayTurn(0, 0);
  EXPECT_EQ(kGameWaitShot, engine.GetState());
  EXPECT_EQ(0, engine.GetCombo());
  EXPECT_FALSE(Has("praise 1"));
  ASSERT_NE(nullptr, engine.GetGun());
  // After the turn, the gun's queue is expected to hold two cubes.
  EXPECT_EQ(2u, engine.GetGun()->Queue().size());
}

TEST_F(EngineTest, AnEmptyCompleteRuleWinsAtTheFirstEndOfTurn) {
  // An empty complete rule is always met, so the first end of turn wins even though nothing
  // burned.
  record.completeRules.push_back({0, 0, 0});
  Load({"> . . . G0 G1 a"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_EQ(kGameWon, engine.GetState());
}

TEST_F(EngineTest, AnEmptyFailedRuleFailsAtTheFirstEndOfTurn) {
  // An empty failed rule is always met, so the first end of turn fails.
  record.failedRules.push_back({0, 0, 0});
  Load({"> . . . G0 G1 a"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  ASSERT_EQ(kGameFailed, engine.GetState());
  EXPECT_EQ(1, engine.IsSadMood());
  // Failing takes one life from the session's 3 and shows the new count of 2 on the scene.
  EXPECT_EQ(2, session.lives);
  EXPECT_EQ(2, scene.lives);
  engine.Hurry();
  Frame();
  EXPECT_TRUE(Has("face 3"));
  EXPECT_TRUE(Has("lost"));
  // After the lost face and the "lost" entry, three more frames reach kGameEnded.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(kGameEnded, engine.GetState());
  EXPECT_TRUE(Has("levelend"));
}

TEST_F(EngineTest, TheLastLifeEndsInGameOver) {
  record.failedRules.push_back({0, 0, 0});
  // With one life left, the failure is expected to show face 1 and start music track 2.
  session.lives = 1;
  Load({"> . . . G0 G1 a"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  engine.Hurry();
  Frame();
  EXPECT_TRUE(Has("face 1"));
  EXPECT_TRUE(Has("music 2"));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(kGameEnded, engine.GetState());
}

TEST_F(EngineTest, TimeWarningsComeAtOnceAndNeverInRelaxedMode) {
  // 59999 ms is one below the 60000 ms at which the warning stops. Mode 1 keeps the warning away
  // for all 120 frames.
  session.remaining = 59999;
  session.mode = 1;
  Load({"> . ."});
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FALSE(Has("timewarning"));
  session.mode = 0;
  // Once mode 0 is back, the warning comes at the very next frame, with WarnTime(1).
  Frame();
  EXPECT_TRUE(Has("timewarning"));
  EXPECT_EQ(1, scene.warn);
  // At exactly 60000 ms the next frame clears the warning with WarnTime(0).
  session.remaining = 60000;
  Frame();
  EXPECT_EQ(0, scene.warn);
}

TEST_F(EngineTest, AGroupBigEnoughLightsABonusCellAtTheEndOfTheTurn) {
  // With one colour, the shot cube matches the two cubes of colour 0, which makes a group of
  // three, enough for this threshold.
  record.CubesDestroyedForBonus = 3;
  record.FireBaseLifeTime = 5000;
  record.FireDeviationLifeTime = 0;
  Load({"> . . . G0 G0 #"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("bonusappear"));
  GCell* fire = engine.GetGrid()->CellAt(3, 0);
  EXPECT_EQ(kCellBonus, fire->GetKind());
  // With no deviation, the countdown is exactly FireBaseLifeTime. The pending list is empty once
  // the turn has ended.
  EXPECT_EQ(5000, fire->GetCountdown());
  EXPECT_TRUE(engine.PendingBonusCells().empty());
}

TEST_F(EngineTest, ACubeRunningOffTheBoardFliesBackToTheLauncher) {
  // With no cubes on the board, the shot cube runs off the far end. It logs "returned 1" and
  // leaves one flight in the gun's list.
  Load({"> . ."});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("returned 1"));
  EXPECT_EQ(1u, engine.GetGun()->Flights().size());
}

// Random play over random boards: every kind of cell and cube, ways
// anywhere, chains of any length, shots at random ways. Whatever the board
// does in ordinary play, no alert reaches the player.
TEST_F(EngineTest, RandomPlayRaisesNoAlert) {
  std::vector<std::string> alerts;
  // Collects every alert instead of showing it. Unhook removes the hook when the test leaves, even
  // if an ASSERT returns early.
  SetAlertHook([&](const std::string& text) { alerts.push_back(text); });
  struct Unhook {
    ~Unhook() { SetAlertHook(nullptr); }
  } unhook;
  // A fixed seed makes every board and shot the same on each run, so a failing board can be
  // reproduced.
  std::mt19937 random(20240611);
  // Picks from 0 to n-1 by modulo, so n must be nonzero. The way list is never empty when picked
  // from, and ColorCount is at least 1.
  auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
  constexpr int kSide = 7, kShotsWanted = 5000;
  int shots = 0, taken = 0;
  // Stops once 5000 shots have been taken, or after 2000 boards.
  for (int board = 0; taken < kShotsWanted && board < 2000; ++board) {
    engine.Reset();
    log.clear();
    record.completeRules.clear();
    if (pick(3) == 0) record.completeRules.push_back({1, 0, 0});
    // Chains of 0 to 4 cubes, explosions needing 2 to 4 cubes, and 1 to 6 colours.
    record.MaxCubesInChain = pick(5);
    record.KillReturned = static_cast<int16_t>(pick(2));
    record.StopOnTargets = pick(2);
    record.CanMoveWoodyToTarget = pick(2);
    record.MinCubesToExplode = 2 + pick(3);
    record.ColorCount = 1 + pick(6);
    std::vector<std::string> rows;
    for (int row = 0; row < kSide; ++row) {
      std::string text;
      for (int column = 0; column < kSide; ++column) {
        const bool edge = row == 0 || column == 0 || row == kSide - 1 || column == kSide - 1;
        // The edges are mostly ways pointing in; the field holds a bit of everything.
        std::string token;
        if (edge && pick(4) != 0) {
          // Three edge cells in four are ways pointing inward: 'v' on the top row, '^' on the
          // bottom, '>' on the left and '<' on the right. Corners take their row's choice.
          token.assign(1, row == 0 ? 'v' : row == kSide - 1 ? '^' : column == 0 ? '>' : '<');
        } else {
          // Repeated characters weight the pick, so empty cells are the most common. Subtracting 1
          // from sizeof leaves out the terminating NUL.
          static const char kCells[] = "........#o*^>v<^>v<abcdef";
          token = std::string(1, kCells[pick(sizeof kCells - 1)]);
          // Two field tokens in five get a cube, with a colour digit below ColorCount.
          if (pick(5) < 2) {
            static const char kKinds[] = "GGGGGGSRKLIWBUXZ";
            token += kKinds[pick(sizeof kKinds - 1)];
            token += static_cast<char>('0' + pick(static_cast<size_t>(record.ColorCount)));
          }
        }
        // Tokens are joined by single spaces, the form Load splits on.
        text += (column ? " " : "") + token;
      }
      rows.push_back(text);
    }
    ASSERT_NO_FATAL_FAILURE(Load(rows));
    // Boards that never come to wait for a shot are skipped.
    if (!RunUntilReady()) continue;
    std::vector<int> ways;
    for (int i = 0; i < kSide * kSide; ++i)
      if (engine.GetGrid()->CellAt(i)->GetKind() == kCellWay) ways.push_back(i);
    for (int turn = 0; turn < 30 && !ways.empty() && engine.GetState() == kGameWaitShot; ++turn, ++shots) {
      const int way = ways[static_cast<size_t>(pick(ways.size()))];
      log.clear();
      PlayTurn(way % kSide, way / kSide);
      // The rules took the shot: "shot <way> cube 1".
      taken += std::any_of(log.begin(), log.end(), [](const std::string& e) {
        return e.rfind("shot ", 0) == 0 && e.size() > 7 && e.compare(e.size() - 7, 7, " cube 1") == 0;
      });
    }
    // Stops at the first board that raised an alert and prints its rows, so the board can be
    // rebuilt.
    if (!alerts.empty()) {
      ADD_FAILURE() << "board " << board << " shot " << shots << ":\n" << ::testing::PrintToString(rows);
      break;
    }
  }
  EXPECT_GE(taken, kShotsWanted);
  EXPECT_EQ(std::vector<std::string>{}, alerts);
}

TEST_F(EngineTest, ABrokenRecordBuildsNothing) {
  record.width = 3;
  record.height = 1;
  // Only 2 cells are given for a 3 by 1 board, so BuildBoard returns 0.
  record.cells.resize(2);
  EXPECT_EQ(0, engine.BuildBoard(&scene, &record, &session));
}

// A bonus cube is made where its fire cell is: its top-left corner is the
// cell's centre less half a cell, as every cube's position is.
TEST_F(EngineTest, NewBonusCubeStartsOnItsCell) {
  Load({"> . ."});
  ASSERT_TRUE(RunUntilReady());
  GCell* cell = engine.GetGrid()->CellAt(2, 0);
  ASSERT_NE(cell, nullptr);
  // Adds a flight for the cell. The test expects it to start 20 units left of and above the cell's
  // centre, which is half a cell here.
  engine.OnBonusCell(cell);
  ASSERT_FALSE(engine.GetGun()->Flights().empty());
  const GFlight& flight = engine.GetGun()->Flights().back();
  EXPECT_FLOAT_EQ(flight.startX, 12.75f - 20.0f);  // the fake cell's centre is (12.75, 30.25)
  EXPECT_FLOAT_EQ(flight.startY, 30.25f - 20.0f);
}

// Numbers a designer writes in the options and the level list, read by the
// level loader and played: each keeps its meaning on the board.
class DesignerOptions : public EngineTest {
 protected:
  // Reads the record through the loader from the options' lines (and the
  // list's ColorCount); the first of a key's lines is the one read, so the
  // lines given come before the usual ones. The board comes from Load.
  void ReadOptions(const std::string& lines, const std::string& colours = "1") {
    // Writes a level list, an options file and a map into a temporary directory. The list and
    // options go through ScrambleBytes with the same key before they are written. The map is
    // written as raw bytes.
    TempDir dir;
    auto scrambled = [](std::string text) {
      ScrambleBytes(text.data(), nullptr, static_cast<uint32_t>(text.size()), 0xC5);
      return text;
    };
    dir.Write("LEVELS/levellist.csv", scrambled("LevelName;Options;ColorCount\r\na.map;Any;" + colours + "\r\n"));
    dir.Write("LEVELS/options.ini", scrambled("[Any]\r\n" + lines + "MinCubesToExplode=2\r\nMaxCubesInChain=1\r\n"));
    // An empty 13 by 13 map.
    dir.Write("LEVELS/a.map", std::string("\0\0\0\0\0\0\0\0\x0d\0\0\0\x0d\0\0\0\x18\0\0\0\0\0\0\0", 24));
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The loader reads the LEVELS paths relative to the working directory, so the test moves into
    // the temporary directory while it reads.
    std::filesystem::current_path(dir.Path());
    GLevelLoader loader;
    loader.Init(nullptr);
    OLogFile log("designer.html");
    loader.SetLog(&log);
    // Level 0 is the list's single row: a.map with the options section "Any" and the given
    // ColorCount.
    const int loaded = loader.LoadLevel(0, record, nullptr);
    logged = dir.Read("designer.html");
    // The directory is restored before the ASSERT, because a failed ASSERT returns at once and
    // would otherwise leave the working directory changed.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(1, loaded);
    // Loading fills the record, so the level index is set back to the 4 the other tests expect.
    record.levelIndex = 4;
  }
  std::string logged;
};

TEST_F(DesignerOptions, AChainAsLongAsAnyBoardMoves) {
  // This line comes before the usual MaxCubesInChain=1, so 999 is the value read.
  ReadOptions("MaxCubesInChain=999\r\n");
  // The cubes differ in colour and an empty cell lies between them and the target, so the pushed
  // chain has room to move.
  Load({"> . . . G1 G2 . a"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("shot > cube 1"));
  EXPECT_FALSE(Has("returned 1"));  // the shot cube stays: the chain gave way
  // The shot cube pushed both cubes on by a cell.
  EXPECT_EQ(nullptr, engine.GetGrid()->CubeAt(3, 0));
  // The cubes at columns 4 and 5 end up at columns 5 and 6.
  EXPECT_NE(nullptr, engine.GetGrid()->CubeAt(6, 0));
}

TEST_F(DesignerOptions, ThresholdsNoCountReachesGiveNoBonus) {
  // The target still burns, but no count reaches 999, so no bonus is lit.
  ReadOptions("CellsDestroyedForBonus=999\r\nCubeGroupsDestroyedForBonus=999\r\n");
  Load({"> . . a G0 G0"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("cellburned - a 1"));
  EXPECT_FALSE(Has("bonusappear"));
}

TEST_F(DesignerOptions, GroupsNeverBurnUnderAMinimumNoBoardHolds) {
  // Read before the usual MinCubesToExplode=2, so three cubes of colour 0 are not enough to
  // explode.
  ReadOptions("MinCubesToExplode=999\r\n");
  Load({"> . . a G0 G0"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  EXPECT_TRUE(Has("shot > cube 1"));
  EXPECT_FALSE(Has("exploded"));
}

TEST_F(DesignerOptions, ALongFireStillBurnsTenMinutesOn) {
  // The fire lasts 6000000 ms, with no deviation.
  ReadOptions("CubesDestroyedForBonus=3\r\nFireBaseLifeTime=6000000\r\nFireDeviationLifeTime=0\r\n");
  Load({"> . . . G0 G0 #"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  ASSERT_TRUE(Has("bonusappear"));
  GCell* fire = engine.GetGrid()->CellAt(3, 0);
  // Ten minutes in steps the cells count (a gap of a second is not counted).
  for (int i = 0; i < 601; ++i) {
    platform::headless::AdvanceClockMs(999);
    Frame();
  }
  EXPECT_EQ(kCellBonus, fire->GetKind());
  EXPECT_GT(fire->GetCountdown(), 5000000);
}

// A base below -1 stands as written: the lowest 32-bit base, with no
// deviation, lights a fire that goes out at once.
TEST_F(DesignerOptions, AFireBaseFarBelowZeroGoesOutAtOnce) {
  // With the lowest 32-bit base, no deviation and no log entry about the value, the fire goes out
  // within one frame of 30 ms.
  ReadOptions("CubesDestroyedForBonus=3\r\nFireBaseLifeTime=-2147483648\r\nFireDeviationLifeTime=0\r\n");
  EXPECT_EQ(INT32_MIN, record.FireBaseLifeTime);
  EXPECT_EQ(std::string::npos, logged.find("FireBaseLifeTime")) << logged;
  Load({"> . . . G0 G0 #"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  ASSERT_TRUE(Has("bonusappear"));
  GCell* fire = engine.GetGrid()->CellAt(3, 0);
  platform::headless::AdvanceClockMs(30);
  Frame();
  EXPECT_NE(kCellBonus, fire->GetKind());
}

TEST_F(DesignerOptions, SevenColoursSupplyEveryAbsentColourAsSixDo) {
  // A ColorCount of 7 is logged as out of range, but the level still loads.
  ReadOptions("", "7");
  EXPECT_NE(std::string::npos, logged.find("ColorCount = 7 is outside 0 to 6")) << logged;
  Load({"> . . ."});
  ASSERT_TRUE(RunUntilReady());
  // The generator's mask has all of the low kColourCount bits set, the same as it would with every
  // colour on offer.
  EXPECT_EQ((1u << kColourCount) - 1, engine.GetGenerator().GetColours());
}

TEST_F(DesignerOptions, ASwitchOfTwoIsOn) {
  // A 2 is logged as a switch but acts as on. Five cubes per chain let the shot push the wooden
  // cube.
  ReadOptions("CanMoveWoodyToTarget=2\r\nMaxCubesInChain=5\r\n");
  EXPECT_NE(std::string::npos, logged.find("CanMoveWoodyToTarget = 2 is a switch")) << logged;
  Load({"> . . W a"});
  ASSERT_TRUE(RunUntilReady());
  PlayTurn(0, 0);
  ASSERT_NE(nullptr, engine.GetGrid()->CubeAt(4, 0));  // the wooden cube was pushed onto the target
  EXPECT_EQ(kCubeWoody, engine.GetGrid()->CubeAt(4, 0)->GetKind());
}

}  // namespace
