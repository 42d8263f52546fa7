// A new player's whole road through the real main window on the sample data,
// with only key and mouse events into the window: the name typed on the
// new-user screen, the main menu's play button, the choice of the normal game
// and the tutorial, the first level won with one shot, its results and the map
// with the story's first page, the second level lost against its clock until
// the game is over, the game-over page and the top scores, and back to the
// main menu. The saved profile and top-score files tell the rest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FreshHome.h"
#include "PlayerInput.h"
#include "app/AppMain.h"
#include "app/OLogFile.h"
#include "game/GGame.h"
#include "game/GGrid.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialog.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GTopScores.h"
#include "screens/GWindow.h"
#include "app/FileUtils.h"
#include "tests/FifoFiles.h"
#include "app/Scrambler.h"
#include "game/GStatistics.h"

namespace hl = platform::headless;
using platform::EventType;

namespace {

// The main window with a player at the keyboard: after every frame the
// player looks at the screen and may act.
class PlayedWindow : public GWindow {
 public:
  void OnFrame(uint32_t elapsedMs) override {
    GWindow::OnFrame(elapsedMs);
    ++frames;
    if (player) player();
  }
  std::function<void()> player;
  int frames = 0;
};

class PlayFromMenus : public FreshHomeTest {
 protected:
  void TearDown() override {
    SetProgramArguments(0, nullptr);
    FreshHomeTest::TearDown();
  }

  GDialog* Top() { return window_->GetTop(); }
  bool TopIs(const char* name) {
    GDialog* top = Top();
    return top && top->GetName() == name && top->IsNormal();
  }
  GGame* Game() { return window_->GetGlobal()->GetGame(); }
  // The board waits for the player's shot.
  bool BoardReady() {
    GGame* game = Game();
    if (!game || Top() != game || game->GetStatus() != kStatusPlaying) return false;
    GLogicalSpace* rules = game->GetLogicalSpace();
    return rules->GetState() == kGameWaitShot && rules->GetGrid()->GetState() == kGridWaitShot;
  }
  // The centre of a board cell on the screen.
  void CellCentre(int column, int row, int& x, int& y) {
    int ox = 0, oy = 0;
    Game()->GetVisualSpace()->GetOrigin(ox, oy);
    x = ox + 40 * column + 20;
    y = oy + 40 * row + 20;
  }

  std::unique_ptr<PlayedWindow> window_;
};

TEST_F(PlayFromMenus, NewPlayerWinsTheFirstLevelLosesTheSecondAndReturnsToTheMenu) {
  window_ = std::make_unique<PlayedWindow>();
  ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  window_->Show();
  GGlobal* globals = window_->GetGlobal();
  GOptions* options = globals->GetOptions();
  const std::string folder = globals->GetProfilesFolder();

  enum Step {
    kName,
    kMenu,
    kSelectGame,
    kHowToPlay,
    kFirstShot,
    kLevelDone,
    kCounted,
    kPreStory,
    kMap,
    kSecondLevel,
    kGameOver,
    kTopOver,
    kDone
  };
  Step step = kName;
  int wait = 0;
  bool starting = false;
  std::vector<int> livesAtStarts;
  int levelAfterWin = -1, reachedAfterWin = -2;
  bool savedAfterWin = false;
  bool faceChecked = false, faceGone = true;
  int logErrors = -2;
  // The middle of a control of the top screen, where the player aims.
  auto ClickOn = [&](const char* name) {
    GBaseControl* c = Top() ? Top()->GetContext()->FindControl(name) : nullptr;
    if (!c || !c->GetAnimator()) return false;
    const ORect r = c->GetAnimator()->GetRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
  };
  window_->player = [&] {
    if (++wait < 3) return;  // let each screen settle a moment
    switch (step) {
      case kName:
        if (!TopIs("NewUser")) return;
        Type("Ann");
        Key(0x0D);
        step = kMenu;
        break;
      case kMenu:
        if (!TopIs("MainMenu") || options->GetProfileCount() != 1) return;
        Click(400, 250);
        step = kSelectGame;
        break;
      case kSelectGame:
        // The normal game, never played: the tutorial comes first.
        if (!TopIs("SelectGame") || !ClickOn("btnNormalMode")) return;
        step = kHowToPlay;
        break;
      case kHowToPlay:
        if (!TopIs("HowToPlay") || !ClickOn("btnPlay")) return;
        step = kFirstShot;
        break;
      case kFirstShot: {
        if (!BoardReady()) return;
        // Down the target's column: the cube stops on it beside its two fellows.
        int x = 0, y = 0;
        CellCentre(3, 0, x, y);
        Click(x, y);
        step = kLevelDone;
        break;
      }
      case kLevelDone: {
        if (!TopIs("LevelCompleted")) return;
        GProfile* p = options->GetActiveProfile();
        levelAfterWin = p->currentLevel[0];
        reachedAfterWin = p->highestLevel[0];
        GOptions saved;
        savedAfterWin = saved.Load(folder.c_str()) && saved.GetProfileCount() == 1 &&
                        saved.GetProfile(0)->currentLevel[0] == 1;
        // A click shows the counted results at once.
        Click(400, 150);
        step = kCounted;
        break;
      }
      case kCounted: {
        GBaseControl* next = Top() ? Top()->GetContext()->FindControl("btnNext") : nullptr;
        if (!TopIs("LevelCompleted") || !next || next->IsHidden() || !ClickOn("btnNext")) return;
        step = kPreStory;
        break;
      }
      case kPreStory:
        // The first visit of the map opens the story's first page over it.
        if (!TopIs("PreStory")) return;
        Click(400, 300);
        step = kMap;
        break;
      case kMap:
        if (!TopIs("Map") || !ClickOn("btnContinue")) return;
        step = kSecondLevel;
        break;
      case kSecondLevel: {
        // Nothing is shot: the short clock runs out, a life goes and the level
        // is offered again, until no life is left.
        GGame* game = Game();
        if (!game) return;
        if (Top() == game) WaitOnTheBoard(*game);
        // The face that smiled over the won level is gone from the new board.
        if (BoardReady() && !faceChecked) {
          faceChecked = true;
          for (OClip* clip : {game->GetVisualSpace()->GetFaceClip(), game->GetVisualSpace()->GetHeadClip()})
            faceGone = faceGone && (!clip->visible || clip->opacity == 0);
        }
        const bool start = game->GetStatus() == kStatusPlaying && game->GetLogicalSpace()->GetState() == kGameLevelStart;
        if (start && !starting)
          livesAtStarts.push_back(options->GetCurrentPlayerState()->progress[GPlayerState::kProgressLives]);
        starting = start;
        if (game->GetStatus() == kStatusGameOver) step = kGameOver;
        return;
      }
      case kGameOver:
        // The map takes the lost game to the game-over page.
        if (!TopIs("GameOver")) return;
        Click(400, 300);
        step = kTopOver;
        break;
      case kTopOver:
        if (!TopIs("TopOver") || !ClickOn("btnBack")) return;
        step = kDone;
        break;
      case kDone:
        if (!TopIs("MainMenu") || Game()) return;
        logErrors = globals->GetLog() ? static_cast<int>(globals->GetLog()->GetErrorCount()) : -1;
        window_->Close();
        return;
    }
    wait = 0;
  };
  // A guard against a road that never ends.
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 40 * 60 * 1000);
  EXPECT_EQ(window_->Run(), 0);

  EXPECT_EQ(step, kDone) << "frames " << window_->frames << " top " << (Top() ? Top()->GetName().ToUTF8() : std::string("-"));
  EXPECT_EQ(levelAfterWin, 1);
  EXPECT_EQ(reachedAfterWin, 0);
  EXPECT_TRUE(savedAfterWin);
  EXPECT_TRUE(faceChecked);
  EXPECT_TRUE(faceGone);
  // Three lives: the second level is played three times, then the game is over.
  EXPECT_EQ(livesAtStarts, (std::vector<int>{3, 2, 1}));
  // Ordinary play, the game-over page's way to the top scores included, logs no error.
  EXPECT_EQ(logErrors, 0);

  GOptions saved;
  ASSERT_TRUE(saved.Load(folder.c_str()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->GetName(), WString("Ann"));
  EXPECT_EQ(saved.GetProfile(0)->highestLevel[0], 0);
  GTopScores scores;
  ASSERT_TRUE(scores.Load(folder.c_str()));
  const GTopScoreEntry* best = scores.GetEntry(0, 0);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetName(), WString("Ann"));
  EXPECT_GE(best->GetScore(), 250u);  // the first level's target
}

// "-level FILE" skips the menus: the named map is played as the first level,
// with no player made.
TEST_F(PlayFromMenus, LevelFileOnTheCommandLineStartsAtOnce) {
  const char* argv[] = {"LanternDusk", "-level", "level03.map"};
  SetProgramArguments(3, const_cast<char**>(argv));
  window_ = std::make_unique<PlayedWindow>();
  ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
  window_->Show();
  bool ready = false;
  window_->player = [&] {
    if (!BoardReady()) return;
    ready = true;
    window_->Close();
  };
  hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 10 * 60 * 1000);
  EXPECT_EQ(window_->Run(), 0);
  ASSERT_TRUE(ready);
  GGame* game = Game();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetLevelIndex(), 0);
  EXPECT_EQ(game->GetLevelRecord().mapFile, "level03.map");
  // The third map's four targets, not the first level's one.
  EXPECT_EQ(game->GetLogicalSpace()->GetGrid()->CountTargets(), 4);
  EXPECT_EQ(window_->GetGlobal()->GetOptions()->GetProfileCount(), 0);
  EXPECT_TRUE(hl::ShownBoxes().empty());
}

// "-level" naming a FIFO, a folder or a file far larger than any map: the
// game does not wait for a writer or read the huge file; the player is told
// the map cannot be loaded, and the game ends as it does for any map it
// cannot load.
TEST_F(PlayFromMenus, ASpecialFileOnTheCommandLineIsRefusedAtOnce) {
  using ld_test::SpecialFile;
  for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Folder, SpecialFile::Oversized}) {
    SCOPED_TRACE(ld_test::SpecialFileName(kind));
    platform::headless::Reset();
    const std::filesystem::path file = home_ / "special.map";
    ASSERT_TRUE(ld_test::MakeSpecialFile(file, kind, kMaxLevelMapBytes + 1));
    // The map is named from the levels' folder, as "-level" names it.
    const std::string name = std::filesystem::relative(file, LD_BINARY_DIR "/data/LEVELS").string();
    const char* argv[] = {"LanternDusk", "-level", name.c_str()};
    SetProgramArguments(3, const_cast<char**>(argv));
    window_ = std::make_unique<PlayedWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
    hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 10 * 60 * 1000);
    EXPECT_TRUE(ld_test::ReturnsUnblocked(file, [&] { window_->Run(); })) << "waited for a writer of the FIFO";
    window_.reset();
    bool told = false;
    for (const hl::ShownBox& box : hl::ShownBoxes())
      told = told || box.text == "Unable to load level map:\nLEVELS/" + name;
    EXPECT_TRUE(told);
    std::filesystem::remove_all(file);
  }
}

// Options a careless or damaged options file holds: numbers at the ends of
// 32 bits, where the game's sums saturate rather than overflow, and past them
// or past what the game can tell apart. The first level is played and won
// under the sanitizers; a number held to the end of its range that means the
// same is logged by file, key and value; the others are taken without a word.
TEST_F(PlayFromMenus, ALevelPlaysCleanWithExtremeOptions) {
  struct Line {
    std::string text;
    bool held;
  };
  struct Variant {
    const char* name;
    std::vector<Line> lines;
  } variants[] = {
      {"at and past the ends of 32 bits",
       {{"DelayFlashEmptyTargetCell=2147483647", false},
        {"DeviationFlashEmptyTargetCell=2147483647", false},
        {"ScoresPerCubeExplode=2147483647", false},
        {"ScoresPerTargetCell=2147483647", false},
        {"ScoresPerUncommonCube=99999999999", true},
        {"FireBaseLifeTime=2147483647", false},
        {"FireDeviationLifeTime=-2147483648", true},
        {"NextGroupScoreMultiply=1e30", true},
        {"CubeMoveSpeed=99999999999", true},
        {"DebugKeys=2147483647", true},
        {"MaxCubesInChain=999", false},
        {"CellsDestroyedForBonus=999", false}}},
      {"ordinary large values",
       {{"DelayFlashEmptyTargetCell=600000", false},
        {"DeviationFlashEmptyTargetCell=600000", false},
        {"ScoresPerCubeExplode=1000000", false},
        {"ScoresPerTargetCell=1000000", false},
        {"ScoresPerUncommonCube=1000000", false},
        {"FireBaseLifeTime=6000000", false},
        {"FireDeviationLifeTime=600000", false},
        {"NextGroupScoreMultiply=100", false},
        {"CubeMoveSpeed=1000", false}}},
  };
  const std::filesystem::path pristine = LD_BINARY_DIR "/data";
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    platform::headless::Reset();
    // A data folder of links to the sample data, but for its own options.
    const std::filesystem::path data = home_ / "data";
    std::filesystem::remove_all(data);
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(pristine)) {
      const std::filesystem::path to = data / e.path().lexically_relative(pristine);
      if (e.is_directory())
        std::filesystem::create_directories(to);
      else
        std::filesystem::create_symlink(e.path(), to);
    }
    std::string options;
    {
      std::ifstream in(pristine / "LEVELS/options.ini", std::ios::binary);
      options.assign(std::istreambuf_iterator<char>(in), {});
    }
    UnscrambleBytes(options.data(), nullptr, options.size(), 0xC5);
    std::string extreme;
    for (const Line& line : v.lines) extreme += line.text + "\r\n";
    // The first of a key's lines in a section is the one read.
    const size_t section = options.find("]\r\n");
    ASSERT_NE(section, std::string::npos);
    options.insert(section + 3, extreme);
    ScrambleBytes(options.data(), nullptr, options.size(), 0xC5);
    std::filesystem::remove(data / "LEVELS/options.ini");
    std::ofstream(data / "LEVELS/options.ini", std::ios::binary) << options;
    ASSERT_EQ(chdir(data.c_str()), 0);

    const char* argv[] = {"LanternDusk", "-level", "level01.map"};
    SetProgramArguments(3, const_cast<char**>(argv));
    window_ = std::make_unique<PlayedWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    window_->Show();
    bool shot = false, won = false;
    int64_t score = 0;
    window_->player = [&] {
      if (!shot) {
        if (!BoardReady()) return;
        // Down the target's column: the cube stops on it beside its two fellows.
        int x = 0, y = 0;
        CellCentre(3, 0, x, y);
        Click(x, y);
        shot = true;
        return;
      }
      if (!TopIs("LevelCompleted")) return;
      won = true;
      score = Game()->GetStatistics()->GetCounters()[GStatistics::kTotalScore];
      window_->Close();
    };
    hl::PushEventAt(hl::SimpleEvent(EventType::CloseRequest), 10 * 60 * 1000);
    EXPECT_EQ(window_->Run(), 0);
    window_.reset();
    ASSERT_EQ(chdir(pristine.c_str()), 0);

    EXPECT_TRUE(won);
    std::string log;
    {
      std::ifstream in(ProfileFolder() / "LanternDusk.html", std::ios::binary);
      log.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Each number held is named (at each load of the level); no other is.
    size_t held = 0;
    for (const Line& line : v.lines) {
      const std::string key = line.text.substr(0, line.text.find('='));
      const std::string value = line.text.substr(line.text.find('=') + 1);
      const bool named = log.find("LEVELS/options.ini: " + key + " = " + value + " is ") != std::string::npos;
      EXPECT_EQ(line.held, named) << key << "\n" << log;
      held += line.held ? 1 : 0;
    }
    size_t namedLines = 0;
    for (size_t at = 0; (at = log.find("LEVELS/options.ini: ", at)) != std::string::npos; ++at) ++namedLines;
    if (held == 0) {
      EXPECT_EQ(namedLines, 0u) << log;
      // The target's million and the cubes' millions times the combo, well inside 32 bits.
      EXPECT_GE(score, 1000000);
    } else {
      EXPECT_EQ(namedLines % held, 0u) << log;
    }
    EXPECT_TRUE(hl::ShownBoxes().empty());
  }
}

}  // namespace
