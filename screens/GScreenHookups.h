#pragma once
// The screens' classes as the game's factories make them, over the
// application's globals.
#include "screens/GProfileCommands.h"

class GDialogState;
class GGlobalBase;
class GUserControlListener;

// The services of the game's globals; empty when the globals are not the game's.
GScreenServices ScreenServicesOf(GGlobalBase* globals);
// Saves the players' file at once, as a finished level is saved: a player
// made, deleted or chosen outlives a game that does not end normally. Nothing
// when the globals are not the game's.
void SaveProfilesNow(GGlobalBase* globals);
// A transition or menu state by class name, or null.
GDialogState* CreateGameScreenState(const char* className, GGlobalBase* globals);
// A menu listener by class name (its globals given), or null.
GUserControlListener* CreateGameScreenListener(const char* className, GGlobalBase* globals);
