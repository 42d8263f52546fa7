/*
 * Implements the screens' shared helpers so that none of them fails on missing pieces. A null
 * context, dialog, globals or dictionary gives null, false, the key itself, or nothing done. The
 * helpers that take globals first cast them to the game's globals with dynamic_cast, so globals of
 * any other kind count as none.
 */
#include "screens/GScreenSupport.h"

#include "app/KeyCodes.h"
#include "app/WDictionary.h"
#include "audio/GSoundManager.h"
#include "controls/GTextLabel.h"
#include "gui/GBaseControl.h"
#include "gui/GDialog.h"
#include "screens/GGlobal.h"
#include "screens/GOptions.h"

namespace screen {

GBaseControl* Find(GDialogContext* context, const char* name) { return context ? context->FindControl(name) : nullptr; }

GGlobal* GlobalsOf(const GDialog* dialog) { return dialog ? dynamic_cast<GGlobal*>(dialog->GetGlobals()) : nullptr; }

GGlobal* GameGlobals(GGlobalBase* globals) { return dynamic_cast<GGlobal*>(globals); }

WString Text(GGlobalBase* globals, const char* key) {
  WDictionary* dict = globals ? globals->GetDictionary() : nullptr;
  // Without globals or a dictionary the key comes back as the text, so a screen still shows
  // something readable.
  return dict ? dict->GetText(WString(key)) : WString(key);
}

bool HasText(GGlobalBase* globals, const char* key) {
  WDictionary* dict = globals ? globals->GetDictionary() : nullptr;
  // Having no dictionary counts as not having the key. Because an answer equal to the key means
  // the key is absent, a key whose text is the key itself also reads as absent.
  return dict && !(dict->GetText(WString(key)) == WString(key));
}

bool SetLabelText(GBaseControl* control, const WString& text) {
  // A control of any other class is refused, so false also tells the caller that the name led to a
  // different kind of control.
  auto* label = dynamic_cast<GTextLabel*>(control);
  if (!label) return false;
  label->SetText(text);
  return true;
}

void PlaySound(GGlobalBase* globals, int event) {
  GGlobal* g = GameGlobals(globals);
  // Nothing plays when the globals are not the game's or have no sound manager.
  if (g && g->GetSoundManager()) g->GetSoundManager()->PlaySound(static_cast<uint32_t>(event));
}

GProfile* CurrentProfile(GGlobalBase* globals) {
  GGlobal* g = GameGlobals(globals);
  return g && g->GetOptions() ? g->GetOptions()->GetActiveProfile() : nullptr;
}

void EnableIf(GBaseControl* c, bool enabled) {
  if (!c) return;
  if (!enabled)
    c->Disable();
  else if (c->IsDisabled())
    c->SetNormal();
}

// Either form is accepted because the key may arrive raw or already passed through
// TranslateKeyCode.
bool IsEnter(int key) { return key == static_cast<int>(vk::Return) || key == TranslateKeyCode(vk::Return); }
bool IsEscape(int key) { return key == static_cast<int>(vk::Escape) || key == TranslateKeyCode(vk::Escape); }

WString Wide(const char* text) { return WString(text); }

}  // namespace screen
