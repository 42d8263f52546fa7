/*
 * Runs three menu screens: the main menu, which greets the active profile and flashes one randomly
 * chosen jewel at a time; the new-user screen, which creates a profile from a typed name; and the
 * select-player screen, which lists the profiles and makes the chosen row current. Normal states
 * set up each screen on entry and handle keys, while control listeners react to control events.
 * Enter on the new-user screen, and Enter or Escape on select-player, reach the listeners through
 * OfferToListeners as if a button had been pressed. The list box is reached only through the
 * g_fillList and g_readList pointers, and profile changes are saved at once with SaveProfilesNow.
 */
#include "screens/GMenuScreens.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/KeyCodes.h"
#include "app/WDictionary.h"
#include "controls/GListBox.h"
#include "controls/GTextColumn.h"
#include "controls/GTextEdit.h"
#include "controls/GTextLabel.h"
#include "gui/GBaseControl.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "screens/GGameAnimators.h"
#include "screens/GOptions.h"
#include "screens/GScreenHookups.h"

namespace {

// At this many profiles the new-user listener deletes the one at index 0 before adding, and the
// select-player screen disables its New button.
constexpr int kMaxProfiles = 10;
// Typed names are cut to this many characters before the duplicate check.
constexpr int kNameLength = 15;

// Null when the control is not a GListBox, so FillListBox then does nothing and ReadListBox
// returns -1.
GBaseTextColumn* NamesColumn(GBaseControl* list) {
  auto* box = dynamic_cast<GListBox*>(list);
  return box ? box->GetColumn(0) : nullptr;
}

// The list box's first column holds the names.
void FillListBox(GBaseControl* list, const std::vector<WString>& names, int selected) {
  GBaseTextColumn* column = NamesColumn(list);
  if (!column) return;
  column->ClearItems();
  for (const WString& name : names) column->AddItem(name);
  // The index is narrowed to int16_t.
  column->SetItemIndex(static_cast<int16_t>(selected));
  column->EnsureVisible();
  column->Refresh();
}

int ReadListBox(GBaseControl* list) {
  GBaseTextColumn* column = NamesColumn(list);
  return column ? column->GetItemIndex() : -1;
}

// Defaults used until SetPlayerListAccess replaces them; passing null there brings them back.
PlayerListFiller g_fillList = FillListBox;
PlayerListReader g_readList = ReadListBox;

GBaseControl* Find(GDialogContext* context, const char* name) {
  return context ? context->FindControl(name) : nullptr;
}

WString DictionaryText(GGlobalBase* g, const char* key) {
  WDictionary* dict = g ? g->GetDictionary() : nullptr;
  // With no globals or no dictionary, the key itself is shown as the text.
  return dict ? dict->GetText(WString(key)) : WString(key);
}

// Back to normal only when it was disabled, so a hovered button keeps its look.
void EnableIf(GBaseControl* c, bool enabled) {
  if (!c) return;
  if (!enabled)
    c->Disable();
  else if (c->IsDisabled())
    c->SetNormal();
}

int SelectedRow(GDialogContext* context) {
  GBaseControl* list = Find(context, "lstPlayers");
  // -1 when the list control is absent, so callers treat it as no selection.
  return list && g_readList ? g_readList(list) : -1;
}

}  // namespace

void SetPlayerListAccess(PlayerListFiller filler, PlayerListReader reader) {
  g_fillList = filler ? filler : FillListBox;
  g_readList = reader ? reader : ReadListBox;
}

int OfferToListeners(GDialog* dialog, GBaseControl* control) {
  if (!dialog || !control) return 0;
  // Listeners are asked in index order with reserved 0, and the first that returns nonzero stops
  // the search.
  for (int i = 0; i < dialog->GetListenerCount(); ++i) {
    GUserControlListener* l = dialog->GetListener(i);
    if (l && l->OnControlEvent(dialog, dialog->GetContext(), control, 0)) return 1;
  }
  return 0;
}

// ---- Main menu ----

int GMainMenuWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  // With no globals the greeting shows raw keys, and random_ stays null, so no jewel ever flashes.
  GGlobalBase* g = owner_ ? owner_->GetGlobals() : nullptr;
  if (auto* welcome = dynamic_cast<GTextLabel*>(Find(context_, "lblWelcome"))) {
    WString text = DictionaryText(g, "lblWelcome");
    if (GProfile* p = options_ ? options_->GetActiveProfile() : nullptr) text += p->GetName();
    text += DictionaryText(g, "lbl!");
    welcome->SetText(text);
    welcome->SetNormal();
  }
  if (GBaseControl* profile = Find(context_, "btnProfile")) profile->SetNormal();
  // The jewels flash by the application's own random source.
  random_ = g ? g->GetRandom() : nullptr;
  jewels_.clear();
  flashing_ = -1;
  // Jewels are looked up as Jewel0, Jewel1 and so on until a name is missing. With Jewel0, Jewel1
  // and Jewel3, only two are collected.
  for (int i = 0;; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Jewel%d", i);
    GBaseControl* jewel = Find(context_, name);
    if (!jewel) break;
    jewels_.push_back(jewel);
  }
  return 1;
}

int GMainMenuWndNormalState::OnUpdate() {
  // A flash counts as finished once its animator stops flashing or is not a flash animator. The
  // next update then picks a new jewel, so at most one flashes at a time.
  if (flashing_ >= 0) {
    auto* look = dynamic_cast<GFlashStaticLabelAnimator*>(jewels_[static_cast<size_t>(flashing_)]->GetAnimator());
    if (!look || !look->IsFlashing()) flashing_ = -1;
  } else if (!jewels_.empty() && random_) {
    // For example, with four jewels and Next() giving 10, jewel 10 % 4 = 2 flashes.
    flashing_ = random_->Next() % static_cast<int>(jewels_.size());
    if (auto* look = dynamic_cast<GFlashStaticLabelAnimator*>(jewels_[static_cast<size_t>(flashing_)]->GetAnimator()))
      look->SetFlash(true);
  }
  return GDialogNormalState::OnUpdate();
}

// ---- New user ----

int GNewUserWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  // OK stays disabled until the name edit holds text, which OnControlEvent2 checks on each edit
  // event.
  if (GBaseControl* ok = Find(context_, "btnOk")) ok->Disable();
  // The first player must be created: no way out without a profile.
  if (!options_ || options_->GetProfileCount() <= 0) {
    if (GBaseControl* cancel = Find(context_, "btnCancel")) cancel->Disable();
  }
  return 1;
}

int GNewUserWndNormalState::OnKeyDown(int vk) {
  const int key = TranslateKeyCode(static_cast<uint32_t>(vk));
  if (key == keyid::Enter) {
    GBaseControl* ok = Find(context_, "btnOk");
    if (ok && !ok->IsDisabled()) {
      // Enter acts as OK only while OK is enabled; otherwise the key falls through to the base
      // state.
      OfferToListeners(owner_, ok);
      return 1;
    }
  } else if (key == keyid::Escape) {
    GBaseControl* cancel = Find(context_, "btnCancel");
    GGlobalBase* g = owner_ ? owner_->GetGlobals() : nullptr;
    if (cancel && !cancel->IsDisabled()) {
      // Escape posts the cancel button's own command rather than offering the button to the
      // listeners.
      if (g) g->PostCommands(cancel->GetCommand());
      return 1;
    }
  }
  return GDialogNormalState::OnKeyDown(vk);
}

int GNewUserWndControlListener::OnControlEvent2(GDialog*, GDialogContext* context, GBaseControl* control, int) {
  if (!control || control->GetName() != "edName") return 0;
  auto* edit = dynamic_cast<GTextEdit*>(control);
  GBaseControl* ok = Find(context, "btnOk");
  if (!edit || !ok) return 0;
  // Editing the name back to empty disables OK again.
  EnableIf(ok, !edit->GetText().IsEmpty());
  return 0;
}

int GNewUserWndControlListener::OnControlEvent(GDialog*, GDialogContext* context, GBaseControl* control, int) {
  if (!control || control->GetName() != "btnOk") return 0;
  auto* edit = dynamic_cast<GTextEdit*>(Find(context, "edName"));
  if (!edit || !options_) return 0;
  WString name = edit->GetText();
  if (name.IsEmpty()) return 0;
  // Compared as it would be stored, so a long name cannot make a second
  // profile of the same stored name.
  if (name.GetLength() > kNameLength) name = name.Mid(0, kNameLength);
  if (options_->HasProfileName(name)) {
    // On a duplicate name the edit is cleared and 0 is returned, so the dialog stays open.
    edit->SetText(WString());
    if (globals_) globals_->PostCommands("cmGodsComeOut;cmShowDialog(user_exist.cfg)");
    return 0;
  }
  bool remembered = false;
  // The current player's sound, music, volumes and full-screen setting are copied before any
  // delete, so they survive the removal at the cap.
  GPlayerState kept;
  if (GProfile* current = options_->GetActiveProfile()) {
    kept = current->state;
    remembered = true;
  }
  // With 10 profiles, index 0 is deleted, leaving 9, and index 8 is selected. The add then makes
  // 10 profiles and selects index 9.
  if (options_->GetProfileCount() >= kMaxProfiles) {
    options_->DeleteProfile(0);
    options_->SelectProfile(options_->GetProfileCount() - 1);
  }
  if (options_->AddProfile(name)) {
    options_->SelectProfile(options_->GetProfileCount() - 1);
    if (remembered) {
      GPlayerState& s = options_->GetActiveProfile()->state;
      s.soundOn = kept.soundOn;
      s.musicOn = kept.musicOn;
      s.musicVolume = kept.musicVolume;
      s.soundVolume = kept.soundVolume;
      s.fullScreen = kept.fullScreen;
      if (globals_) globals_->PostCommands("cmOptionsChanged");
    }
  }
  // The save and the close happen even when AddProfile fails.
  SaveProfilesNow(globals_);
  if (globals_) globals_->PostCommands("cmDisappearDialog");
  return 1;
}

// ---- Select player ----

namespace {

// The current player is kept in the players' file: a change is saved at once.
void ChoosePlayer(GOptions* options, GGlobalBase* globals, int row) {
  // A negative row or the already current row changes nothing, and the save happens only when the
  // selection succeeds.
  if (row < 0 || row == options->GetActiveProfileIndex()) return;
  if (options->SelectProfile(row)) SaveProfilesNow(globals);
}

}  // namespace

int GSelectPlayerWndNormalState::OnBeginState() {
  GDialogNormalState::OnBeginState();
  const int count = options_ ? options_->GetProfileCount() : 0;
  if (GBaseControl* list = Find(context_, "lstPlayers"); list && g_fillList) {
    std::vector<WString> names;
    for (int i = 0; i < count; ++i) names.push_back(options_->GetProfile(i)->GetName());
    const int current = options_ ? options_->GetActiveProfileIndex() : -1;
    // When no valid profile is current, for example an index of -1, row 0 is shown selected.
    g_fillList(list, names, current >= 0 && current < count ? current : 0);
  }
  // Delete needs at least one profile, and New needs room below the cap.
  EnableIf(Find(context_, "btnDelete"), count > 0);
  EnableIf(Find(context_, "btnNew"), count < kMaxProfiles);
  return 1;
}

int GSelectPlayerWndNormalState::OnKeyDown(int vk) {
  const int key = TranslateKeyCode(static_cast<uint32_t>(vk));
  if (key == keyid::Enter || key == keyid::Escape) {
    // Enter and Escape both act as the Back button.
    OfferToListeners(owner_, Find(context_, "btnBack"));
    return 1;
  }
  return GDialogNormalState::OnKeyDown(vk);
}

int GSelectPlayerWndControlListener::OnControlEvent2(GDialog*, GDialogContext* context, GBaseControl* control,
                                                     int) {
  if (!control || control->GetName() != "lstPlayers" || !options_) return 0;
  // A change of list selection makes that player current and saves at once, before Back is
  // pressed.
  ChoosePlayer(options_, globals_, SelectedRow(context));
  return 0;
}

int GSelectPlayerWndControlListener::OnControlEvent(GDialog*, GDialogContext* context, GBaseControl* control, int) {
  if (!control || control->GetName() != "btnBack") return 1;
  const int row = SelectedRow(context);
  // With no row selected, Back neither closes the dialog nor changes the player.
  if (row < 0) return 0;
  if (options_) ChoosePlayer(options_, globals_, row);
  if (globals_) globals_->PostCommands("cmDisappearDialog");
  return 1;
}

// ---- By class name ----

GDialogState* CreateMenuState(const char* className, GOptions* options) {
  // Names must match exactly. The nothrow allocation yields null when memory runs out, and the
  // options are set before the state is returned.
  if (!className) return nullptr;
  if (std::strcmp(className, "GMainMenuWndNormalState") == 0) {
    auto* s = new (std::nothrow) GMainMenuWndNormalState;
    if (s) s->SetOptions(options);
    return s;
  }
  if (std::strcmp(className, "GNewUserWndNormalState") == 0) {
    auto* s = new (std::nothrow) GNewUserWndNormalState;
    if (s) s->SetOptions(options);
    return s;
  }
  if (std::strcmp(className, "GSelectPlayerWndNormalState") == 0) {
    auto* s = new (std::nothrow) GSelectPlayerWndNormalState;
    if (s) s->SetOptions(options);
    return s;
  }
  return nullptr;
}

// Only the new-user and select-player screens have listeners; any other name, including the main
// menu's, gives null.
GUserControlListener* CreateMenuListener(const char* className, GOptions* options) {
  if (!className) return nullptr;
  if (std::strcmp(className, "GNewUserWndControlListener") == 0) {
    auto* l = new (std::nothrow) GNewUserWndControlListener;
    if (l) l->SetOptions(options);
    return l;
  }
  if (std::strcmp(className, "GSelectPlayerWndControlListener") == 0) {
    auto* l = new (std::nothrow) GSelectPlayerWndControlListener;
    if (l) l->SetOptions(options);
    return l;
  }
  return nullptr;
}
