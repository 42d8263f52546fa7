#pragma once
// The game's command factory: the framework's commands first, then the game's
// own: resource loading, the menu screens' commands and the game's flow.
#include "gui/GCommand.h"
#include "gui/GStandartCommandFactory.h"

class GGlobal;

// "cmLoadResources" with "GAME" or "INTERFACE": reloads that picture group.
class CmdLoadResource : public GInterfaceCommand {
 public:
  int Init(GGlobal* globals, const char* group);
  int Execute() override;

 private:
  GGlobal* globals_ = nullptr;
  CString group_;
};

class GCommandFactory : public GStandartCommandFactory {
 public:
  GCommand* CreateCommand(const char* name, const char* params) override;
};
