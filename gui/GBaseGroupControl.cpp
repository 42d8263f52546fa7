/*
 * A container control that owns its children and its user listeners, passes visual states and
 * input on to the children, and keeps one focused child by index in focusIndex_ (-1 for none).
 * Keys go to the focused child first; unused arrow and tab keys move the focus through MoveFocus,
 * which wraps only when cycled_ is set. Mouse buttons pick a child by hit test, and children
 * report back through OnControlEvent, which posts their command, offers the event to the user
 * listeners and then passes it up the chain of owners. The group animator moves, fades and queries
 * the children's animators as one, and registration binds the "CONTAINER" type to both for cfg and
 * XML loading.
 */
#include "gui/GBaseGroupControl.h"

#include <algorithm>
#include <cstdio>

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "gui/GClassRegistry.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "gui/GStControlListenerFactory.h"
#include "gui/GUserControlListener.h"

namespace {
// Engine key ids the group answers to.
constexpr int kKeyUp = 2;
constexpr int kKeyLeft = 4;
constexpr int kKeyRight = 5;
constexpr int kKeyDown = 7;
constexpr int kKeySpace = 9;
constexpr int kKeyEsc = 11;
constexpr int kKeyTab = 29;

// Bounds the walks down nested groups in FindLeafControlAt and GetFocusedLeaf; a walk that goes
// deeper gives null.
constexpr int kMaxLeafDepth = 25;
}  // namespace

// ---- focus ------------------------------------------------------------------

void GBaseGroupControlData::SetFocusControl(GBaseControl* child) {
  // A null child or one that is not in this group is ignored.
  const int index = children_.IndexOf(child);
  if (child && index >= 0) SetFocusIndex(index);
}

void GBaseGroupControlData::SetFocusIndex(int index) {
  // An index out of range leaves focusIndex_ unchanged.
  if (index < 0 || static_cast<uint32_t>(index) >= children_.GetCount()) return;
  GBaseControl* child = children_.Get(static_cast<uint32_t>(index));
  // A hidden, disabled or input-refusing child cannot take the focus; the old focus then stays as
  // it is.
  if (child->IsHidden() || child->IsDisabled()) return;
  if (!child->AcceptsInput()) return;
  GBaseControl* previous = GetFocusedChild();
  // The old child is set normal only when it is a different, visible and enabled child.
  if (previous && previous != child && !previous->IsHidden() && !previous->IsDisabled()) previous->SetNormal();
  focusIndex_ = index;
  child->Activate();
}

GBaseControl* GBaseGroupControlData::GetFocusedChild() const {
  return focusIndex_ < 0 ? nullptr : children_.Get(static_cast<uint32_t>(focusIndex_));
}

// Returns 0 only when the walk runs off an end of a group that is not cycled; the key handler then
// lets the dialog move on. With fromStart and a focus past the first child nothing moves.
int GBaseGroupControlData::MoveFocus(int forward, int fromStart) {
  if (fromStart && focusIndex_ > 0) return 1;
  const int count = static_cast<int>(children_.GetCount());
  if (count == 0) return 0;
  // A single child is only activated; focusIndex_ is not changed.
  if (count == 1) {
    GBaseControl* only = children_.Get(0);
    if (!only->IsActive()) only->Activate();
    return 1;
  }
  const int start = fromStart || !GetFocusedChild() ? 0 : focusIndex_;
  int i = start;
  int target = -1;
  for (;;) {
    i += forward ? 1 : -1;
    if (i >= count) {
      if (!cycled_) return 0;
      i = 0;
    } else if (i < 0) {
      if (!cycled_) return 0;
      i = count - 1;
    }
    // Coming back to the start means no other child qualifies, so the focus stays. Example: three
    // children, focus 1, forward, cycled: 2 and 0 are tried, then 1 ends the loop.
    if (i == start) return 1;
    GBaseControl* c = children_.Get(static_cast<uint32_t>(i));
    if (c->AcceptsInput() && !c->IsDisabled() && !c->IsHidden()) {
      target = i;
      break;
    }
  }
  if (target == focusIndex_) return 1;
  if (GBaseControl* old = GetFocusedChild()) old->SetNormal();
  focusIndex_ = target;
  children_.Get(static_cast<uint32_t>(target))->Activate();
  return 1;
}

// ---- construction -----------------------------------------------------------

GBaseGroupControl::~GBaseGroupControl() {
  // Both lists are owned: listeners are deleted last to first, then every child.
  for (uint32_t i = userListeners_.GetCount(); i > 0; --i) delete userListeners_.Get(i - 1);
  userListeners_.Clear();
  for (uint32_t i = 0; i < children_.GetCount(); ++i) delete children_.Get(i);
  children_.Clear();
}

// A null node gives an empty group that still has to be deleted by its owner.
GBaseControl* GBaseGroupControl::CreateFromCfg(CfgNode* node, GGlobalBase* globals) {
  auto* group = new GBaseGroupControl;
  if (node) group->LoadCfg(node, globals);
  return group;
}

GBaseControl* GBaseGroupControl::CreateFromXml(OBaseDataset* node, GGlobalBase* globals) {
  auto* group = new GBaseGroupControl;
  if (node) group->LoadXml(node, globals);
  return group;
}

WString GBaseGroupControl::GetClassId() const { return WString("GBaseGroupControl"); }

// The test every mouse handler applies after HitTest before a child gets the event.
bool GBaseGroupControl::Usable(GBaseControl* c) {
  return c && !c->IsDisabled() && !c->IsHidden() && c->AcceptsInput();
}

// Ownership passes to the group even on failure; after false the pointer is already deleted and
// must not be used.
bool GBaseGroupControl::AddChild(GBaseControl* child) {
  if (children_.Add(child)) return true;
  delete child;  // nobody else would own it
  return false;
}

// ---- states -----------------------------------------------------------------

void GBaseGroupControl::Update() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) children_.Get(i)->Update();
}

void GBaseGroupControl::Hide() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) children_.Get(i)->Hide();
}

void GBaseGroupControl::Appear() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) children_.Get(i)->Appear();
}

void GBaseGroupControl::Disappear() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) children_.Get(i)->Disappear();
}

// The base setters are called so that only the group's own flags change; the group's SetEnabled
// would set every child normal a second time.
void GBaseGroupControl::SetNormal() {
  if (active_) GBaseControl::SetActive(0);
  if (!enabled_) GBaseControl::SetEnabled(1);
  for (uint32_t i = 0; i < children_.GetCount(); ++i) children_.Get(i)->SetNormal();
}

// With no children nothing changes, not even active_.
void GBaseGroupControl::SetActive(int flag) {
  if (children_.GetCount() == 0) return;
  if (GBaseControl* focused = GetFocusedChild()) {
    if (flag) {
      // Goes through SetFocusIndex so that a child that became hidden or disabled is not
      // activated.
      SetFocusIndex(focusIndex_);
    } else {
      focused->SetNormal();
    }
    active_ = flag;
    return;
  }
  if (!flag) {
    for (uint32_t i = 0; i < children_.GetCount(); ++i) {
      if (children_.Get(i)->IsActive()) children_.Get(i)->SetNormal();
    }
  }
  // With no focused child the group cannot be active, whatever flag asks for.
  active_ = 0;  // nothing to be active with
}

// An empty group counts as hidden, and by the same loops below as normal and disabled.
int GBaseGroupControl::IsHidden() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (!children_.Get(i)->IsHidden()) return 0;
  return 1;
}

int GBaseGroupControl::IsNormal() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (!children_.Get(i)->IsNormal()) return 0;
  return 1;
}

int GBaseGroupControl::IsDisabled() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (!children_.Get(i)->IsDisabled()) return 0;
  return 1;
}

// These three ask whether any child is in the state; an empty group answers 0.
int GBaseGroupControl::IsPressed() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_.Get(i)->IsPressed()) return 1;
  return 0;
}

int GBaseGroupControl::IsAppearDone() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_.Get(i)->IsAppearDone()) return 1;
  return 0;
}

int GBaseGroupControl::IsDisappearDone() {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_.Get(i)->IsDisappearDone()) return 1;
  return 0;
}

// Showing sets each child normal rather than restoring an earlier state.
void GBaseGroupControl::SetVisible(int flag) {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    if (flag) {
      children_.Get(i)->SetNormal();
    } else {
      children_.Get(i)->Hide();
    }
  }
  visible_ = flag;
}

void GBaseGroupControl::SetEnabled(int flag) {
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    if (flag) {
      children_.Get(i)->SetNormal();
    } else {
      children_.Get(i)->Disable();
    }
  }
  enabled_ = flag;
}

// ---- keys -------------------------------------------------------------------

int GBaseGroupControl::OnKeyDown(int key) {
  // The focused child gets the key first; the group only acts when the child does not use it.
  GBaseControl* focused = GetFocusedChild();
  if (focused && !focused->IsDisabled() && !focused->IsHidden() && focused->OnKeyDown(key)) return 1;
  int moved;
  switch (key) {
    case kKeyUp:
    case kKeyLeft:
      moved = MoveFocus(0, 0);
      break;
    case kKeyRight:
    case kKeyDown:
    case kKeyTab:
      moved = MoveFocus(1, 0);
      break;
    case kKeySpace:
      // Space is used even without a focused child; key up then activates the pressed child again.
      if (focused) focused->Press();
      return 1;
    case kKeyEsc:
      // Esc is left to the dialog; every other unknown key counts as used.
      return 0;
    default:
      return 1;
  }
  // A failed move lets the dialog pass the focus on to its next control.
  return !moved && !cycled_ ? 0 : 1;
}

int GBaseGroupControl::OnKeyUp(int key) {
  GBaseControl* focused = GetFocusedChild();
  if (focused && !focused->IsDisabled() && !focused->IsHidden()) {
    focused->OnKeyUp(key);
    // Undoes the Press from OnKeyDown so the child shows as focused again.
    if (key == kKeySpace) focused->Activate();
  }
  return 1;
}

int GBaseGroupControl::OnChar(int character) {
  // Characters reach the focused child even when it is hidden or disabled, and always count as
  // used.
  if (GBaseControl* focused = GetFocusedChild()) focused->OnChar(character);
  return 1;
}

// ---- mouse ------------------------------------------------------------------

int GBaseGroupControl::OnLButtonDown(int x, int y) {
  // Children are searched from the last added to the first, and only the first usable hit gets the
  // press.
  for (int i = static_cast<int>(children_.GetCount()) - 1; i >= 0; --i) {
    GBaseControl* c = children_.Get(static_cast<uint32_t>(i));
    if (c->HitTest(x, y) && Usable(c)) {
      c->OnLButtonDown(x, y);
      SetFocusIndex(i);
      // Press comes after SetFocusIndex so the Activate inside it does not replace the pressed
      // state.
      c->Press();
      return 1;
    }
  }
  return 0;
}

int GBaseGroupControl::OnLButtonUp(int x, int y) {
  if (GBaseControl* focused = GetFocusedChild()) focused->OnLButtonUp(x, y);
  // Unlike the button-down search this does not stop at the first hit; each usable hit child gets
  // the release and ends up focused or active.
  for (int i = static_cast<int>(children_.GetCount()) - 1; i >= 0; --i) {
    GBaseControl* c = children_.Get(static_cast<uint32_t>(i));
    if (!c->HitTest(x, y) || !Usable(c)) continue;
    c->OnLButtonUp(x, y);
    if (i == focusIndex_) {
      c->Activate();
    } else {
      SetFocusIndex(i);
    }
  }
  // A child still pressed after the release, hit or not, goes back to active if focused and to
  // normal otherwise.
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    GBaseControl* c = children_.Get(i);
    if (!c->IsPressed()) continue;
    if (static_cast<int>(i) == focusIndex_) {
      c->Activate();
    } else {
      c->SetNormal();
    }
  }
  // The release is never reported as used.
  return 0;
}

int GBaseGroupControl::OnMouseMove(int x, int y) {
  GBaseControl* focused = GetFocusedChild();
  if (focused) focused->OnMouseMove(x, y);
  // The last-added usable child under the pointer takes the focus, so hovering moves the focus.
  for (int i = static_cast<int>(children_.GetCount()) - 1; i >= 0; --i) {
    GBaseControl* c = children_.Get(static_cast<uint32_t>(i));
    if (c->HitTest(x, y) && Usable(c)) {
      c->OnMouseMove(x, y);
      if (c != focused) SetFocusIndex(i);
      break;
    }
  }
  return 1;
}

int GBaseGroupControl::OnRButtonDown(int x, int y) {
  // Searched from the first child to the last, the opposite order from the left button.
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    GBaseControl* c = children_.Get(i);
    if (c->HitTest(x, y) && Usable(c)) {
      c->OnRButtonDown(x, y);
      return 1;
    }
  }
  return 0;
}

// ---- clipboard --------------------------------------------------------------

int GBaseGroupControl::OnPaste(const char* text, uint16_t length) {
  // Clipboard operations reach only a visible, enabled focused child; otherwise 0 lets the caller
  // try elsewhere.
  GBaseControl* focused = GetFocusedChild();
  return focused && !focused->IsDisabled() && !focused->IsHidden() ? focused->OnPaste(text, length) : 0;
}

int GBaseGroupControl::OnCopy(char* buffer, uint16_t capacity) {
  GBaseControl* focused = GetFocusedChild();
  return focused && !focused->IsDisabled() && !focused->IsHidden() ? focused->OnCopy(buffer, capacity) : 0;
}

int GBaseGroupControl::OnCut(char* buffer, uint16_t capacity) {
  GBaseControl* focused = GetFocusedChild();
  return focused && !focused->IsDisabled() && !focused->IsHidden() ? focused->OnCut(buffer, capacity) : 0;
}

// ---- queries ----------------------------------------------------------------

int GBaseGroupControl::Save(OBaseDataset* node) {
  if (!GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("Cycled", cycled_ ? 1 : 0);
  return 1;
}

// Recomputed from the children on each call and kept in acceptsInput_: the group takes input while
// any child does.
int GBaseGroupControl::AcceptsInput() {
  acceptsInput_ = 0;
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    if (children_.Get(i)->AcceptsInput()) {
      acceptsInput_ = 1;
      break;
    }
  }
  return acceptsInput_;
}

// Unlike the base class this ignores the group's own animator and asks each child.
int GBaseGroupControl::HitTest(int x, int y) {
  for (uint32_t i = 0; i < children_.GetCount(); ++i)
    if (children_.Get(i)->HitTest(x, y)) return 1;
  return 0;
}

int GBaseGroupControl::GetDblClick() {
  GBaseControl* focused = GetFocusedChild();
  return focused ? focused->GetDblClick() : 0;
}

// Searches direct children only; a null name matches a child whose name is empty.
GBaseControl* GBaseGroupControl::FindChild(const char* name) {
  const WString wanted(name ? name : "");
  for (uint32_t i = 0; i < children_.GetCount(); ++i) {
    if (children_.Get(i)->GetName() == wanted) return children_.Get(i);
  }
  return nullptr;
}

GBaseControl* GBaseGroupControl::GetChildAt(int16_t index) const {
  // A negative index gives null; the upper bound is left to children_.Get.
  return index < 0 ? nullptr : children_.Get(static_cast<uint32_t>(index));
}

// ---- loading ----------------------------------------------------------------

int GBaseGroupControl::LoadChildren(CfgNode* node) {
  // Reads "control0", "control1" and so on in order and stops at the first missing key or at
  // kMaxChildren; a child the registry cannot make is skipped and the numbering goes on. Key order
  // is child order.
  if (!node) return 0;
  GClassRegistry& registry = GClassRegistry::Instance();
  char key[32];
  for (long n = 0; n < kMaxChildren; ++n) {
    std::snprintf(key, sizeof key, "control%ld", n);
    CfgNode* object = GetCfgObject(node->FindObject(key), 0);
    if (!object) break;
    if (GBaseControl* child = registry.CreateControlFromCfg(object, this)) AddChild(child);
  }
  return 1;
}

int GBaseGroupControl::LoadChildrenXml(OBaseDataset* node) {
  if (!node) return 0;
  GClassRegistry& registry = GClassRegistry::Instance();
  for (OBaseDataset* e = node->GetFirstChild("Control"); e; e = node->GetNextChild(e, "Control")) {
    if (GBaseControl* child = registry.CreateControlFromXml(e, this)) AddChild(child);
  }
  return 1;
}

int GBaseGroupControl::LoadListeners(CfgNode* node, GStControlListenerFactory* factory) {
  // Stops at the first "listenerN" with an empty class; a listener the factory cannot make is
  // skipped, and one the list refuses is deleted.
  if (!factory || !node) return 0;
  char key[32];
  for (int n = 0; n < kMaxListeners; ++n) {
    std::snprintf(key, sizeof key, "listener%d", n);
    const CString className(node->Get(key, ""));
    if (className.IsEmpty()) break;
    GUserControlListener* listener = factory->CreateListener(className.GetText(), nullptr);
    if (listener && !userListeners_.Add(listener)) delete listener;
  }
  return 1;
}

int GBaseGroupControl::LoadListenersXml(OBaseDataset* node, GStControlListenerFactory* factory) {
  if (!factory || !node) return 0;
  for (OBaseDataset* e = node->GetFirstChild("Listener"); e; e = node->GetNextChild(e, "Listener")) {
    const WString className = e->GetS("Class", "");
    // Unlike the cfg form, an element without a class is skipped and later ones are still read.
    if (className.IsEmpty()) continue;
    GUserControlListener* listener = factory->CreateListener(className.GetChars(), nullptr);
    if (listener && !userListeners_.Add(listener)) delete listener;
  }
  return 1;
}

int GBaseGroupControl::LoadCfg(CfgNode* node, GGlobalBase* globals) {
  // Stored before the node check, so commands can be posted even after a failed load.
  globals_ = globals;
  if (!node) return 0;
  animatorClass_ = node->Get("animator.class", "");
  name_ = node->Get("Name", "");
  cycled_ = node->GetI("Cycled", 0);
  // Children come before listeners; loaded children get this group as the owner passed to the
  // registry.
  LoadChildren(node);
  if (CfgNode* listeners = GetCfgObject(node->FindObject("Listeners"), 0)) {
    LoadListeners(listeners, globals ? globals->GetControlListenerFactory() : nullptr);
  }
  return 1;
}

int GBaseGroupControl::LoadXml(OBaseDataset* node, GGlobalBase* globals) {
  globals_ = globals;
  if (!node) return 0;
  // The XML twin of "animator.class": the "Class" of the "Animator" element.
  if (OBaseDataset* animator = node->GetFirstChild("Animator")) animatorClass_ = animator->GetS("Class", "");
  name_ = node->GetS("Name", "");
  cycled_ = node->GetI("Cycled", 0);
  LoadChildrenXml(node);
  if (OBaseDataset* listeners = node->GetFirstChild("Listeners")) {
    LoadListenersXml(listeners, globals ? globals->GetControlListenerFactory() : nullptr);
  }
  return 1;
}

// ---- events from the children -----------------------------------------------

// The dialog that holds the group, through the chain of owning groups; null
// for a group outside a dialog.
GDialog* GBaseGroupControl::GetOwnerDialog() const {
  GControlListener* owner = ownerListener_;
  for (int depth = 0; owner && depth < 100; ++depth) {
    if (auto* dialog = dynamic_cast<GDialog*>(owner)) return dialog;
    auto* group = dynamic_cast<GBaseGroupControl*>(owner);
    owner = group ? group->GetOwnerListener() : nullptr;
  }
  return nullptr;
}

int GBaseGroupControl::OnControlEvent(GBaseControl* child) {
  if (child && globals_) {
    const WString command = child->GetCommand();
    // The child's command text, when it has one, is posted through the globals before any listener
    // sees the event.
    if (!command.IsEmpty()) globals_->PostCommands(command);
  }
  GDialog* dialog = GetOwnerDialog();
  for (int16_t i = 0; i < GetUserListenerCount(); ++i) {
    GUserControlListener* l = GetUserListener(i);
    // The child fired; its owner listener is this group.
    if (l && l->OnControlEvent(dialog, dialog ? dialog->GetContext() : nullptr, child, 0)) break;
  }
  // The owner is always told, with this group as the child, so an event climbs through each group
  // up to the dialog.
  if (ownerListener_) ownerListener_->OnControlEvent(this);
  return 1;
}

// The same path as OnControlEvent without posting the child's command.
int GBaseGroupControl::OnControlEvent2(GBaseControl* child) {
  GDialog* dialog = GetOwnerDialog();
  for (int16_t i = 0; i < GetUserListenerCount(); ++i) {
    GUserControlListener* l = GetUserListener(i);
    if (l && l->OnControlEvent2(dialog, dialog ? dialog->GetContext() : nullptr, child, 0)) break;
  }
  if (ownerListener_) ownerListener_->OnControlEvent2(this);
  return 1;
}

// ---- lookups for the dialog ---------------------------------------------------

GBaseControl* FindLeafControlAt(GBaseGroupControl* container, int x, int y) {
  // At each level the first child by index that is hit is taken, the reverse of the mouse dispatch
  // order. Example: a group holding a group holding a button under the point returns the button.
  GBaseGroupControl* group = container;
  for (int depth = 0; group && depth < kMaxLeafDepth; ++depth) {
    GBaseControl* hit = nullptr;
    for (uint16_t i = 0; i < group->GetChildCount() && !hit; ++i) {
      GBaseControl* c = group->GetChildAt(static_cast<int16_t>(i));
      if (c && c->HitTest(x, y)) hit = c;
    }
    // A point over no child of some level gives null, as does running past kMaxLeafDepth.
    if (!hit) return nullptr;
    if (!hit->IsContainer()) return hit;
    group = dynamic_cast<GBaseGroupControl*>(hit);
    if (!group) return hit;  // a container of some other make is as deep as we can see
  }
  return nullptr;
}

GBaseControl* GetFocusedLeaf(GBaseGroupControl* group) {
  // Follows the focus chain down to a control that is not a container, or to a container that is
  // not a group.
  GBaseControl* focused = group ? group->GetFocusedChild() : nullptr;
  for (int depth = 0; focused && depth < kMaxLeafDepth; ++depth) {
    if (!focused->IsContainer()) return focused;
    auto* inner = dynamic_cast<GBaseGroupControl*>(focused);
    if (!inner) return focused;
    focused = inner->GetFocusedChild();
  }
  return nullptr;
}

// ---- the group's animator ---------------------------------------------------

GCAnimator* GBaseGroupControlAnimator::Create(CfgNode*, GGlobalBase*, GBaseControl* control) {
  // A control that is not a group leaves group_ null, and each group operation then does nothing.
  auto* animator = new GBaseGroupControlAnimator;
  animator->SetGroup(dynamic_cast<GBaseGroupControl*>(control));
  return animator;
}

GCAnimator* GBaseGroupControlAnimator::CreateXml(OBaseDataset*, GGlobalBase*, GBaseControl* control) {
  return Create(nullptr, nullptr, control);
}

// fn returns true to stop the walk early; children without an animator are passed by.
template <typename Fn>
void GBaseGroupControlAnimator::ForEachChildAnimator(Fn fn) const {
  if (!group_) return;
  for (uint16_t i = 0; i < group_->GetChildCount(); ++i) {
    GBaseControl* child = group_->GetChildAt(static_cast<int16_t>(i));
    GCAnimator* a = child ? child->GetAnimator() : nullptr;
    if (a && fn(a)) return;
  }
}

WString GBaseGroupControlAnimator::GetClassId() const { return WString("GBaseGroupControlAnimator"); }

void GBaseGroupControlAnimator::AddClips(OEngine* engine) {
  ForEachChildAnimator([&](GCAnimator* a) { return a->AddClips(engine), false; });
}

void GBaseGroupControlAnimator::RemoveClips(OEngine* engine) {
  ForEachChildAnimator([&](GCAnimator* a) { return a->RemoveClips(engine), false; });
}

void GBaseGroupControlAnimator::SetAlpha(int alpha) {
  ForEachChildAnimator([&](GCAnimator* a) { return a->SetAlpha(alpha), false; });
}

void GBaseGroupControlAnimator::Refresh() {
  if (!group_) return;
  for (uint16_t i = 0; i < group_->GetChildCount(); ++i) {
    if (GBaseControl* child = group_->GetChildAt(static_cast<int16_t>(i))) child->Update();
  }
}

GBaseControl* GBaseGroupControlAnimator::GetOwner() const {
  GBaseControl* owner = nullptr;
  // Takes the first child animator that reports an owner.
  ForEachChildAnimator([&](GCAnimator* a) { return (owner = a->GetOwner()) != nullptr; });
  return owner;
}

// 1 unless some child animator has no frames left; an empty group answers 1.
int GBaseGroupControlAnimator::GetFramesLeft() {
  int left = 1;
  ForEachChildAnimator([&](GCAnimator* a) {
    if (a->GetFramesLeft() == 0) left = 0;
    return left == 0;
  });
  return left;
}

int GBaseGroupControlAnimator::IsInRect(int x, int y) const {
  int in = 0;
  ForEachChildAnimator([&](GCAnimator* a) { return (in = a->IsInRect(x, y)) != 0; });
  return in ? 1 : 0;
}

void GBaseGroupControlAnimator::SetPos(int x, int y) {
  // Each child keeps its offset from the group's position before the move. Example: group at
  // (10,20), child at (15,30), SetPos(100,100) puts the child at (105,110).
  const GAnimatorPos own = pos_;
  ForEachChildAnimator([&](GCAnimator* a) {
    const GAnimatorPos p = a->GetPos();
    a->SetPos(x + (p.x - own.x), y + (p.y - own.y));
    return false;
  });
  GCAnimator::SetPos(x, y);
}

int GBaseGroupControlAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  return 1;
}

// The group position is the smallest child x and y, starting from 0, so it is never above 0.
// Example: children at (5,8) and (-4,12) give (-4,0).
void GBaseGroupControlAnimator::SetGroup(GBaseGroupControl* group) {
  group_ = group;
  int16_t x = 0;
  int16_t y = 0;
  ForEachChildAnimator([&](GCAnimator* a) {
    const GAnimatorPos p = a->GetPos();
    x = std::min(x, p.x);
    y = std::min(y, p.y);
    return false;
  });
  pos_.x = x;
  pos_.y = y;
}

// ---- registration -------------------------------------------------------------

void RegisterFrameworkClasses() { RegisterFrameworkClasses(GClassRegistry::Instance()); }

// The cfg and XML readers both map the "CONTAINER" type to the group with the group animator
// class, and that animator class name to its factory.
void RegisterFrameworkClasses(GClassRegistry& registry) {
  registry.RegisterControl("CONTAINER", "GBaseGroupControlAnimator", GBaseGroupControl::CreateFromCfg);
  registry.RegisterAnimator("GBaseGroupControlAnimator", GBaseGroupControlAnimator::Create);
  registry.RegisterControlXml("CONTAINER", "GBaseGroupControlAnimator", GBaseGroupControl::CreateFromXml);
  registry.RegisterAnimatorXml("GBaseGroupControlAnimator", GBaseGroupControlAnimator::CreateXml);
}
