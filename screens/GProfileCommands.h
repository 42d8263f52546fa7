#pragma once
// The game's commands of the menu screens: profiles, options, the figures'
// entry and exit, and the small ones that only answer.
#include "gui/GCommand.h"
#include "gui/GStandardCommands.h"

class GGlobalBase;
class GMusicManager;
class GOptions;
class GSoundManager;
class GStandartCommandFactory;
class OWindow;

// What the screens' commands, states and listeners work on; the start-up
// fills it from the application's objects.
struct GScreenServices {
  GGlobalBase* globals = nullptr;
  GOptions* options = nullptr;
  const char* profilesFolder = nullptr;
  GMusicManager* music = nullptr;
  GSoundManager* sound = nullptr;
  OWindow* window = nullptr;
};

class GScreenCommand : public GInterfaceCommand {
 public:
  // Refuses (0) when the pointer the command needs is null.
  virtual int Init(const GScreenServices& services);

 protected:
  GScreenServices s_;
};

class GFullScreenCommand : public GScreenCommand {
 public:
  int Init(const GScreenServices& services) override;
  int Execute() override;
};

class GTogleAutoHelpFlagCommand : public GScreenCommand {
 public:
  int Init(const GScreenServices& services) override;
  int Execute() override;
};

// Deletes the current profile and selects the one now at its place, or the
// one before it when it was the last.
class GDeleteCurProfileCommand : public GScreenCommand {
 public:
  int Init(const GScreenServices& services) override;
  int Execute() override;
};

// As the deletion, then leaves the confirmation: back to the screen below, or
// to the new-user screen when no profile is left.
class GSafeDeleteProfile : public GDeleteCurProfileCommand {
 public:
  int Init(const GScreenServices&) override { return 0; }
  virtual int InitWithGlobals(const GScreenServices& services);
  int Execute() override;
};

class GSaveOptionsCommand : public GScreenCommand {
 public:
  int Init(const GScreenServices& services) override;
  int Execute() override;
};

class GLoadOptionsCommand : public GSaveOptionsCommand {
 public:
  int Execute() override;
};

// Applies the options: music and sound on while their volumes are not 0, and
// the full-screen mode.
class GOptionsChangedCommand : public GSaveOptionsCommand {
 public:
  int Execute() override;
};

class GClearTimedTime : public GScreenCommand {
 public:
  int Init(const GScreenServices& services) override;
  int Execute() override;
};

// Commands the game keeps for their names; they only answer.
class GShowTutorialCommand : public GScreenCommand {
 public:
  int Execute() override { return 1; }
};
class GRunPharaoFace : public GScreenCommand {
 public:
  int Execute() override { return 1; }
};

// Puts the top dialog into its wait state so that its figures walk in (1) or
// out (2), and holds the queue until they have.
class GGodsComeInCommand : public GDisappearDialogCommand {
 public:
  int Execute() override;

 protected:
  int Run(int mode, bool skipIntroScreens);
};

class GGodsComeOutCommand : public GGodsComeInCommand {
 public:
  int Execute() override { return Run(2, false); }
};

// Whether the name is one of the commands above.
bool IsScreenCommand(const char* name);
// The command of that name, initialised over the services, with its name set
// and the factory's error cleared; null with the factory's error set otherwise.
GCommand* CreateScreenCommand(GStandartCommandFactory* factory, const char* name, const GScreenServices& services);
