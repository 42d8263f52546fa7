/*
 * Implements the game-flow commands and the table that turns a command name into one of them. Each
 * command keeps the globals and a flag from Init. It reaches the running game and the active
 * profile through the base helpers, and changes progress words, levels or modes before it starts
 * or restarts a level through the game. The paid commands take a life from the profile's progress
 * words and then hand over to the replay command. The creation function looks a name up in a fixed
 * table, builds the matching class with its flag and passes the result to the factory's Settle.
 */
#include "screens/GGameCommands.h"

#include <cstring>
#include <new>
#include <string>

#include "app/Alert.h"
#include "app/AppMain.h"
#include "audio/GMusicManager.h"
#include "game/GGame.h"
#include "game/GLogicalSpace.h"
#include "gui/GStandartCommandFactory.h"
#include "gui/GWndManager.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"

namespace {

// Levels above this index cannot be bought with a life; GCostSkipLevelCommand refuses them.
constexpr int kLastSkippableLevel = 148;
// Mode indices as stored in the profile's gameMode; only the normal mode charges lives.
constexpr int kNormalMode = 0;
constexpr int kTimedMode = 2;
// Indices into the profile's progress words; score and lives share their indices with
// GPlayerState.
constexpr int kWordLevelScore = 129;
constexpr int kWordScore = GPlayerState::kProgressScore;
constexpr int kWordLives = GPlayerState::kProgressLives;
constexpr int kWordTimedA = 138;
constexpr int kWordTimedB = 139;
// Lives that a game started from nothing begins with.
constexpr int kStartLives = 3;
// Music track indices that GPlayNewGameCommand compares and plays.
constexpr int kTrackGame = 0;
constexpr int kTrackGameEnd = 2;
constexpr int kTrackGameTimed = 3;

// Guards the per-mode level arrays against a gameMode read from the profile.
bool ValidMode(int mode) { return mode >= 0 && mode < GProfile::kModes; }

// Score, lives and the timed words of a game that starts from nothing.
void ResetGameWords(GProfile* profile) {
  int32_t* words = profile->state.progress;
  words[kWordLevelScore] = 0;
  words[kWordScore] = 0;
  words[kWordLives] = kStartLives;
  words[kWordTimedA] = 0;
  words[kWordTimedB] = 0;
}

// Takes one life of the profile; false when it has none.
bool PayLife(GProfile* profile) {
  // A null profile counts as having no lives, so the paid commands refuse when there is no
  // profile.
  if (!profile || profile->state.progress[kWordLives] < 1) return false;
  --profile->state.progress[kWordLives];
  return true;
}

}  // namespace

// Both values are stored even when globals is null; the 0 result becomes the ok flag that
// CreateGameFlowCommand passes to Settle.
int GGameFlowCommand::Init(GGlobal* globals, int32_t flag) {
  globals_ = globals;
  flag_ = flag;
  return globals_ ? 1 : 0;
}

// Null-tolerant accessors for the subclasses: any step of the chain (globals, game, options,
// profile) may be absent.
GGame* GGameFlowCommand::Game() const { return globals_ ? globals_->GetGame() : nullptr; }

GProfile* GGameFlowCommand::Profile() const {
  GOptions* options = globals_ ? globals_->GetOptions() : nullptr;
  return options ? options->GetActiveProfile() : nullptr;
}

// ---- Playing ----

int GPlayCommand::Init(GGlobal* globals, int32_t online) {
  if (!GGameFlowCommand::Init(globals, online)) return 0;
  // Whatever still burns on the board from an earlier game ends here.
  globals_->GetGameParticles()->SetEnabled(0);
  // Enabling it again straight away leaves the depot ready for the new game's effects.
  globals_->GetGameParticles()->SetEnabled(1);
  return 1;
}

int GPlayCommand::Execute() { return Play(); }

int GPlayCommand::Play() {
  if (!globals_) return 0;
  GGame* game = globals_->GetGame();
  if (!game) {
    game = new GGame;
    globals_->SetGame(game, game);
    game->SetHost(globals_->GetGameHost());
    const std::string form = std::string(globals_->GetLanguageFolder()) + "/main_form.cfg";
    // Failure to build the main form is fatal: the game is deleted, an alert is shown and the
    // application exits with code 2.
    if (!game->Create(globals_, WString(form.c_str()))) {
      delete game;
      ShowAlert("Cannot create main form!");
      AppExit(2);
      return 0;
    }
    if (GWndManager* window = globals_->GetWndManager()) window->PushDialog(game);
  }
  // flag_ is 1 for cmPlayOnline and cmPlay's 0 otherwise, as CreateGameFlowCommand sets it.
  game->SetOnline(flag_);

  const auto& args = ProgramArguments();
  // Example: the arguments {"-level", "a.lvl"} select the file branch, while {"-x", "y"} match
  // neither branch and start no level.
  const bool fromFile = args.size() >= 2 && args[0] == "-level";
  GProfile* profile = Profile();
  // The level comes from the profile; a level file on the command line needs none.
  if (!profile && !fromFile) {
    ShowAlert("Players list is emty!");
    return 0;
  }
  // Without a profile, which is only possible with a level file, the normal mode is assumed.
  const int mode = profile ? profile->gameMode : kNormalMode;
  int result = 1;
  bool started = false;
  if (args.size() < 2) {
    // An out-of-range mode falls back to level 0 instead of indexing past currentLevel.
    const int level = profile && ValidMode(mode) ? profile->currentLevel[mode] : 0;
    result = game->StartLevel(static_cast<int16_t>(level));
    started = true;
  } else if (fromFile) {
    // The file is played as level 0 even when the campaign lists it elsewhere:
    // the loader puts the command-line file in level 0's place.
    globals_->commandLineLevel.FromUTF8(args[1].c_str());
    if (GGameHost* host = game->GetHost()) host->PrepareLevelLoader(game->GetLevelLoader());
    result = game->StartLevel(0);
    started = true;
  }
  // Only a level that was asked for and failed to start closes the window manager; no start at all
  // leaves it open.
  if (started && !result) {
    if (GWndManager* window = globals_->GetWndManager()) window->Close();
  }
  // Runs on every path that gets this far, including a failed start.
  game->GetLogicalSpace()->BroadcastGameMode(mode);
  return result;
}

// Resets the active profile to the configured start level (a negative value means 0) with fresh
// score and lives, switches from the game-end track back to the mode's game track, then plays. It
// returns 1 whatever Play returns.
int GPlayNewGameCommand::Execute() {
  GProfile* profile = Profile();
  if (profile && ValidMode(profile->gameMode)) {
    profile->currentLevel[profile->gameMode] = globals_->newGameStartLevel < 0 ? 0 : globals_->newGameStartLevel;
    ResetGameWords(profile);
  }
  GMusicManager* music = globals_ ? globals_->GetMusicManager() : nullptr;
  // Music changes only while the game-end track plays; any other track keeps running.
  if (music && music->GetCurrentTrack() == kTrackGameEnd)
    music->PlayTrack(profile && profile->gameMode == kTimedMode ? kTrackGameTimed : kTrackGame);
  Play();
  return 1;
}

int GClearAsNewGameCommand::Execute() {
  GProfile* profile = Profile();
  // A missing profile or a bad mode is not an error here: the command still reports 1.
  if (!profile || !ValidMode(profile->gameMode)) return 1;
  profile->currentLevel[profile->gameMode] = 0;
  // In the timed mode the reached level is reset too, by passing -1.
  if (profile->gameMode == kTimedMode) profile->UpdateReachedLevel(-1);
  ResetGameWords(profile);
  // storyStage 0 makes GStoryWnd begin again at its first page.
  globals_->storyStage = 0;
  profile->ClearStageIntroFlag(profile->gameMode);
  return 1;
}

int GClearAsGameOverCommand::Execute() {
  // Runs the new-game reset first, then forgets any chosen start level, so the next new game
  // begins at level 0.
  GClearAsNewGameCommand::Execute();
  if (globals_) globals_->newGameStartLevel = 0;
  return 1;
}

// ---- Levels ----

int GGotoNextLevelCommand::Execute() {
  GGame* game = Game();
  if (!game) return 1;
  // StartLevel returns 0 when the next index cannot be started, for example past the last level.
  if (!game->StartLevel(static_cast<int16_t>(game->GetLevelIndex() + 1))) {
    // The loader kept the index it was asked for: one back is the level we were on.
    game->StartLevel(static_cast<int16_t>(game->GetLevelIndex() - 1));
  }
  // The status is set to playing whichever level ended up loaded.
  game->SetLevelStatus(kStatusPlaying);
  return 1;
}

int GReplayLevelCommand::Execute() {
  if (!globals_) return 0;
  GGame* game = Game();
  if (!game) return 1;
  game->StartLevel(game->GetLevelIndex());
  game->SetLevelStatus(kStatusPlaying);
  return 1;
}

// Only the normal mode charges. With no profile the mode defaults to normal and PayLife refuses,
// so nothing restarts and 0 is returned.
int GCostRestartCommand::Execute() {
  GProfile* profile = Profile();
  const int mode = profile ? profile->gameMode : kNormalMode;
  if (mode == kNormalMode && !PayLife(profile)) return 0;
  return GReplayLevelCommand::Execute();
}

// Example: at level 10 with 2 lives, one life is paid, level 10 is recorded as reached if the
// highest level is below it, the game's record index and the profile move to 11, and the replay
// follows.
int GCostSkipLevelCommand::Execute() {
  GProfile* profile = Profile();
  if (!profile || profile->gameMode != kNormalMode) return 0;
  if (!PayLife(profile)) return 0;
  const int level = profile->currentLevel[kNormalMode];
  // Level indices past 148 refuse the skip and return 0.
  if (level > kLastSkippableLevel) return 0;
  if (profile->highestLevel[kNormalMode] < level) profile->UpdateReachedLevel(level);
  if (GGame* game = Game()) game->GetLevelRecord().levelIndex = static_cast<int16_t>(level + 1);
  profile->SetCurrentLevel(level + 1);
  return GReplayLevelCommand::Execute();
}

// ---- Modes ----

int GHintModeCommand::Execute() {
  // The mode commands return 0 whether or not a game exists.
  if (GGame* game = Game()) game->GetLogicalSpace()->SetState(kGameHint);
  return 0;
}

int GNormalModeCommand::Execute() {
  if (GGame* game = Game()) game->GetLogicalSpace()->SetState(kGameWaitShot);
  return 0;
}

int GOnlineModeCommand::Execute() {
  if (GGame* game = Game()) game->SetOnline(flag_);
  return 0;
}

// Nothing is written here; the result only reports whether a game runs.
int GSaveGameCommand::Execute() { return Game() ? 1 : 0; }

// The normal mode posts a confirmation dialog, because a restart there costs a life; the other
// modes replay and dismiss the dialog at once.
int GSafeRestartCommand::Execute() {
  GProfile* profile = Profile();
  const int mode = profile ? profile->gameMode : kNormalMode;
  if (mode == kNormalMode)
    globals_->PostCommands("cmGodsComeOut;cmShowDialog(confirm_restart.cfg)");
  else
    globals_->PostCommands("cmGotoReplayLevel;cmDisappearDialog");
  return 1;
}

int GUnlockMusicCommand::Init(GMusicManager* music) {
  music_ = music;
  return music_ ? 1 : 0;
}

// ---- The factory's part ----

namespace {

// Each table name maps to one kind; some kinds build the same class with a different flag.
enum Kind {
  kPlay, kPlayOnline, kPlayNewGame, kNextLevel, kReplay, kClearNew, kClearOver, kHint, kNormal, kOnline, kOrdinary,
  kSave, kCostRestart, kSafeRestart, kCostSkip, kUnlockMusic
};
struct Entry {
  const char* name;
  Kind kind;
};
// FindEntry scans this table in order and matches exactly and case-sensitively, so a name listed
// twice would resolve to its first entry.
const Entry kCommands[] = {
    {"cmGotoNextLevel", kNextLevel},     {"cmGotoReplayLevel", kReplay},      {"cmPlay", kPlay},
    {"cmPlayNewGame", kPlayNewGame},     {"cmClearAsNewGame", kClearNew},     {"cmClearAsGameOver", kClearOver},
    {"cmPlayOnline", kPlayOnline},       {"cmHintMode", kHint},               {"cmSetOlineGameMode", kOnline},
    {"cmSetOrdinaryGameMode", kOrdinary}, {"cmNormalMode", kNormal},           {"cmSaveGame", kSave},
    {"cmCostRestart", kCostRestart},     {"cmSafeRestart", kSafeRestart},     {"cmCostSkipLevel", kCostSkip},
    {"cmUnlockMusic", kUnlockMusic},
};

const Entry* FindEntry(const char* name) {
  if (!name) return nullptr;
  for (const Entry& e : kCommands)
    if (std::strcmp(name, e.name) == 0) return &e;
  return nullptr;
}

// If allocation fails, ok keeps its 0 and the result is null; Settle receives both.
template <typename T>
GCommand* Make(GGlobal* globals, int32_t flag, int* ok) {
  auto* c = new (std::nothrow) T;
  if (c) *ok = c->Init(globals, flag);
  return c;
}

}  // namespace

bool IsGameFlowCommand(const char* name) { return FindEntry(name) != nullptr; }

GCommand* CreateGameFlowCommand(GStandartCommandFactory* factory, const char* name, GGlobal* globals) {
  const Entry* e = FindEntry(name);
  if (!e) {
    if (factory) factory->SetError("Class not declared");
    return nullptr;
  }
  GCommand* command = nullptr;
  int ok = 0;
  switch (e->kind) {
    case kPlay: command = Make<GPlayCommand>(globals, 0, &ok); break;
    case kPlayOnline: command = Make<GPlayCommand>(globals, 1, &ok); break;
    case kPlayNewGame: command = Make<GPlayNewGameCommand>(globals, 0, &ok); break;
    case kNextLevel: command = Make<GGotoNextLevelCommand>(globals, 0, &ok); break;
    case kReplay: command = Make<GReplayLevelCommand>(globals, 0, &ok); break;
    case kClearNew: command = Make<GClearAsNewGameCommand>(globals, 0, &ok); break;
    case kClearOver: command = Make<GClearAsGameOverCommand>(globals, 0, &ok); break;
    case kHint: command = Make<GHintModeCommand>(globals, 0, &ok); break;
    case kNormal: command = Make<GNormalModeCommand>(globals, 0, &ok); break;
    // cmSetOlineGameMode and cmSetOrdinaryGameMode share one class; the flag makes one of them
    // turn online on and the other turn it off.
    case kOnline: command = Make<GOnlineModeCommand>(globals, 1, &ok); break;
    case kOrdinary: command = Make<GOnlineModeCommand>(globals, 0, &ok); break;
    case kSave: command = Make<GSaveGameCommand>(globals, 0, &ok); break;
    case kCostRestart: command = Make<GCostRestartCommand>(globals, 0, &ok); break;
    case kSafeRestart: command = Make<GSafeRestartCommand>(globals, 0, &ok); break;
    case kCostSkip: command = Make<GCostSkipLevelCommand>(globals, 0, &ok); break;
    // This class takes the music manager rather than the globals, so it cannot go through Make.
    case kUnlockMusic: {
      auto* c = new (std::nothrow) GUnlockMusicCommand;
      if (c) ok = c->Init(globals ? globals->GetMusicManager() : nullptr);
      command = c;
      break;
    }
  }
  // Settle turns the command, its ok flag and the name into the result described in the header: a
  // named command, or null with the factory's error set.
  return GStandartCommandFactory::Settle(factory, command, ok, name);
}
