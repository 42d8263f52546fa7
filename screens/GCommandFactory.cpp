/*
 * Builds commands by name, asking the framework's standard factory first, then the screen and
 * game-flow builders, and making only "cmLoadResources" here, as a CmdLoadResource that holds the
 * globals and a picture group. Its Execute reloads the GAME pictures from 100 to 1100 of the
 * picture set's GAME folder, then the text particles and cursor pictures, or points the resource
 * path at INTERFACE and loads the interface resources; any other group gives 0.
 */
#include "screens/GCommandFactory.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/OClip.h"
#include "engine/OGraphicsResources.h"
#include "screens/GGameCommands.h"
#include "screens/GGlobal.h"
#include "screens/GScreenHookups.h"
#include "screens/GWindow.h"

int CmdLoadResource::Init(GGlobal* globals, const char* group) {
  globals_ = globals;
  group_.SetText(group ? group : "");
  // A null group is kept as empty text, which Execute matches against neither group and so returns
  // 0; only missing globals make Init fail.
  return globals_ ? 1 : 0;
}

int CmdLoadResource::Execute() {
  if (!globals_) return 0;
  const char* group = group_.GetText();
  if (!group) return 0;
  OGraphicsResources* store = globals_->GetGraphicsResources();
  if (std::strcmp(group, "GAME") == 0) {
    const std::string folder = std::string(GGlobal::kPictureSet) + "/GAME/";
    // The store itself names a missing or damaged file of the group and ends the game.
    const int result = store ? store->ReloadRange(folder.c_str(), 100, 1100) : 0;
    globals_->LoadTextParticles();
    if (auto* window = dynamic_cast<GWindow*>(globals_->GetWindow())) window->SetCursorPictures();
    return result;
  }
  if (std::strcmp(group, "INTERFACE") == 0) {
    const std::string folder = std::string(GGlobal::kPictureSet) + "/INTERFACE/";
    globals_->SetResourcePath(folder.c_str());
    globals_->LoadInterfaceResources();
    return 1;
  }
  return 0;
}

GCommand* GCommandFactory::CreateCommand(const char* name, const char* params) {
  // Order matters: a name the standard factory knows never reaches the game's own builders.
  if (GCommand* c = GStandartCommandFactory::CreateCommand(name, params)) return c;
  if (IsScreenCommand(name)) return CreateScreenCommand(this, name, ScreenServicesOf(globals_));
  if (IsGameFlowCommand(name)) return CreateGameFlowCommand(this, name, dynamic_cast<GGlobal*>(globals_));
  // Reached only by names that no earlier builder took.
  if (!name || std::strcmp(name, "cmLoadResources") != 0) {
    SetError("Class not declared");
    return nullptr;
  }
  ClearError();
  auto* command = new (std::nothrow) CmdLoadResource;
  if (!command) {
    SetError("Error creating class");
    return nullptr;
  }
  params_.Split(params);
  // Only the first token of params names the group; null or empty params give the empty group,
  // which Init accepts but Execute turns into 0.
  const char* group = (params && *params) ? params_.GetToken(0, params) : "";
  // Init fails only without globals; the command is then handed to RejectCommand, whose result is
  // returned.
  if (!command->Init(static_cast<GGlobal*>(globals_), group)) return RejectCommand(command);
  SetCommandName(command, name);
  return command;
}
