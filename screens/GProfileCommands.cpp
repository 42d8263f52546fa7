/*
 * Carries out the menu screens' commands over a copied GScreenServices. Each Init stores the
 * services and answers 1 only when the pointers its Execute uses are set. CreateScreenCommand
 * finds the name in a table, builds the command with a non-throwing new, initialises it and hands
 * both to the factory's Settle. The deletions save the profiles at once, and the figures' commands
 * put the top dialog into its wait state.
 */
#include "screens/GProfileCommands.h"

#include <cstring>
#include <new>

#include "app/OWindow.h"
#include "audio/GMusicManager.h"
#include "audio/GSoundManager.h"
#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "gui/GStandartCommandFactory.h"
#include "screens/GOptions.h"
#include "screens/GScreenStates.h"

namespace {
// The priority threshold set on the command invoker while a dialog's figures walk in or out.
constexpr int kLockThreshold = 1024;
}

int GScreenCommand::Init(const GScreenServices& services) {
  s_ = services;
  return s_.globals ? 1 : 0;
}

int GFullScreenCommand::Init(const GScreenServices& services) {
  s_ = services;
  return s_.options && s_.window ? 1 : 0;
}

// Acts on the shared options block, not the current player's, and nothing is saved here; writing 1
// or 0 drops any other bits the word held.
int GFullScreenCommand::Execute() {
  GPlayerState* state = s_.options->GetOptionsState();
  const bool on = !state->IsFullScreen();
  state->fullScreen = on ? 1 : 0;
  s_.window->SetFullScreen(on);
  return 1;
}

int GTogleAutoHelpFlagCommand::Init(const GScreenServices& services) {
  s_ = services;
  return s_.options ? 1 : 0;
}

int GTogleAutoHelpFlagCommand::Execute() {
  GPlayerState* state = s_.options->GetCurrentPlayerState();
  state->autoHelp = state->autoHelp ? 0 : 1;
  return 1;
}

int GDeleteCurProfileCommand::Init(const GScreenServices& services) {
  s_ = services;
  return s_.options ? 1 : 0;
}

int GDeleteCurProfileCommand::Execute() {
  GOptions* o = s_.options;
  const int index = o->GetActiveProfileIndex();
  // With no current profile (-1) or an index past the count, nothing is deleted or saved, and the
  // command still answers 1.
  if (index < 0 || index >= o->GetProfileCount()) return 1;
  o->DeleteProfile(index);
  // With three profiles and the last one (2) deleted, the count drops to two; if SelectProfile
  // refuses 2, profile 1 is chosen. Deleting the only profile ends by trying -1.
  if (!o->SelectProfile(index)) o->SelectProfile(index - 1);
  // Saved at once: a deleted player must not come back after a crash.
  if (s_.profilesFolder) o->Save(s_.profilesFolder);
  return 1;
}

// Init always answers 0, so this initialiser, which the factory calls, is the only way to set the
// command up.
int GSafeDeleteProfile::InitWithGlobals(const GScreenServices& services) {
  s_ = services;
  return s_.globals && s_.options ? 1 : 0;
}

int GSafeDeleteProfile::Execute() {
  GDeleteCurProfileCommand::Execute();
  // The count after the deletion decides: with a player left, only the confirmation fades; with
  // none, one post sends the figures out, opens the new-user dialog and closes the confirmation.
  if (s_.options->GetProfileCount() > 0)
    s_.globals->PostCommands("cmDisappearDialog");
  else
    s_.globals->PostCommands("cmGodsComeOut;cmShowDialog(new_user.cfg);cmCloseDialog(ConfirmDelete)");
  return 1;
}

int GSaveOptionsCommand::Init(const GScreenServices& services) {
  s_ = services;
  return s_.globals && s_.options && s_.profilesFolder ? 1 : 0;
}

int GSaveOptionsCommand::Execute() {
  // Save's result is not looked at; cmOptionsChanged follows in either case, so the music, sound
  // and window match the block.
  s_.options->Save(s_.profilesFolder);
  s_.globals->PostCommands("cmOptionsChanged");
  return 1;
}

int GLoadOptionsCommand::Execute() {
  // Inherits the save command's Init, so it needs the globals, options and folder. When Load
  // refuses the file, the block stays as it was and is still applied.
  s_.options->Load(s_.profilesFolder);
  s_.globals->PostCommands("cmOptionsChanged");
  return 1;
}

int GOptionsChangedCommand::Execute() {
  const GPlayerState* state = s_.options->GetOptionsState();
  // The volume itself: any change from the manager's enabled value starts the
  // remembered track again, so the first call after start-up starts the music.
  // A kind switched off on the options screen stays off after a restart,
  // whatever its volume.
  if (s_.music) s_.music->SetEnabled(state->musicOn ? state->musicVolume : 0);
  // Sound gets only a 0/1 switch: with soundOn set but a volume of 0 it gets 0. Music gets the
  // volume itself, or 0 when musicOn is clear.
  if (s_.sound) s_.sound->SetEnabled(state->soundOn && state->soundVolume != 0 ? 1 : 0);
  if (s_.window) s_.window->SetFullScreen(state->IsFullScreen());
  return 1;
}

int GClearTimedTime::Init(const GScreenServices& services) {
  s_ = services;
  return s_.globals && s_.options ? 1 : 0;
}

int GClearTimedTime::Execute() {
  s_.options->SetTimedTimeLeft(-1);
  return 1;
}

int GGodsComeInCommand::Execute() { return Run(1, true); }

int GGodsComeInCommand::Run(int mode, bool skipIntroScreens) {
  GDialog* d = GetTargetDialog();
  // Answers 0 when there is no target dialog or it is being deleted, appearing or disappearing;
  // the intro screens named below answer 1 untouched.
  if (!d || d->CanDelete() || d->IsDisappearing() || d->IsAppearing()) return 0;
  if (skipIntroScreens) {
    const WString name = d->GetName();
    if (name == "Outro" || name == "LogoForm" || name == "Hint" || name == "IntroForm") return 1;
  }
  // A screen without the figures' wait state would wait for ever with the
  // queue held: leave it as it is.
  GWaitAnimationWaitState* wait = GWaitAnimationWaitState::ForDialog(d);
  if (!wait) return 1;
  wait->SetWaitMode(mode);
  d->SetWaitState();
  // The figures may have nothing to do and finish at once; hold the queue only while they walk.
  if (d->IsWaiting() && wait->GetWaitMode() == mode && globals_ && globals_->GetCommandInvoker())
    globals_->GetCommandInvoker()->SetPriorityThreshold(kLockThreshold);
  return 1;
}

namespace {

enum Kind { kFullScreen, kAutoHelp, kDelete, kLoad, kSave, kChanged, kTutorial, kPharao, kGodsIn, kGodsOut, kClearTime,
            kSafeDelete };
struct Entry {
  const char* name;
  Kind kind;
};
// Looked up by exact, case-sensitive name; the first match wins.
const Entry kCommands[] = {
    {"cmFullScreen", kFullScreen},    {"cmTogleAutoShowHelp", kAutoHelp}, {"cmDeleteProfile", kDelete},
    {"cmLoadOptions", kLoad},         {"cmSaveOptions", kSave},           {"cmOptionsChanged", kChanged},
    {"cmShowTutorial", kTutorial},    {"cmRunPharaoFace", kPharao},       {"cmGodsComeIn", kGodsIn},
    {"cmGodsComeOut", kGodsOut},      {"cmClearTime", kClearTime},        {"cmSafeDeleteProfile", kSafeDelete},
};

const Entry* FindEntry(const char* name) {
  if (!name) return nullptr;
  for (const Entry& e : kCommands) {
    if (std::strcmp(name, e.name) == 0) return &e;
  }
  return nullptr;
}

template <typename T>
GCommand* MakeAndInit(const GScreenServices& s, int* ok) {
  auto* c = new (std::nothrow) T;
  if (c) *ok = c->Init(s);
  return c;
}

}  // namespace

bool IsScreenCommand(const char* name) { return FindEntry(name) != nullptr; }

// An unknown or null name sets the factory's error and builds nothing.
GCommand* CreateScreenCommand(GStandartCommandFactory* factory, const char* name, const GScreenServices& s) {
  const Entry* e = FindEntry(name);
  if (!e) {
    if (factory) factory->SetError("Class not declared");
    return nullptr;
  }
  GCommand* command = nullptr;
  int ok = 0;
  switch (e->kind) {
    case kFullScreen: command = MakeAndInit<GFullScreenCommand>(s, &ok); break;
    case kAutoHelp: command = MakeAndInit<GTogleAutoHelpFlagCommand>(s, &ok); break;
    case kDelete: command = MakeAndInit<GDeleteCurProfileCommand>(s, &ok); break;
    case kLoad: command = MakeAndInit<GLoadOptionsCommand>(s, &ok); break;
    case kSave: command = MakeAndInit<GSaveOptionsCommand>(s, &ok); break;
    case kChanged: command = MakeAndInit<GOptionsChangedCommand>(s, &ok); break;
    case kTutorial: command = MakeAndInit<GShowTutorialCommand>(s, &ok); break;
    case kPharao: command = MakeAndInit<GRunPharaoFace>(s, &ok); break;
    case kClearTime: command = MakeAndInit<GClearTimedTime>(s, &ok); break;
    case kSafeDelete: {
      auto* c = new (std::nothrow) GSafeDeleteProfile;
      if (c) ok = c->InitWithGlobals(s);
      command = c;
      break;
    }
    case kGodsIn:
    // The come-out command derives from the come-in one, so one pointer takes either; both are set
    // up over the globals alone.
    case kGodsOut: {
      GGodsComeInCommand* c = e->kind == kGodsIn ? new (std::nothrow) GGodsComeInCommand
                                                 : new (std::nothrow) GGodsComeOutCommand;
      if (c) ok = c->InitWithGlobals(s.globals, nullptr);
      command = c;
      break;
    }
  }
  return GStandartCommandFactory::Settle(factory, command, ok, name);
}
