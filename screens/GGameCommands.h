#pragma once
// The game's flow commands: starting and resuming the game, going on to the
// next level or playing one again, paying lives for a restart or a skip, new
// games, the hint and online modes, and the music unlock.
#include <cstdint>

#include "gui/GCommand.h"

class GGame;
class GGlobal;
class GMusicManager;
struct GProfile;
class GStandartCommandFactory;

// The base of the commands that work on the globals (and the running game).
class GGameFlowCommand : public GInterfaceCommand {
 public:
  // Refuses (0) without globals.
  virtual int Init(GGlobal* globals, int32_t flag);

 protected:
  GGame* Game() const;
  GProfile* Profile() const;

  GGlobal* globals_ = nullptr;
  int32_t flag_ = 0;
};

// "cmPlay" and "cmPlayOnline": makes the game form when none runs, then starts
// the profile's level, or the level file named after "-level".
class GPlayCommand : public GGameFlowCommand {
 public:
  int Init(GGlobal* globals, int32_t online) override;
  int Execute() override;

 protected:
  int Play();
};

// A new game in the current profile, then play.
class GPlayNewGameCommand : public GPlayCommand {
 public:
  int Execute() override;
};

// The current profile's progress back to the start of a game.
class GClearAsNewGameCommand : public GPlayCommand {
 public:
  int Execute() override;
};

// As a new game; the next new game starts at the first level.
class GClearAsGameOverCommand : public GClearAsNewGameCommand {
 public:
  int Execute() override;
};

class GGotoNextLevelCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

// "cmGotoReplayLevel": the game's current level from its start.
class GReplayLevelCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

// In the normal mode a restart costs a life.
class GCostRestartCommand : public GReplayLevelCommand {
 public:
  int Execute() override;
};

// In the normal mode a life buys the next level.
class GCostSkipLevelCommand : public GReplayLevelCommand {
 public:
  int Execute() override;
};

class GHintModeCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

class GNormalModeCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

// Sets the running game's online flag to the command's flag.
class GOnlineModeCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

class GSaveGameCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

// Asks before a paid restart; the other modes restart at once.
class GSafeRestartCommand : public GGameFlowCommand {
 public:
  int Execute() override;
};

class GUnlockMusicCommand : public GInterfaceCommand {
 public:
  int Init(GMusicManager* music);
  int Execute() override { return music_ ? 1 : 0; }

 private:
  GMusicManager* music_ = nullptr;
};

// Whether the name is one of the commands above.
bool IsGameFlowCommand(const char* name);
// The command of that name over the globals, with its name set and the
// factory's error cleared; null with the factory's error set otherwise.
GCommand* CreateGameFlowCommand(GStandartCommandFactory* factory, const char* name, GGlobal* globals);
