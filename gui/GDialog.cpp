/*
 * Implements a dialog and the context that holds its controls: the context tracks the control
 * list, the active index, the focused control, a default control, check groups and one user-data
 * storage. The dialog forwards every input and update call to its current state object, and moves
 * from appear to normal, disappear and can-delete as each state finishes. It draws through the
 * engine it derives from. It adds a dimming background clip and each control animator's clips
 * once, and removes them before the controls go. Control events post the control's command, then
 * go to the user listeners in order until one returns nonzero.
 */
#include "gui/GDialog.h"

#include <new>
#include <utility>

#include "app/OLogFile.h"
#include "app/OWindow.h"
#include "app/OXmlDataset.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"
#include "gui/GDialogLeaves.h"
#include "gui/GDialogState.h"
#include "gui/GDialogStates.h"
#include "gui/GGlobalBase.h"
#include "gui/GUserControlListener.h"
#include "gui/GWndManager.h"
#include "gui/GBaseUserDataStorage.h"

namespace {

// The dimming clip: a black picture blended at 120 of 255 under a pop-up.
constexpr uint8_t kDimKind = 3;
constexpr uint8_t kDimOpacity = 120;
// A last frame no real clip has, so every clip counts as changed.
constexpr int32_t kForceRedrawFrame = -2560;

}  // namespace

// ---- Context ----

GDialogContext::~GDialogContext() {
  // Controls, and the user data with them, are deleted only when the context owns them.
  if (ownsControls) ReleaseControls();
}

// Null text finds nothing. The text is compared as wide text, and the first control with that name
// wins, so duplicate names hide the later ones.
GBaseControl* GDialogContext::FindControl(const char* text) const {
  if (!text) return nullptr;
  const WString wanted(text);
  for (GBaseControl* c : controls) {
    if (c && c->GetName() == wanted) return c;
  }
  return nullptr;
}

// A -1 or out-of-range index gives null instead of reading past the list.
GBaseControl* GDialogContext::GetActiveControl() const {
  if (activeIndex < 0 || activeIndex >= static_cast<int>(controls.size())) return nullptr;
  return controls[static_cast<size_t>(activeIndex)];
}

// The previously focused control is reset to normal before it is replaced, even when the new
// control is the same one.
void GDialogContext::SetFocusedControl(GBaseControl* control) {
  if (focusedControl) focusedControl->SetNormal();
  focusedControl = control;
}

int GDialogContext::IndexOf(const GBaseControl* control) const {
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == control) return static_cast<int>(i);
  }
  return -1;
}

// An index past the end is ignored, but a negative one is accepted and leaves no control active.
// The old control is reset only when it is visible and enabled, and only when the leaf
// FocusedLeafOf gives for it is not the focused control. Choosing the current index again calls
// Activate again.
void GDialogContext::SetActiveIndex(int i) {
  const int count = static_cast<int>(controls.size());
  if (i >= count) return;
  if (i != activeIndex && activeIndex >= 0 && activeIndex < count) {
    GBaseControl* old = controls[static_cast<size_t>(activeIndex)];
    if (old && !old->IsHidden() && !old->IsDisabled()) {
      GBaseControl* leaf = FocusedLeafOf(old);
      if (leaf != focusedControl) old->SetNormal();
    }
  }
  activeIndex = i;
  if (i >= 0) {
    GBaseControl* c = controls[static_cast<size_t>(i)];
    if (c && !c->IsHidden() && !c->IsDisabled() && c->AcceptsInput()) c->Activate();
  }
}

// A control that is not in the list is ignored.
void GDialogContext::SetActiveControl(GBaseControl* control) {
  const int i = IndexOf(control);
  if (i >= 0) SetActiveIndex(static_cast<int16_t>(i));
}

// Deletes every control whether or not the context owns them, and the user data too. The pointers
// into the list are cleared with it.
void GDialogContext::ReleaseControls() {
  for (GBaseControl* c : controls) delete c;
  controls.clear();
  activeIndex = -1;
  focusedControl = nullptr;
  defaultControl = nullptr;
  DeleteUserData();
}

// Setting the same storage again keeps it. Any other value, null included, deletes the old storage
// first, so the context owns what it is given.
void GDialogContext::SetUserData(GBaseUserDataStorage* storage) {
  if (storage == userData) return;
  DeleteUserData();
  userData = storage;
}

void GDialogContext::DeleteUserData() {
  delete userData;
  userData = nullptr;
}

// Group 0 means no group. Only the first checked member is unchecked, and its list index is
// returned; -1 when no member was checked.
int GDialogContext::UncheckGroup(int group) {
  if (group == 0) return -1;
  for (size_t i = 0; i < controls.size(); ++i) {
    GBaseControl* c = controls[i];
    if (c && c->GetGroupIndex() == group && c->IsChecked()) {
      c->SetChecked(0);
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The ordinal counts group members in list order from 0 and skips other controls. For members at
// list indices 2, 5 and 7, ordinal 1 checks index 5 and unchecks 2 and 7. An ordinal past the last
// member unchecks them all.
void GDialogContext::CheckGroupMember(int group, int ordinal) {
  int n = 0;
  for (GBaseControl* c : controls) {
    if (!c || c->GetGroupIndex() != group) continue;
    c->SetChecked(n == ordinal ? 1 : 0);
    ++n;
  }
}

// Counts the members as CheckGroupMember does, from index 0, so that a
// member found here is the one CheckGroupMember restores.
int GDialogContext::GetCheckedInGroup(int group) const {
  // n starts at -1, so the first member counts as 0; -1 is returned when no member is checked.
  int n = -1;
  for (size_t i = 0; i < controls.size(); ++i) {
    GBaseControl* c = controls[i];
    if (!c || c->GetGroupIndex() != group) continue;
    ++n;
    if (c->IsChecked()) return n;
  }
  return -1;
}

// fromStart acts only while no control or control 0 is active, and with a single control the call
// just activates it. Otherwise it steps round the list with wrap-around and stops on the first
// control that takes input, is enabled and is visible. Returning to the start means none
// qualified, and the active index stays. Example: 4 controls, active 3, forward: tries 0, 1, 2,
// then reaches 3 and stops.
void GDialogContext::MoveActive(int forward, int fromStart) {
  if (fromStart && activeIndex > 0) return;
  const int count = static_cast<int>(controls.size());
  if (count == 0) return;
  if (count == 1) {
    if (controls[0] && !controls[0]->IsActive()) controls[0]->Activate();
    return;
  }
  // fromStart, -1 or a stale index all start at 0. The first control tried is then 1 going
  // forward, or the last one going backward.
  const int start = (fromStart || activeIndex < 0 || activeIndex >= count) ? 0 : activeIndex;
  int i = start;
  for (;;) {
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    if (i == start) return;
    GBaseControl* c = controls[static_cast<size_t>(i)];
    if (c && c->AcceptsInput() && !c->IsDisabled() && !c->IsHidden()) {
      if (GBaseControl* old = GetActiveControl()) old->SetNormal();
      activeIndex = i;
      c->Activate();
      return;
    }
  }
}

// ---- Dialog ----

GDialog::GDialog() : dataset_(new (std::nothrow) OXmlDataset) {}

// Only controls the context owns are deleted here; every state is deleted once, and every listener
// is deleted.
GDialog::~GDialog() {
  // The clips leave the shared list before the controls that own them go.
  RemoveClips(this);
  if (context_.ownsControls) context_.ReleaseControls();
  DeleteStates();
  DeleteListeners();
}

void GDialog::DeleteStates() {
  // Every slot and the current state are cleared before anything is deleted. When, for example,
  // wait and normal are the same object, it is deleted once.
  GDialogState* states[] = {appearState_, normalState_, disappearState_, waitState_, canDeleteState_, invisibleState_};
  appearState_ = normalState_ = disappearState_ = waitState_ = canDeleteState_ = invisibleState_ = nullptr;
  currentState_ = nullptr;
  for (size_t i = 0; i < 6; ++i) {
    // A factory may hand the same object out twice; delete it once.
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || states[j] == states[i];
    if (!seen) delete states[i];
  }
}

// Deletes the current states first, so the new ones must be different objects. currentState_ stays
// null until SetState.
void GDialog::SetStates(GDialogState* appear, GDialogState* normal, GDialogState* disappear, GDialogState* wait,
                        GDialogState* canDelete, GDialogState* invisible) {
  DeleteStates();
  appearState_ = appear;
  normalState_ = normal;
  disappearState_ = disappear;
  waitState_ = wait;
  canDeleteState_ = canDelete;
  invisibleState_ = invisible;
}

// Without a current state, each of these calls does nothing and returns 0.
int GDialog::UpdateChildren() { return currentState_ ? currentState_->OnUpdate() : 0; }
int GDialog::OnKeyDown(int vk) { return currentState_ ? currentState_->OnKeyDown(vk) : 0; }
int GDialog::OnKeyUp(int vk) { return currentState_ ? currentState_->OnKeyUp(vk) : 0; }
int GDialog::OnChar(int ch) { return currentState_ ? currentState_->OnChar(ch) : 0; }
int GDialog::OnLButtonDown(int x, int y) { return currentState_ ? currentState_->OnLButtonDown(x, y) : 0; }
int GDialog::OnLButtonDblClk(int x, int y) { return currentState_ ? currentState_->OnLButtonDblClk(x, y) : 0; }
int GDialog::OnLButtonUp(int x, int y) { return currentState_ ? currentState_->OnLButtonUp(x, y) : 0; }
int GDialog::OnMouseMove(int x, int y) { return currentState_ ? currentState_->OnMouseMove(x, y) : 0; }
int GDialog::TrackMouse(int x, int y) { return currentState_ ? currentState_->TrackMouse(x, y) : 0; }
int GDialog::OnRButtonDown(int x, int y) { return currentState_ ? currentState_->OnRButtonDown(x, y) : 0; }

// The globals and file name are stored even when globals is null; that case returns 0 before the
// engine is initialized.
int GDialog::Create(GGlobalBase* globals, const WString& fileName) {
  context_.globals = globals;
  context_.fileName = fileName;
  if (!globals) return 0;
  OEngine::Init(globals->GetWndManager(), globals->GetGraphicsResources(), globals->GetClipArray(),
                globals->GetRectArray());
  return Init(globals);
}

GDialogContext* GDialog::CreateAndGetContext(GGlobalBase* globals, const WString& fileName) {
  return Create(globals, fileName) ? &context_ : nullptr;
}

// Resets the dim clip to hidden, with frame kNoFrame unless the picture "BGR_GRAY" exists. Its
// frame is then the picture index times 256, so index 3 gives 768. An empty resource path is
// passed to BuildDialog as null, and the call returns what BuildDialog returns.
int GDialog::Init(GGlobalBase* globals) {
  popup_ = 0;
  backgroundClip_.visible = 0;
  backgroundClip_.kind = kDimKind;
  backgroundClip_.opacity = kDimOpacity;
  backgroundClip_.x = 0;
  backgroundClip_.y = 0;
  backgroundClip_.frame = kNoFrame;
  OGraphicsResources* resources = globals ? globals->GetGraphicsResources() : nullptr;
  if (resources) {
    const int index = resources->FindBitmap("BGR_GRAY", 0, -1);
    if (index >= 0) backgroundClip_.frame = index * 256;
  }
  builder_.Init(this, globals ? globals->GetDialogStateFactory() : nullptr,
                globals ? globals->GetControlListenerFactory() : nullptr, globals ? globals->GetLog() : nullptr);
  const WString folder = globals ? globals->GetResourcePath() : WString();
  return builder_.BuildDialog(folder.IsEmpty() ? nullptr : folder.GetChars());
}

// Unlike the destructor, this releases the controls whether or not the context owns them, and it
// clears clipsAdded_ so AddClips can run again.
void GDialog::Release() {
  RemoveClips(this);
  clipsAdded_ = 0;
  context_.ReleaseControls();
  DeleteStates();
  DeleteListeners();
}

// A null state is logged and ignored, and the current state keeps running. The old state's
// OnEndState is told the kind of the next state before the switch.
void GDialog::SetState(GDialogState* s) {
  if (!s) {
    GGlobalBase* globals = context_.globals;
    if (globals && globals->GetLog()) {
      globals->GetLog()->Error("Setting uninitialized dialog state! (dialog %s)", GetSourceName().GetChars());
    }
    return;
  }
  if (currentState_) currentState_->OnEndState(GetStateKindOf(s));
  currentState_ = s;
  s->OnBeginState();
}

// Slots are tested in a fixed order: appear, disappear, normal, can-delete, invisible, wait. A
// state held in several slots reports the first kind that matches.
int GDialog::GetStateKindOf(const GDialogState* s) const {
  if (!s) return kNone;
  if (s == appearState_) return kAppear;
  if (s == disappearState_) return kDisappear;
  if (s == normalState_) return kNormal;
  if (s == canDeleteState_) return kCanDelete;
  if (s == invisibleState_) return kInvisible;
  if (s == waitState_) return kWait;
  return kNone;
}

// Appear leads to normal, normal to disappear and disappear to can-delete; wait and invisible
// return to normal. After can-delete, SetState(null) only logs, so can-delete stays current. A
// state in no slot is left as it is.
int GDialog::OnStateFinished() {
  GDialogState* s = currentState_;
  if (s == appearState_)
    SetState(normalState_);
  else if (s == normalState_)
    SetState(disappearState_);
  else if (s == disappearState_)
    SetState(canDeleteState_);
  else if (s == canDeleteState_)
    SetState(nullptr);
  else if (s == waitState_)
    SetState(normalState_);
  else if (s == invisibleState_)
    SetState(normalState_);
  return 1;
}

// A zero flag or missing globals requests nothing; otherwise the window manager gets this dialog
// as a refresh entry.
void GDialog::RequestRefresh(int flag) {
  if (!flag || !context_.globals) return;
  if (GWndManager* manager = context_.globals->GetWndManager()) manager->AddRefreshEntry(this);
}

// Guarded by clipsAdded_: a second call returns 0 and adds nothing. The background clip goes
// first, then each animator's clips in control order. Controls added later are not picked up until
// Release clears the flag.
int GDialog::AddClips() {
  if (clipsAdded_) return 0;
  AddClip(&backgroundClip_);
  for (GBaseControl* c : context_.controls) {
    if (c && c->GetAnimator()) c->GetAnimator()->AddClips(this);
  }
  clipsAdded_ = 1;
  return 1;
}

// Does nothing when the engine has no clip list, and leaves clipsAdded_ unchanged.
void GDialog::RemoveClips(OEngine* engine) {
  if (!engine || !engine->GetClipList()) return;
  engine->RemoveClip(&backgroundClip_);
  for (GBaseControl* c : context_.controls) {
    if (c && c->GetAnimator()) c->GetAnimator()->RemoveClips(engine);
  }
}

// Stamping every clip's last frame with kForceRedrawFrame makes DrawDirty treat them all as
// changed. The window then paints the rectangle DrawDirty leaves in rect, which starts as
// kEmptyRect.
void GDialog::Redraw() {
  OClipArray* list = GetClipList();
  OWindow* window = GetWindow();
  if (!list || !window) return;
  for (int i = 0; i < list->Count(); ++i) {
    if (OClip* c = (*list)[i]) c->lastFrame = kForceRedrawFrame;
  }
  ORect rect = kEmptyRect;
  DrawDirty(rect, 0, 0);
  window->Paint(&rect);
}

// A full repaint covers the whole window; an 800 by 600 window gives (0,0)-(799,599). Otherwise
// DrawDirty uses the context's draw option, and the frame is presented only when DrawDirty reports
// that something was drawn.
void GDialog::Repaint(int full) {
  OWindow* window = GetWindow();
  if (!window) return;
  ORect rect(0, 0, window->GetWidth() - 1, window->GetHeight() - 1);
  if (full) {
    DrawDirty(rect, 0, 0);
    window->Paint(&rect);
  } else if (DrawDirty(rect, 0, context_.drawOption)) {
    PresentDrawn();
  }
}

// The command is posted first; listeners are then tried in order until one returns nonzero. A null
// control skips the posting but still reaches the listeners, and the result is 1 either way.
int GDialog::OnControlEvent(GBaseControl* control) {
  if (control) {
    const WString command = control->GetCommand();
    if (!command.IsEmpty() && context_.globals) context_.globals->PostCommands(command);
  }
  const int16_t count = GetListenerCount();
  for (int16_t i = 0; i < count; ++i) {
    GUserControlListener* l = listeners_[static_cast<size_t>(i)];
    if (l && l->OnControlEvent(this, &context_, control, 0)) break;
  }
  return 1;
}

// Same first-to-answer order as OnControlEvent, but without posting a command.
int GDialog::OnControlEvent2(GBaseControl* arg) {
  const int16_t count = GetListenerCount();
  for (int16_t i = 0; i < count; ++i) {
    GUserControlListener* l = listeners_[static_cast<size_t>(i)];
    if (l && l->OnControlEvent2(this, &context_, arg, 0)) break;
  }
  return 1;
}

// Returns 1 when at least one non-null listener was asked, whatever it answered.
int GDialog::NotifyListeners(int a, int b) {
  int called = 0;
  const int16_t count = GetListenerCount();
  for (int16_t i = 0; i < count; ++i) {
    GUserControlListener* l = listeners_[static_cast<size_t>(i)];
    if (!l) continue;
    called = 1;
    if (l->OnDialogEvent(this, &context_, a, b)) break;
  }
  return called;
}

GUserControlListener* GDialog::GetListener(int index) const {
  if (index < 0 || index >= GetListenerCount()) return nullptr;
  return listeners_[static_cast<size_t>(index)];
}

// Only removes the pointer from the list; the listener itself is not deleted.
void GDialog::RemoveListenerAt(int index) {
  if (index < 0 || index >= GetListenerCount()) return;
  listeners_.erase(listeners_.begin() + index);
}

void GDialog::SwapListeners(int i, int j) {
  const int n = GetListenerCount();
  if (i < 0 || j < 0 || i >= n || j >= n) return;
  std::swap(listeners_[static_cast<size_t>(i)], listeners_[static_cast<size_t>(j)]);
}

// Deletes from the back, so listeners are destroyed in reverse list order.
void GDialog::DeleteListeners() {
  while (!listeners_.empty()) {
    delete listeners_.back();
    listeners_.pop_back();
  }
}

// Writes only the dialog's own keys; when there is no default control, its name is saved as empty
// text.
void GDialog::SaveOwnKeys(OXmlDataset* dataset) const {
  if (!dataset) return;
  dataset->SetS("Name", name_);
  dataset->SetI("AutoHide", context_.autoHide);
  dataset->SetS("DefaultControlName", context_.defaultControl ? context_.defaultControl->GetName() : WString());
  dataset->SetS("EscCommand", context_.escCommand);
  dataset->SetS("OkCommand", context_.okCommand);
}
