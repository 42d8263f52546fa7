/*
 * Maps a listener class name from the screen files to a listener by its position in
 * kListenerNames. Positions 0 and 7 are built here and given the globals through SetData; the
 * other known names go to CreateGameScreenListener with the globals as an argument; empty and
 * unknown names give null and an error line when a log exists. The two listeners defined here
 * react to a single named control each.
 */
#include "screens/GControlListenerFactory.h"

#include <cstring>
#include <new>

#include "app/OLogFile.h"
#include "gui/GBaseControl.h"
#include "gui/GGlobalBase.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"
#include "screens/GScreenHookups.h"

const char* const GControlListenerFactory::kListenerNames[] = {
    "GGameControlListener",         "GSelectPlayerWndControlListener",   "GOptionsWndControlListener",
    "GNewUserWndControlListener",   "GSelectGameWndControlListener",     "GTopWndControlListener",
    "GConfirmNewGameWndControlListener", "GConfirmDeleteWndCL",
};
// The count follows the table, but the switch below picks classes by position, so inserting a name
// before position 7 changes which name builds the delete confirmation.
const int GControlListenerFactory::kListenerNameCount = sizeof kListenerNames / sizeof kListenerNames[0];

GUserControlListener* GControlListenerFactory::CreateListener(const char* className, const char* /*text*/) {
  OLogFile* log = globals_ ? globals_->GetLog() : nullptr;
  if (!className || !*className) {
    if (log) log->Error("Empty name class user listener");
    return nullptr;
  }
  int index = -1;
  // The first match wins; a repeated name later in the table is never reached.
  for (int i = 0; i < kListenerNameCount; ++i) {
    if (std::strcmp(className, kListenerNames[i]) == 0) {
      index = i;
      break;
    }
  }
  GUserControlListener* listener = nullptr;
  switch (index) {
    case -1:
      if (log) log->Error("Undeclared class user listener: %s", className);
      return nullptr;
    case 0:
      listener = new (std::nothrow) GGameControlListener;
      break;
    case 7:
      listener = new (std::nothrow) GConfirmDeleteWndControlListener;
      break;
    default:
      // These listeners come back straight from the screens' builder, so SetData below is skipped
      // for them.
      return CreateGameScreenListener(className, globals_);
  }
  // A failed allocation returns null without any log entry.
  if (listener) listener->SetData(globals_);
  return listener;
}

int GGameControlListener::OnCollect(GBaseControl* control) {
  // Gives 1 only for a control named "btnCollect"; a null control gives 0.
  return control && control->GetName() == "btnCollect" ? 1 : 0;
}

int GConfirmDeleteWndControlListener::OnControlEvent(GDialog*, GDialogContext*, GBaseControl* control, int) {
  // Any other control, or missing globals, does nothing but still returns 1.
  if (control && control->GetName() == "btnOk" && globals_) {
    auto* g = dynamic_cast<GGlobal*>(globals_);
    // Globals that are not a GGlobal leave options null, which takes the else branch: the profile
    // is deleted and the dialog simply disappears.
    GOptions* options = g ? g->GetOptions() : nullptr;
    // Counted before the deletion: deleting the last profile leaves the player
    // without one, so a new one is asked for.
    if (options && options->GetProfileCount() < 2)
      globals_->PostCommands("cmDeleteProfile;cmGodsComeOut;cmShowDialog(new_user.cfg);cmCloseDialog(ConfirmDelete)");
    else
      globals_->PostCommands("cmDeleteProfile;cmDisappearDialog");
  }
  return 1;
}
