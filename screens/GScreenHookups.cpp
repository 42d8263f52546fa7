/*
 * Builds the screens' services, states and listeners from the application's globals. The services
 * beyond the globals are filled only when those globals are the game's GGlobal.
 */
#include "screens/GScreenHookups.h"

#include "gui/GUserControlListener.h"
#include "gui/GWndManager.h"
#include "screens/GGameScreens.h"
#include "screens/GGlobal.h"
#include "screens/GMenuScreens.h"
#include "screens/GOptions.h"
#include "screens/GScreenStates.h"

GScreenServices ScreenServicesOf(GGlobalBase* globals) {
  GScreenServices s;
  s.globals = globals;
  auto* g = dynamic_cast<GGlobal*>(globals);
  // Any other globals leave every pointer but the globals null, so the commands that need those
  // pointers refuse.
  if (!g) return s;
  s.options = g->GetOptions();
  s.profilesFolder = g->GetProfilesFolder();
  s.music = g->GetMusicManager();
  s.sound = g->GetSoundManager();
  s.window = g->GetWindow();
  return s;
}

void SaveProfilesNow(GGlobalBase* globals) {
  const GScreenServices s = ScreenServicesOf(globals);
  if (s.options && s.profilesFolder) s.options->Save(s.profilesFolder);
}

GDialogState* CreateGameScreenState(const char* className, GGlobalBase* globals) {
  // The transition states are tried first, then the game screens', then the menu states; the first
  // match wins.
  if (GDialogState* s = CreateScreenState(className)) return s;
  if (GDialogState* s = CreateGameScreenStateByName(className)) return s;
  return CreateMenuState(className, ScreenServicesOf(globals).options);
}

GUserControlListener* CreateGameScreenListener(const char* className, GGlobalBase* globals) {
  GUserControlListener* l = CreateMenuListener(className, ScreenServicesOf(globals).options);
  if (!l) l = CreateGameScreenListenerByName(className);
  // A listener gets the globals as its data, whichever factory made it.
  if (l) l->SetData(globals);
  return l;
}
