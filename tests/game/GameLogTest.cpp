// The HTML game log on a fixed clock, its portal tracker, and the bindings to
// outside services that stay inert without their libraries.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GCell.h"
#include "game/GCube.h"
#include "game/GGameLog.h"
#include "game/GPortalClient.h"
#include "game/GStatistics.h"
#include "game/HScoreInterface.h"
#include "tests/app/TempDir.h"

namespace {

// The tm fields use a 1900-based year and a zero-based month, and all other fields stay zero. For
// example, At(2007, 11, 26, 9, 5, 3) gives tm_year 107 and tm_mon 10.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The log writes into a temporary folder and reads the shared counters. Its clock lambda reads now
// through this, so a test moves the clock just by assigning now.
class GameLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetFolder(dir.Path());
    log.SetCounters(counters);
    log.SetClock([this] { return now; });
    counters[GStatistics::kGameTimeMs] = 3723000;  // 01:02:03
    counters[GStatistics::kLevelTimeMs] = 61000;   // 00:01:01
    counters[GStatistics::kLevelScore] = 450;
    counters[GStatistics::kLives] = 3;
  }
  std::string Text() const { return dir.Read("GameLog.html"); }
  // Builds one expected HTML row exactly, column by column: number, game time, level time, text,
  // score, lives, a zero column, and result. The fixed time and lives cells only match rows
  // written while the counters hold the values set in SetUp.
  static std::string Row(int number, const std::string& text, int score, const char* result) {
    return "        <tr>\n"
           "            <td width=\"50\" height=\"30\" align=\"center\" class=\"CCell\">\n"
           "                   <span>" + std::to_string(number) + "</span>\n"
           "            </td>\n"
           "            <td width=\"100\" align=\"center\">\n"
           "                   <span>01:02:03</span>\n"
           "            </td>\n"
           "            <td width=\"100\" align=\"center\">\n"
           "            <span>00:01:01</span>\n"
           "            </td>\n"
           "            <td align=\"left\">\n"
           "                   <span>" + text + "</span>\n"
           "            </td>\n"
           "            <td width=\"100\" align=\"center\">\n"
           "            <span>" + std::to_string(score) + "</span>\n"
           "            </td>\n"
           "            <td width=\"50\" align=\"center\">\n"
           "            <span>3</span>\n"
           "            </td>\n"
           "            <td width=\"50\" align=\"center\">\n"
           "            <span>0</span>\n"
           "            </td>\n"
           "            <td width=\"50\" align=\"center\">\n"
           "                   <span>" + result + "</span>\n"
           "            </td>\n"
           "        </tr>\n";
  }

  TempDir dir;
  std::tm now = At(2007, 11, 26, 9, 5, 3);
  // The counters are zero-initialised, so any counter a test does not set is written as 0.
  int32_t counters[GStatistics::kWords] = {};
  GGameLog log;
};

// A GameLog.html left from an earlier game is moved into LOGS under the new game's start time
// before the new log opens. A second start while open returns 0. A shot with ok 0 is logged as
// FAILED, and the footer carries the clock as it stands at OnGameEnd.
TEST_F(GameLogTest, AGameIsOneTableBetweenHeaderAndFooter) {
  dir.Write("GameLog.html", "the previous game");
  ASSERT_EQ(1, log.OnGameStart());
  EXPECT_EQ("the previous game", dir.Read("LOGS/2007.11.26_09.05.03.html"));
  EXPECT_EQ(0, log.OnGameStart());  // already open
  log.OnShot(nullptr, nullptr, 0);
  log.OnPause(1);
  log.OnColorDropped(9, 1);
  now = At(2007, 11, 26, 10, 0, 0);
  log.OnGameEnd();
  const std::string text = Text();
  EXPECT_EQ(0u, text.find("<html>\n    <head>\n"));
  EXPECT_NE(std::string::npos, text.find("        <title>LanternDusk - Pellucrest&copy</title>\n"));
  EXPECT_NE(std::string::npos, text.find("<table align=\"center\" width=\"100%\" cellspacing=\"1\""));
  EXPECT_NE(std::string::npos,
            text.find("                <td align=\"left\" colspan=\"8\"><span>Game Started: 2007.11.26 09:05:03</span>"
                      "</td>\n             </tr>\n"));
  EXPECT_NE(std::string::npos,
            text.find("<h1>Result</h1></td>\n            </tr>\n" +
                      Row(1, "Cube(NULL, NULL) shooted from the Cell(X: -1, Y: -1, Direction: NULL)", 450, "FAILED") +
                      Row(2, "Pause Game", 450, "OK") + Row(3, "Unknown color droped from the field", 450, "OK")));
  const std::string footer =
      "            <tr>\n"
      "                <td align=\"left\" colspan=\"8\">\n"
      "                    <span>Game Finish: 2007.11.26 10:00:00</span>\n"
      "                </td>\n"
      "            </tr>\n"
      "        </table>\n"
      "    </body>\n"
      "    </html>\n";
  ASSERT_GE(text.size(), footer.size());
  EXPECT_EQ(footer, text.substr(text.size() - footer.size()));
  EXPECT_FALSE(log.IsOpen());
  // A new game numbers its rows from 1 again.
  ASSERT_EQ(1, log.OnGameStart());
  log.OnPause(0);
  EXPECT_EQ(1, log.GetRowCount());
  EXPECT_NE(std::string::npos, Text().find(Row(1, "Continue Game", 450, "OK")));
}

// The target cell has direction 7, which is expected to print as "Unknow", and the way cell uses
// kDirLeft. The counters set here feed the statistics row written by OnLevelWon(1), and each
// expected row is searched at its own number from 1 in call order.
TEST_F(GameLogTest, EventTextsNameCubesAndCells) {
  GCube blueBomb;
  GCubeDescriptor d;
  d.kind = kCubeBomb;
  d.colour = kColourBlue;
  blueBomb.SetDescriptor(d);
  GCellRecord r;
  r.kind = kCellTarget;
  r.colour = kColourRed;
  r.direction = 7;
  GCell target;
  target.Init(r, nullptr, nullptr, nullptr, nullptr);
  target.SetColumnRow(4, 5);
  r.kind = kCellWay;
  r.direction = kDirLeft;
  GCell way;
  way.Init(r, nullptr, nullptr, nullptr, nullptr);
  way.SetColumnRow(0, 2);
  counters[GStatistics::kLevel] = 6;
  counters[GStatistics::kShots] = 11;
  counters[GStatistics::kGunSwaps] = 2;
  counters[GStatistics::kColoursDropped] = 1;
  counters[GStatistics::kCubesReturned] = 4;
  counters[GStatistics::kCubeExplosions] = 20;
  counters[GStatistics::kTargetsBurned] = 3;
  counters[GStatistics::kCubeMoves] = 90;
  counters[GStatistics::kCubeHits] = 7;
  log.SetUserName("Ada");
  ASSERT_EQ(1, log.OnGameStart());
  log.OnLevelStart(6, 1);
  log.OnCubeExploded(nullptr, &blueBomb, &way, 1, 2);
  log.OnCellBurned(&blueBomb, &target, 1, 3);
  log.OnCellBurned(nullptr, &target, 0, 3);
  log.OnCubeReturned(&blueBomb, 0);
  log.OnCubeHitCube(&blueBomb, nullptr, &way, nullptr, 1);
  log.OnCubeMoved(&blueBomb, &way, &target, 1);
  log.OnGunRecharged(nullptr, &blueBomb, 1);
  log.OnGunRecharged(&blueBomb, nullptr, 1);
  log.OnLevelWon(1);
  log.OnGameEnd();
  const std::string text = Text();
  const std::vector<std::pair<std::string, const char*>> rows = {
      {"User Ada started new level #6", "OK"},
      {"Cube(Blue, Bomb) exloded at Cell(X: 0, Y: 2, Direction: Left)", "OK"},
      {"Cube(Blue, Bomb) in group of 3 cubes burned Cell(X: 4,Y: 5, Unknow, Red)", "OK"},
      {"Cube(NULL, NULL) in group of 3 cubes can't burn Cell(X: 4,Y: 5, Unknow, Red)", "FAILED"},
      {"Cube(Blue, Bomb) returned to Gun", "FAILED"},
      {"Cube(Blue, Bomb) at Cell(X: 0, Y: 2 Direction: Left) hit Cube(NULL, NULL) at Cell(X: -1, Y: -1 Direction: "
       "NULL)",
       "OK"},
      {"Cube(Blue, Bomb) at Cell(X: 0, Y: 2 Direction: Left)        moved to Cell(X: 4, Y: 5 Direction: Unknow))", "OK"},
      {"Gun recharged from Cube(NULL, NULL) to Cube(NULL, NULL)", "OK"},
      {"Gun recharged from Cube(Blue, Bomb) to Cube(NULL, NULL)", "OK"},
      {"Statistic for User Ada, Level 6 :<br/>                  - Scores: 450<br/>                  - Shots: 11<br/>"
       "                  - Recharges: 2<br/>                  - Droped Colors: 1<br/>                  - Cubes "
       "Returning to Gun: 4<br/>                  - Cube Explodes: 20<br/>                  - Cell Explodes: 3<br/>"
       "                  - Cube to Cube Hits: 90<br/>                  - Cube to Cell Hits: 7<br/>",
       "OK"},
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_NE(std::string::npos, text.find(Row(static_cast<int>(i + 1), rows[i].first, 450, rows[i].second))) << i;
}

// Before any game starts, WriteRow returns 0 and no file appears. Then the folder path runs
// through an existing file, so the log cannot be opened and the game starts without one. Finally,
// with no counters, losing a level writes no statistics row.
TEST_F(GameLogTest, AClosedLogWritesNothing) {
  EXPECT_EQ(0, log.WriteRow("x", true));
  log.OnPause(1);
  log.OnGameEnd();
  EXPECT_FALSE(std::filesystem::exists(dir / "GameLog.html"));
  // A folder that cannot hold the file: the game starts without a log.
  log.SetFolder(dir / "missing/deeper/GameLog.html/x");
  dir.Write("missing/deeper/GameLog.html", "a file where a folder should be");
  EXPECT_EQ(0, log.OnGameStart());
  EXPECT_EQ(0, log.WriteRow("x", true));
  log.SetCounters(nullptr);
  log.SetFolder(dir.Path());
  ASSERT_EQ(1, log.OnGameStart());
  log.OnLevelLost(1);  // no counters: no statistics row
  EXPECT_EQ(0, log.GetRowCount());
}

// The static recorders share the signatures the portal entries are called with. Log is a
// function-local static that lives for the whole process, and the portal test compares the entire
// list, so it must be the only caller.
struct PortalCalls {
  static std::vector<std::string>& Log() {
    static std::vector<std::string> calls;
    return calls;
  }
  static std::string Narrow(const char16_t* text) {
    std::string out;
    // Narrow keeps the low byte of each UTF-16 unit, which is enough for the ASCII strings used
    // here, and it returns an empty string for null.
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
  }
  static void GameStart(double, const char16_t* mode) { Log().push_back("game start " + Narrow(mode)); }
  static void GameEnd(double, const char16_t* mode, double score, const char16_t* reason) {
    Log().push_back("game end " + Narrow(mode) + " " + std::to_string(static_cast<int>(score)) + " " + Narrow(reason));
  }
  static void LevelStart(double, const char* level, const char16_t* mode) {
    Log().push_back(std::string("level start ") + level + " " + Narrow(mode));
  }
  static void LevelEnd(double, const char* level, const char16_t* mode, double score, const char16_t* reason) {
    Log().push_back(std::string("level end ") + level + " " + Narrow(mode) + " " +
                    std::to_string(static_cast<int>(score)) + " " + Narrow(reason));
  }
};

TEST_F(GameLogTest, ThePortalTrackerReportsStartsAndEnds) {
  // Without a client every portal operation is a quiet default.
  portal::GameStart(0.0, u"timed");
  portal::LevelEnd(0.0, "1", u"normal", 0.0, u"x");
  // With no client, each call falls back to its default result. The test expects 7 from
  // GetWordCount(8) and null for entry 28.
  EXPECT_EQ(0, portal::Call(1, nullptr));
  EXPECT_EQ(0, portal::Call(26, nullptr));
  EXPECT_FALSE(portal::Load(0));
  EXPECT_EQ(7, portal::GetWordCount(8));
  EXPECT_EQ(nullptr, portal::GetEntry(28));

  // Entries 5 to 8 are swapped for the recorders and restored at the end, so later tests see the
  // original functions.
  void* saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = portal::GetEntry(5 + i)->function;
  portal::GetEntry(5)->function = reinterpret_cast<void*>(&PortalCalls::GameStart);
  portal::GetEntry(6)->function = reinterpret_cast<void*>(&PortalCalls::GameEnd);
  portal::GetEntry(7)->function = reinterpret_cast<void*>(&PortalCalls::LevelStart);
  portal::GetEntry(8)->function = reinterpret_cast<void*>(&PortalCalls::LevelEnd);
  // StartLevel(-1) takes the level from kLevel, which gives 4. The scores reported come from
  // kLevelScore, which is 450. Starting level 5 while level 4 runs ends level 4 with
  // "userRequest", and an EndLevel after EndGame opens a new game and level 6 before ending it.
  counters[GStatistics::kLevel] = 4;
  EXPECT_EQ(GGameLog::kPortalNone, log.GetPortalState());
  log.StartGame();
  log.StartGame();  // already started: nothing
  log.StartLevel(-1);
  log.StartLevel(5);  // cuts the running level short
  log.EndLevel(u"won", 5);
  log.EndLevel(u"won", 5);  // already ended: nothing
  log.EndGame();
  log.EndLevel(u"lost", 6);  // after the game: a new game and level first
  const std::vector<std::string> expected = {
      "game start timed",
      "level start 4 normal",
      "level end 4 normal 450 userRequest",
      "level start 5 normal",
      "level end 5 normal 450 won",
      "game end timed 450 userRequest",
      "game start timed",
      "level start 6 normal",
      "level end 6 normal 450 lost",
  };
  EXPECT_EQ(expected, PortalCalls::Log());
  EXPECT_EQ(GGameLog::kPortalLevelEnded, log.GetPortalState());
  for (int i = 0; i < 4; ++i) portal::GetEntry(5 + i)->function = saved[i];
}

// Instance returns the same object every time. Without the library, Resolve gives 0, every call is
// a no-op, and the state stays kNone. The entry name table is checked at its first index and at
// index 22.
TEST(ScoreServiceTest, WithoutTheLibraryEveryOperationDoesNothing) {
  HScoreInterface& binding = HScoreInterface::Instance();
  EXPECT_EQ(&binding, &HScoreInterface::Instance());
  EXPECT_EQ(0, binding.Resolve());
  const WString name("Ada");
  binding.StartGame(&name);
  binding.StartLevel(&name, 1);
  binding.RunLevel(3);
  binding.AddScore(100);
  binding.EndGame(1);
  EXPECT_EQ(HScoreInterface::kNone, binding.GetState());
  EXPECT_EQ(0, binding.IsResolved());
  EXPECT_EQ(0, binding.SendLookIsPresent());
  EXPECT_EQ(0, binding.GameLoad(1));
  binding.Close();
  EXPECT_STREQ("QvxScoreInit", HScoreInterface::kEntryNames[0]);
  EXPECT_STREQ("QvxScoreGameEndOk", HScoreInterface::kEntryNames[22]);
}

// With a library in place: a level run from the open game is announced again
// under the player's name kept from the first announcement, and that name is
// still the one saved at the game's end.
TEST(ScoreServiceTest, ALevelRunFromTheOpenGameKeepsThePlayersName) {
  // The stub library's path comes from the LD_SCORE_SERVICE_STUB macro. Its exported variables
  // record how many times a new game was announced and the last mode, level and name it received.
  void* module = dlopen(LD_SCORE_SERVICE_STUB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* gameNewCalls = static_cast<int*>(dlsym(module, "stub_gameNewCalls"));
  auto* lastMode = static_cast<int*>(dlsym(module, "stub_lastMode"));
  auto* lastLevel = static_cast<int*>(dlsym(module, "stub_lastLevel"));
  auto* lastName = static_cast<char*>(dlsym(module, "stub_lastName"));
  ASSERT_TRUE(gameNewCalls && lastMode && lastLevel && lastName);
  HScoreInterface binding;
  ASSERT_EQ(1, binding.AttachModule(module));
  const WString player("Ada");
  binding.StartGame(&player);
  binding.StartLevel(&player, 2);
  // EndGame(0) leaves the game open, not closed, which is the state RunLevel needs.
  binding.EndGame(0);
  ASSERT_EQ(HScoreInterface::kGameOpen, binding.GetState());
  // RunLevel announces a new game a second time, so the count reaches 2, and it passes level 5.
  // The test expects mode 2 for that announcement.
  binding.RunLevel(5);
  EXPECT_EQ(HScoreInterface::kLevelRunning, binding.GetState());
  EXPECT_EQ(2, *gameNewCalls);
  EXPECT_EQ(2, *lastMode);
  EXPECT_EQ(5, *lastLevel);
  binding.EndGame(1);
  // The name saved at the game's end is still the one given to StartGame.
  EXPECT_STREQ("Ada", lastName);
  binding.Release();
}

}  // namespace
