// Every command of the game's factory, one row each, made by name through the
// factory of the real main window (headless) and run: what it returns and
// what it leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FreshHome.h"
#include "audio/GMusicManager.h"
#include "engine/OGraphicsResources.h"
#include "game/GGame.h"
#include "app/OXmlDataset.h"
#include "game/GGameResources.h"
#include "game/GLevelLoader.h"
#include "gui/GCommand.h"
#include "gui/GCommandInvoker.h"
#include "gui/GStandartCommandFactory.h"
#include "platform/Headless.h"
#include "screens/GGlobal.h"
#include "screens/GLevelList.h"
#include "screens/GOptions.h"
#include "screens/GTopScores.h"
#include "screens/GWindow.h"

namespace hl = platform::headless;

namespace {

class GameCommands : public FreshHomeTest {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FreshHomeTest::SetUp());
    window_ = std::make_unique<GWindow>();
    ASSERT_EQ(window_->Create("LanternDusk", "LanternDusk", 800, 600, 0), 1);
    g = window_->GetGlobal();
    options = g->GetOptions();
    // The picture groups, as the logo screen loads them.
    for (const char* group : {"GAME", "INTERFACE"}) {
      std::unique_ptr<GCommand> load(g->GetCommandFactory()->CreateCommand("cmLoadResources", group));
      ASSERT_NE(load, nullptr);
      load->Execute();
    }
  }
  void TearDown() override {
    window_.reset();
    FreshHomeTest::TearDown();
  }

  std::unique_ptr<GCommand> Make(const char* name, const char* params = "") {
    return std::unique_ptr<GCommand>(g->GetCommandFactory()->CreateCommand(name, params));
  }
  // Runs the command; the command texts it queued come back in order.
  int Run(const char* name, std::vector<std::string>* posted = nullptr, const char* params = "") {
    auto command = Make(name, params);
    EXPECT_NE(command, nullptr) << name << ": " << g->GetCommandFactory()->GetErrorText();
    if (!command) return -1;
    GCommandInvoker* invoker = g->GetCommandInvoker();
    const uint32_t before = invoker->GetQueueCount();
    const int result = command->Execute();
    for (uint32_t i = before; posted && i < invoker->GetQueueCount(); ++i) {
      auto* c = dynamic_cast<GInterfaceCommand*>(invoker->GetQueued(i));
      posted->push_back(c && c->GetCommandText() ? c->GetCommandText() : "?");
    }
    return result;
  }
  GProfile* AddPlayer(const char* name) {
    EXPECT_TRUE(options->AddProfile(WString(name)));
    options->SelectProfile(options->GetProfileCount() - 1);
    return options->GetActiveProfile();
  }
  // A running game at the profile's level.
  GGame* PlayAt(int level) {
    GProfile* p = options->GetActiveProfile() ? options->GetActiveProfile() : AddPlayer("Ann");
    p->currentLevel[p->gameMode] = level;
    EXPECT_EQ(Run("cmPlay"), 1);
    return g->GetGame();
  }
  int Lives() { return options->GetCurrentPlayerState()->progress[GPlayerState::kProgressLives]; }

  std::unique_ptr<GWindow> window_;
  GGlobal* g = nullptr;
  GOptions* options = nullptr;
};

struct Row {
  const char* name;
  std::function<void(GameCommands&)> check;
};

TEST_F(GameCommands, EveryCommandOfTheTable) {
  const Row rows[] = {
      {"cmLoadResources",
       [](GameCommands& t) {
         EXPECT_EQ(t.Run("cmLoadResources", nullptr, "SOUNDS"), 0);  // not a picture group
         EXPECT_EQ(t.Run("cmLoadResources", nullptr, "GAME"), 1);
       }},
      {"cmFullScreen",
       [](GameCommands& t) {
         const bool was = t.options->GetOptionsState()->IsFullScreen();
         EXPECT_EQ(t.Run("cmFullScreen"), 1);
         EXPECT_NE(t.options->GetOptionsState()->IsFullScreen(), was);
       }},
      {"cmTogleAutoShowHelp",  // spelled with one "g"
       [](GameCommands& t) {
         const int32_t was = t.options->GetCurrentPlayerState()->autoHelp;
         EXPECT_EQ(t.Run("cmTogleAutoShowHelp"), 1);
         EXPECT_NE(t.options->GetCurrentPlayerState()->autoHelp, was);
       }},
      {"cmDeleteProfile",
       [](GameCommands& t) {
         t.AddPlayer("Ann");
         t.AddPlayer("Bob");  // the last one is current
         EXPECT_EQ(t.Run("cmDeleteProfile"), 1);
         EXPECT_EQ(t.options->GetProfileCount(), 1);
         EXPECT_EQ(t.options->GetActiveProfile()->GetName(), WString("Ann"));
       }},
      {"cmLoadOptions",
       [](GameCommands& t) {
         std::vector<std::string> posted;
         EXPECT_EQ(t.Run("cmLoadOptions", &posted), 1);
         EXPECT_EQ(posted, std::vector<std::string>{"cmOptionsChanged"});
       }},
      {"cmSaveOptions",
       [](GameCommands& t) {
         t.AddPlayer("Ann");
         std::vector<std::string> posted;
         EXPECT_EQ(t.Run("cmSaveOptions", &posted), 1);
         EXPECT_EQ(posted, std::vector<std::string>{"cmOptionsChanged"});
         GOptions saved;
         ASSERT_TRUE(saved.Load(t.g->GetProfilesFolder()));
         EXPECT_EQ(saved.GetProfileCount(), 1);
       }},
      {"cmOptionsChanged",
       [](GameCommands& t) {
         t.options->GetOptionsState()->musicVolume = 0;
         EXPECT_EQ(t.Run("cmOptionsChanged"), 1);
         EXPECT_EQ(t.g->GetMusicManager()->IsEnabled(), 0);
       }},
      {"cmShowTutorial", [](GameCommands& t) { EXPECT_EQ(t.Run("cmShowTutorial"), 1); }},
      {"cmGotoNextLevel",
       [](GameCommands& t) {
         GGame* game = t.PlayAt(4);
         ASSERT_NE(game, nullptr);
         EXPECT_EQ(t.Run("cmGotoNextLevel"), 1);
         EXPECT_EQ(game->GetLevelIndex(), 5);
         EXPECT_EQ(game->GetStatus(), kStatusPlaying);
         // After the last level of the list the current level starts again.
         const int16_t last = static_cast<int16_t>(t.g->GetLevelList()->GetLastRow());
         ASSERT_GT(last, 5);
         game->StartLevel(last);
         EXPECT_EQ(t.Run("cmGotoNextLevel"), 1);
         EXPECT_EQ(game->GetLevelIndex(), last);
         EXPECT_EQ(game->GetStatus(), kStatusPlaying);
       }},
      {"cmGotoReplayLevel",
       [](GameCommands& t) {
         EXPECT_EQ(t.Run("cmGotoReplayLevel"), 1);  // no game: nothing
         GGame* game = t.PlayAt(2);
         game->SetLevelStatus(kStatusCompleted);
         EXPECT_EQ(t.Run("cmGotoReplayLevel"), 1);
         EXPECT_EQ(game->GetLevelIndex(), 2);
         EXPECT_EQ(game->GetStatus(), kStatusPlaying);
         EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameLevelStart);
       }},
      {"cmPlay",
       [](GameCommands& t) {
         // No player: the alert, and nothing is started.
         EXPECT_EQ(t.Run("cmPlay"), 0);
         ASSERT_FALSE(hl::ShownBoxes().empty());
         EXPECT_EQ(hl::ShownBoxes().back().text, "Players list is emty!");
         GGame* game = t.PlayAt(3);
         ASSERT_NE(game, nullptr);
         EXPECT_EQ(t.window_->GetTop(), game);
         EXPECT_EQ(game->GetLevelIndex(), 3);
         EXPECT_EQ(game->GetOnline(), 0);
         // A second play resumes the same game.
         EXPECT_EQ(t.Run("cmPlay"), 1);
         EXPECT_EQ(t.g->GetGame(), game);
       }},
      {"cmRunPharaoFace", [](GameCommands& t) { EXPECT_EQ(t.Run("cmRunPharaoFace"), 1); }},
      {"cmPlayNewGame",
       [](GameCommands& t) {
         GProfile* p = t.AddPlayer("Ann");
         p->currentLevel[0] = 7;
         p->state.progress[GPlayerState::kProgressScore] = 900;
         p->state.progress[GPlayerState::kProgressLives] = 1;
         EXPECT_EQ(t.Run("cmPlayNewGame"), 1);
         EXPECT_EQ(p->currentLevel[0], 0);  // the start level -1 counts as 0
         EXPECT_EQ(p->state.progress[GPlayerState::kProgressScore], 0);
         EXPECT_EQ(t.Lives(), 3);
         ASSERT_NE(t.g->GetGame(), nullptr);
         EXPECT_EQ(t.g->GetGame()->GetLevelIndex(), 0);
       }},
      {"cmClearAsNewGame",
       [](GameCommands& t) {
         GProfile* p = t.AddPlayer("Ann");
         p->currentLevel[0] = 7;
         p->SetStageIntroFlag(0);
         t.g->storyStage = 4;
         EXPECT_EQ(t.Run("cmClearAsNewGame"), 1);
         EXPECT_EQ(p->currentLevel[0], 0);
         EXPECT_EQ(t.Lives(), 3);
         EXPECT_EQ(t.g->storyStage, 0);
         EXPECT_TRUE(p->IsStageIntroPending(0));
         EXPECT_EQ(t.g->GetGame(), nullptr);  // no game is started
       }},
      {"cmClearAsGameOver",
       [](GameCommands& t) {
         GProfile* p = t.AddPlayer("Ann");
         p->currentLevel[0] = 7;
         EXPECT_EQ(t.Run("cmClearAsGameOver"), 1);
         EXPECT_EQ(p->currentLevel[0], 0);
         EXPECT_EQ(t.g->newGameStartLevel, 0);
       }},
      {"cmPlayOnline",
       [](GameCommands& t) {
         t.AddPlayer("Ann");
         EXPECT_EQ(t.Run("cmPlayOnline"), 1);
         ASSERT_NE(t.g->GetGame(), nullptr);
         EXPECT_EQ(t.g->GetGame()->GetOnline(), 1);
       }},
      {"cmHintMode",
       [](GameCommands& t) {
         EXPECT_EQ(t.Run("cmHintMode"), 0);
         GGame* game = t.PlayAt(0);
         EXPECT_EQ(t.Run("cmHintMode"), 0);
         EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameHint);
       }},
      {"cmSetOlineGameMode",  // spelled without the second "n"
       [](GameCommands& t) {
         GGame* game = t.PlayAt(0);
         EXPECT_EQ(t.Run("cmSetOlineGameMode"), 0);
         EXPECT_EQ(game->GetOnline(), 1);
       }},
      {"cmSetOrdinaryGameMode",
       [](GameCommands& t) {
         GGame* game = t.PlayAt(0);
         game->SetOnline(1);
         EXPECT_EQ(t.Run("cmSetOrdinaryGameMode"), 0);
         EXPECT_EQ(game->GetOnline(), 0);
       }},
      {"cmNormalMode",
       [](GameCommands& t) {
         GGame* game = t.PlayAt(0);
         game->GetLogicalSpace()->SetState(kGameHint);
         EXPECT_EQ(t.Run("cmNormalMode"), 0);
         EXPECT_EQ(game->GetLogicalSpace()->GetState(), kGameWaitShot);
       }},
      {"cmSaveGame",
       [](GameCommands& t) {
         EXPECT_EQ(t.Run("cmSaveGame"), 0);
         t.PlayAt(0);
         EXPECT_EQ(t.Run("cmSaveGame"), 1);
       }},
      {"cmGodsComeIn",
       [](GameCommands& t) {
         // The logo screen is left alone.
         ASSERT_NE(t.window_->GetTop(), nullptr);
         EXPECT_EQ(t.window_->GetTop()->GetName(), WString("LogoForm"));
         EXPECT_EQ(t.Run("cmGodsComeIn"), 1);
       }},
      {"cmGodsComeOut",
       [](GameCommands& t) {
         // A screen that is still appearing is left to finish first.
         EXPECT_EQ(t.Run("cmShowDialog", nullptr, "new_user.cfg"), 1);
         ASSERT_TRUE(t.window_->GetTop()->IsAppearing());
         EXPECT_EQ(t.Run("cmGodsComeOut"), 0);
       }},
      {"cmClearTime",
       [](GameCommands& t) {
         t.options->SetTimedTimeLeft(5000);
         EXPECT_EQ(t.Run("cmClearTime"), 1);
         EXPECT_EQ(t.options->GetTimedTimeLeft(), -1);
       }},
      {"cmSafeDeleteProfile",
       [](GameCommands& t) {
         // The only player goes: the new-user screen comes.
         t.AddPlayer("Ann");
         std::vector<std::string> posted;
         EXPECT_EQ(t.Run("cmSafeDeleteProfile", &posted), 1);
         EXPECT_EQ(t.options->GetProfileCount(), 0);
         EXPECT_EQ(posted, (std::vector<std::string>{"cmGodsComeOut", "cmShowDialog", "cmCloseDialog"}));
       }},
      {"cmCostRestart",
       [](GameCommands& t) {
         GGame* game = t.PlayAt(2);
         t.options->GetCurrentPlayerState()->progress[GPlayerState::kProgressLives] = 2;
         EXPECT_EQ(t.Run("cmCostRestart"), 1);
         EXPECT_EQ(t.Lives(), 1);
         EXPECT_EQ(game->GetLevelIndex(), 2);
         t.options->GetCurrentPlayerState()->progress[GPlayerState::kProgressLives] = 0;
         EXPECT_EQ(t.Run("cmCostRestart"), 0);  // no life to pay with
         // The relaxed game replays for nothing.
         t.options->GetActiveProfile()->gameMode = 1;
         EXPECT_EQ(t.Run("cmCostRestart"), 1);
         EXPECT_EQ(t.Lives(), 0);
       }},
      {"cmSafeRestart",
       [](GameCommands& t) {
         t.AddPlayer("Ann");
         std::vector<std::string> posted;
         EXPECT_EQ(t.Run("cmSafeRestart", &posted), 1);
         EXPECT_EQ(posted, (std::vector<std::string>{"cmGodsComeOut", "cmShowDialog"}));
         posted.clear();
         t.options->GetActiveProfile()->gameMode = 2;
         EXPECT_EQ(t.Run("cmSafeRestart", &posted), 1);
         EXPECT_EQ(posted, (std::vector<std::string>{"cmGotoReplayLevel", "cmDisappearDialog"}));
       }},
      {"cmCostSkipLevel",
       [](GameCommands& t) {
         GGame* game = t.PlayAt(3);
         t.options->GetCurrentPlayerState()->progress[GPlayerState::kProgressLives] = 3;
         EXPECT_EQ(t.Run("cmCostSkipLevel"), 1);
         EXPECT_EQ(t.Lives(), 2);
         EXPECT_EQ(game->GetLevelIndex(), 4);
         EXPECT_EQ(t.options->GetActiveProfile()->currentLevel[0], 4);
         EXPECT_EQ(t.options->GetActiveProfile()->highestLevel[0], 3);
         // At level 149 a life is taken and nothing is skipped.
         t.options->GetActiveProfile()->currentLevel[0] = 149;
         EXPECT_EQ(t.Run("cmCostSkipLevel"), 0);
         EXPECT_EQ(t.Lives(), 1);
         EXPECT_EQ(game->GetLevelIndex(), 4);
         // Only the normal mode skips.
         t.options->GetActiveProfile()->gameMode = 1;
         EXPECT_EQ(t.Run("cmCostSkipLevel"), 0);
         EXPECT_EQ(t.Lives(), 1);
       }},
      {"cmUnlockMusic", [](GameCommands& t) { EXPECT_EQ(t.Run("cmUnlockMusic"), 1); }},
  };
  ASSERT_EQ(std::size(rows), 29u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row on a fresh window and fresh profiles.
    TearDown();
    SetUp();
    row.check(*this);
  }
}

TEST_F(GameCommands, FactoryReportsWhatItCannotMake) {
  GStandartCommandFactory* factory = g->GetCommandFactory();
  EXPECT_EQ(Make("cmNoSuchCommand"), nullptr);
  EXPECT_STREQ(factory->GetErrorText(), "Class not declared");
  // Names are exact.
  EXPECT_EQ(Make("cmplay"), nullptr);
  EXPECT_EQ(Make("cmSetOnlineGameMode"), nullptr);
  auto play = Make("cmPlay");
  ASSERT_NE(play, nullptr);
  EXPECT_STREQ(dynamic_cast<GInterfaceCommand*>(play.get())->GetCommandText(), "cmPlay");
  EXPECT_STREQ(factory->GetErrorText(), "");
}

// The interface pictures take indexes 1100 to 2099; loading them again leaves
// the picture after them (here one of the game's) where it is.
TEST_F(GameCommands, LoadingTheInterfacePicturesKeepsThePictureAfterThem) {
  OGraphicsResources* store = g->GetGraphicsResources();
  ASSERT_GT(store->GetStoredCount(), 2100);
  ASSERT_EQ(store->ReloadRange("800x600/GAME", 2100, 2100), 1);
  ASSERT_NE(store->GetBitmap(2100), nullptr);
  EXPECT_EQ(Run("cmLoadResources", nullptr, "INTERFACE"), 1);
  EXPECT_NE(store->GetBitmap(2100), nullptr);
  EXPECT_NE(store->GetBitmap(1100), nullptr);
}

// The start-up gives the game resources the picture store and the sound
// table; a running game gives them its level loader, and takes it back when
// it goes.
TEST_F(GameCommands, GameResourcesFollowTheStartUpAndTheRunningGame) {
  GGameResources* resources = GGameResources::Instance();
  EXPECT_EQ(resources->GetLibrary(), g->GetGraphicsResources());
  EXPECT_EQ(resources->GetSoundManager(), static_cast<void*>(g->GetSoundManager()));
  EXPECT_EQ(resources->GetLevelLoader(), nullptr);
  GGame* game = PlayAt(0);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(resources->GetLevelLoader(), game->GetLevelLoader());
  EXPECT_EQ(Run("cmCloseDialog"), 1);
  EXPECT_EQ(g->GetGame(), nullptr);
  EXPECT_EQ(resources->GetLevelLoader(), nullptr);
}

// F7 (with the developer keys) reloads the start-up options and with them the
// dictionary; the running game's bonus texts are read from the new one.
TEST_F(GameCommands, ReloadingTheStartUpOptionsKeepsTheBonusTextsOfTheRunningGame) {
  GGame* game = PlayAt(0);
  ASSERT_NE(game, nullptr);
  GLevelLoader* loader = game->GetLevelLoader();
  int level = 0;
  while (level < 64 && loader->GetLevelObjectType(level, false) == GLevelLoader::kNoObjectType) ++level;
  ASSERT_LT(level, 64) << "the sample dictionary presents no object";
  const uint16_t type = loader->GetLevelObjectType(level, false);
  ASSERT_TRUE(g->GetGameHost()->ReloadStartUpOptions());
  EXPECT_EQ(loader->GetLevelObjectType(level, false), type);
}

// The object a level introduces is presented once per player: the hint
// screen comes with the object as the globals' help object, until the
// player's presented flag for it is set.
TEST_F(GameCommands, LevelObjectIsPresentedUntilThePlayerHasSeenIt) {
  GGame* game = PlayAt(0);
  ASSERT_NE(game, nullptr);
  const char xml[] =
      "<Dictionary><BonusPresentation><Row ObjType=\"7\" LevelNumber=\"0\" Text=\"Bomb\" ObjDescription=\"Boom\" />"
      "</BonusPresentation><BonusHint /></Dictionary>";
  OXmlDataset descriptions;
  ASSERT_TRUE(descriptions.LoadFromMemory(xml, sizeof xml - 1, 0));
  OBaseDataset* root = descriptions.GetFirstChild("Dictionary");
  ASSERT_NE(root, nullptr);
  game->GetLevelLoader()->SetDescriptionNodes(root->GetFirstChild("BonusPresentation"), root->GetFirstChild("BonusHint"));
  GGameHost* host = g->GetGameHost();
  GCommandInvoker* invoker = g->GetCommandInvoker();

  uint32_t before = invoker->GetQueueCount();
  host->PresentLevelObject(0);
  ASSERT_EQ(invoker->GetQueueCount(), before + 1);
  auto* shown = dynamic_cast<GInterfaceCommand*>(invoker->GetQueued(before));
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown->GetCommandText(), "cmShowDialog");
  EXPECT_EQ(g->helpCubeKind, 7);
  EXPECT_EQ(g->helpCellKind, -1);
  EXPECT_EQ(g->helpIndex, 7);
  // A level that introduces nothing shows nothing.
  before = invoker->GetQueueCount();
  host->PresentLevelObject(1);
  EXPECT_EQ(invoker->GetQueueCount(), before);
  // Once seen, never again.
  options->GetCurrentPlayerState()->SetPresentedFlag(7, 1);
  host->PresentLevelObject(0);
  EXPECT_EQ(invoker->GetQueueCount(), before);
  EXPECT_TRUE(host->IsKindShown(7));
  EXPECT_FALSE(host->IsKindShown(3));
}

// A won level moves the player on, never beyond the last of the 150 levels,
// and the progress is saved at once; a finished game's score enters the
// table of its mode under the player's name.
TEST_F(GameCommands, HostRecordsProgressAndScores) {
  GProfile* p = AddPlayer("Ann");
  GGameHost* host = g->GetGameHost();
  host->RecordLevelWon(4);
  EXPECT_EQ(p->currentLevel[0], 5);
  EXPECT_EQ(p->highestLevel[0], 4);
  GOptions saved;
  ASSERT_TRUE(saved.Load(g->GetProfilesFolder()));
  ASSERT_EQ(saved.GetProfileCount(), 1);
  EXPECT_EQ(saved.GetProfile(0)->currentLevel[0], 5);
  host->RecordLevelWon(149);
  EXPECT_EQ(p->currentLevel[0], 149);
  EXPECT_EQ(p->highestLevel[0], 149);

  host->RecordTopScore(0, 1234);
  EXPECT_EQ(p->lastScore, 1234);
  GTopScores table;
  ASSERT_TRUE(table.Load(g->GetProfilesFolder()));
  ASSERT_NE(table.GetEntry(0, 0), nullptr);
  EXPECT_EQ(table.GetEntry(0, 0)->GetScore(), 1234u);
  EXPECT_EQ(table.GetEntry(0, 0)->GetName(), WString("Ann"));
}

}  // namespace
