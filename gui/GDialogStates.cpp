#include "gui/GDialogStates.h"

#include <cstring>

#include "app/KeyCodes.h"
#include "app/ORect.h"
#include "gui/GBaseControl.h"
#include "gui/GDialogLeaves.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "gui/GWndManager.h"

namespace {

bool Usable(GBaseControl* c) { return c && !c->IsDisabled() && !c->IsHidden(); }

template <typename Fn>
void ForEachControl(GDialogContext* context, Fn fn) {
  if (!context) return;
  for (GBaseControl* c : context->controls) {
    if (c) fn(c);
  }
}

}  // namespace

// ---- The phases that finish at once or only hide ----

int GDialogStandardAppear::OnBeginState() {
  ForEachControl(context_, [](GBaseControl* c) { c->Appear(); });
  FinishState();
  return 0;
}

int GDialogStandardDisappear::OnBeginState() {
  ForEachControl(context_, [](GBaseControl* c) { c->Disappear(); });
  FinishState();
  return 0;
}

int GDialogStandardCanDelete::OnBeginState() {
  ForEachControl(context_, [](GBaseControl* c) { c->Hide(); });
  return 0;
}

int GDialogStandardInvisible::OnBeginState() {
  ForEachControl(context_, [](GBaseControl* c) { c->Hide(); });
  return 0;
}

// ---- The normal state ----

bool GDialogNormalState::TakesInput(GBaseControl* c, int x, int y) {
  return c && c->HitTest(x, y) && !c->IsDisabled() && !c->IsHidden() && c->AcceptsInput();
}

GBaseControl* GDialogNormalState::FocusLeafOf(GBaseControl* c) { return FocusedLeafOf(c); }

// Focusing the control that already has the focus would set it back to normal,
// and a text edit would lose the keyboard it was just given.
void GDialogNormalState::FocusOn(GBaseControl* c) {
  if (context_ && context_->focusedControl != c) context_->SetFocusedControl(c);
}

GBaseControl* GDialogNormalState::KeyboardControl() {
  if (!context_) return nullptr;
  GBaseControl* focused = context_->focusedControl;
  if (focused) return Usable(focused) ? focused : nullptr;
  // Nothing holds the keyboard (a click on empty space let it go): the default
  // control takes it back, so the player can simply start typing.
  GBaseControl* fallback = context_->defaultControl;
  if (!Usable(fallback) || fallback->IsContainer() || !fallback->IsFocusable()) return nullptr;
  GiveKeyboard(fallback);
  return fallback;
}

// An edit takes the keyboard itself when activated; the dialog then keys it.
void GDialogNormalState::GiveKeyboard(GBaseControl* c) {
  if (c) c->Activate();
  FocusOn(c);
}

int GDialogNormalState::OnBeginState() {
  // The pointer may rest on a control already (a pop-up closed under it): the
  // first update, after any derived state's own begin, looks where it is.
  pointerPending_ = true;
  if (!context_ || context_->controls.empty()) return 1;
  // Every control goes back to normal, so none is active any more: a control
  // still marked active (the button that opened a pop-up) would never light
  // again under the pointer, which only lights a control it newly meets.
  context_->activeIndex = -1;
  const int count = static_cast<int>(context_->controls.size());
  for (int i = 0; i < count; ++i) {
    GBaseControl* c = context_->controls[static_cast<size_t>(i)];
    if (!c) continue;
    c->SetNormal();
    if (context_->defaultControl && context_->defaultControl == c) {
      context_->activeIndex = i;
      c->Activate();
      if (!c->IsContainer() && c->IsFocusable()) FocusOn(c);
    }
  }
  return 1;
}

void GDialogNormalState::TrackRestingPointer() {
  OWindow* window = owner_ && context_ ? owner_->GetWindow() : nullptr;
  if (!window) return;
  int16_t x = 0, y = 0;
  window->GetMousePos(x, y);
  // Only a control there takes the hover: nothing under the pointer leaves
  // the default control active.
  for (GBaseControl* c : context_->controls)
    if (TakesInput(c, x, y)) {
      TrackMouse(x, y);
      return;
    }
}

int GDialogNormalState::OnUpdate() {
  if (pointerPending_) {
    pointerPending_ = false;
    TrackRestingPointer();
  }
  if (context_) {
    for (size_t i = 0; i < context_->controls.size(); ++i) {
      if (GBaseControl* c = context_->controls[i]) c->Update();
    }
  }
  if (!owner_) return 1;
  OWindow* window = owner_->GetWindow();
  if (!window) return 1;
  ORect rect(0, 0, window->GetWidth() - 1, window->GetHeight() - 1);
  if (owner_->DrawDirty(rect, 0, context_ ? context_->drawOption : 0)) owner_->PresentDrawn();
  return 1;
}

int GDialogNormalState::OnLButtonDown(int x, int y) {
  if (!context_ || !owner_) return 0;
  GBaseControl* hit = nullptr;
  int index = -1;
  for (int i = static_cast<int>(context_->controls.size()) - 1; i >= 0; --i) {
    GBaseControl* c = context_->controls[static_cast<size_t>(i)];
    if (TakesInput(c, x, y)) {
      hit = c;
      index = i;
      break;
    }
  }
  if (!hit) {
    context_->SetFocusedControl(nullptr);
    return 0;
  }
  hit->OnLButtonDown(x, y);
  context_->SetActiveIndex(index);
  hit->Press();
  if (hit->IsFocusable()) {
    FocusOn(LeafControlAt(hit, x, y));
    return 1;
  }
  context_->SetFocusedControl(nullptr);
  return 1;
}

int GDialogNormalState::OnLButtonUp(int x, int y) {
  if (!context_) return 0;
  GBaseControl* active = context_->GetActiveControl();
  if (active) active->OnLButtonUp(x, y);
  const int group = active ? active->GetGroupIndex() : 0;
  const int previous = context_->GetCheckedInGroup(group);
  if (group > 0) context_->UncheckGroup(group);

  // A release may post commands that change the list; walk by index and re-check.
  for (int i = static_cast<int>(context_->controls.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(context_->controls.size())) continue;
    GBaseControl* c = context_->controls[static_cast<size_t>(i)];
    if (!TakesInput(c, x, y)) continue;
    c->OnLButtonUp(x, y);
    if (c == context_->GetActiveControl())
      c->Activate();
    else
      context_->SetActiveIndex(i);
  }
  for (size_t i = 0; i < context_->controls.size(); ++i) {
    GBaseControl* c = context_->controls[i];
    if (!c || !c->IsPressed()) continue;
    if (c == context_->GetActiveControl())
      c->Activate();
    else if (FocusLeafOf(c) != context_->focusedControl)
      c->SetNormal();
  }
  if (group > 0 && context_->GetCheckedInGroup(group) < 0) context_->CheckGroupMember(group, previous);
  return 0;
}

int GDialogNormalState::OnLButtonDblClk(int x, int y) {
  if (!context_) return 0;
  GBaseControl* active = context_->GetActiveControl();
  if (!active || !active->GetDblClick()) return 0;
  active->OnLButtonUp(x, y);
  active->OnLButtonDown(x, y);
  return 1;
}

int GDialogNormalState::TrackMouse(int x, int y) {
  if (!context_) return 1;
  if (GBaseControl* active = context_->GetActiveControl()) active->OnMouseMove(x, y);
  for (int i = static_cast<int>(context_->controls.size()) - 1; i >= 0; --i) {
    GBaseControl* c = context_->controls[static_cast<size_t>(i)];
    if (!TakesInput(c, x, y)) continue;
    c->OnMouseMove(x, y);
    if (c != context_->GetActiveControl()) context_->SetActiveIndex(i);
    return 1;
  }
  context_->SetActiveIndex(-1);
  return 1;
}

int GDialogNormalState::OnRButtonDown(int x, int y) {
  if (!context_) return 0;
  for (size_t i = 0; i < context_->controls.size(); ++i) {
    GBaseControl* c = context_->controls[i];
    if (!TakesInput(c, x, y)) continue;
    c->OnRButtonDown(x, y);
    return 1;
  }
  return 0;
}

int GDialogNormalState::OnKeyDown(int vk) {
  if (!context_) return 0;
  const int key = TranslateKeyCode(static_cast<uint32_t>(vk));
  GGlobalBase* globals = context_->globals;
  GBaseControl* keyboard = KeyboardControl();
  if (key == keyid::Copy || key == keyid::Paste || key == keyid::Cut) {
    // The control under the pointer first; then the one holding the keyboard,
    // so Ctrl+V reaches the focused edit wherever the pointer is.
    GBaseControl* active = context_->GetActiveControl();
    GBaseControl* first = Usable(active) ? active : nullptr;
    GBaseControl* second = keyboard != first ? keyboard : nullptr;
    const int answer = ClipboardKey(key, first, second);
    if (answer >= 0) return answer;
  }
  if (keyboard && keyboard->OnKeyDown(vk) && key != keyid::Enter && key != keyid::Escape) return 1;
  if (key == keyid::Enter) {
    if (context_->okCommand.IsEmpty()) return 0;
    if (globals) globals->PostCommands(context_->okCommand);
    return 1;
  }
  if (key == keyid::Escape) {
    if (context_->escCommand.IsEmpty()) return 0;
    if (globals) globals->PostCommands(context_->escCommand);
    return 1;
  }
  return 1;
}

// The answer to a clipboard key, or -1 when the key goes on to the keyboard
// control as any other key (no control to offer it to, or a failed cut).
int GDialogNormalState::ClipboardKey(int key, GBaseControl* first, GBaseControl* second) {
  GGlobalBase* globals = context_->globals;
  GWndManager* manager = globals ? globals->GetWndManager() : nullptr;
  char* buffer = globals ? globals->GetClipboardBuffer() : nullptr;
  if (!buffer || (!first && !second)) return -1;
  const int size = globals->GetClipboardSize();
  GBaseControl* targets[2] = {first, second};
  if (key == keyid::Paste) {
    const int length = manager ? manager->PasteFromClipboard() : 0;
    GBaseControl* holder = context_->focusedControl;
    for (GBaseControl* c : targets) {
      if (!c) continue;
      // A field under the pointer takes the keyboard for the paste, as a
      // click into it would: an edit types only while it holds the keyboard,
      // and the paste would otherwise vanish there.
      const bool takesKeyboard = c == first && c != holder && !c->IsContainer() && c->IsFocusable();
      if (takesKeyboard) GiveKeyboard(c);
      if (c->OnPaste(buffer, static_cast<uint16_t>(length))) return 1;
      if (takesKeyboard) GiveKeyboard(holder);
    }
    return 0;
  }
  for (GBaseControl* c : targets) {
    if (!c) continue;
    const int took = key == keyid::Copy ? c->OnCopy(buffer, static_cast<uint16_t>(size))
                                        : c->OnCut(buffer, static_cast<uint16_t>(size));
    if (took) {
      if (manager) manager->CopyToClipboard();
      return 1;
    }
  }
  return key == keyid::Copy ? 0 : -1;
}

int GDialogNormalState::OnChar(int ch) {
  if (GBaseControl* keyboard = KeyboardControl()) keyboard->OnChar(ch);
  return 1;
}

int GDialogNormalState::OnKeyUp(int vk) {
  if (context_ && Usable(context_->focusedControl)) context_->focusedControl->OnKeyUp(vk);
  return 1;
}

// ---- The factory ----

GDialogState* GStDialogStateFactory::CreateState(const char* className, GDialog* dialog, GDialogContext* context) {
  if (!className) return nullptr;
  GDialogState* state = nullptr;
  if (std::strcmp(className, "GDialogStandardAppear") == 0)
    state = new GDialogStandardAppear;
  else if (std::strcmp(className, "GDialogStandardDisappear") == 0)
    state = new GDialogStandardDisappear;
  else if (std::strcmp(className, "GDialogStandardWait") == 0)
    state = new GDialogStandardWait;
  else if (std::strcmp(className, "GDialogStandardCanDelete") == 0)
    state = new GDialogStandardCanDelete;
  else if (std::strcmp(className, "GDialogStandardInvisible") == 0)
    state = new GDialogStandardInvisible;
  else if (std::strcmp(className, "GDialogNormalState") == 0)
    state = new GDialogNormalState;
  if (state) state->SetOwner(dialog, context);
  return state;
}
