#pragma once
// Small lookups the screens' states and listeners share: controls by name,
// dictionary texts, label texts, sounds, the current profile and the keys
// that move a page on.
#include <cstdint>

#include "app/WString.h"

class GBaseControl;
class GDialog;
class GDialogContext;
class GGlobal;
class GGlobalBase;
struct GProfile;

namespace screen {

GBaseControl* Find(GDialogContext* context, const char* name);
// The game's globals of a dialog, or null.
GGlobal* GlobalsOf(const GDialog* dialog);
GGlobal* GameGlobals(GGlobalBase* globals);
// The dictionary's text of the key (the key itself when missing).
WString Text(GGlobalBase* globals, const char* key);
// The dictionary has the key (it answers the key itself when it has not).
bool HasText(GGlobalBase* globals, const char* key);
// Sets the text of a text label, list-free; false when the control is none.
bool SetLabelText(GBaseControl* control, const WString& text);
void PlaySound(GGlobalBase* globals, int event);
GProfile* CurrentProfile(GGlobalBase* globals);
// Back to normal only when it was disabled, so a hovered button keeps its look.
void EnableIf(GBaseControl* control, bool enabled);
// Enter or Escape, as raw virtual keys or as the engine's key ids.
bool IsEnter(int key);
bool IsEscape(int key);
// 8-bit text to the game's wide text.
WString Wide(const char* text);

}  // namespace screen
