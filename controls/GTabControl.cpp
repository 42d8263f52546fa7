/*
 * Builds a tab control from a cfg or data-set node and keeps its tab row, selected tab and shown
 * page in step. Both creators load the group's keys and children first, then FinishLoading applies
 * "TabIndex" and picks the tab row. SetNormal shows the row and the page at child index tabIndex_
 * + 1, and OnControlEvent copies the row's checked item into tabIndex_ before showing again.
 */
#include "controls/GTabControl.h"

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/GRadioGroup.h"

GBaseControl* GTabControl::CreateFromCfg(CfgNode* object, GGlobalBase* globals) {
  auto* tabs = new GTabControl;
  if (object) {
    tabs->LoadCfg(object, globals);
    tabs->FinishLoading(object->GetI("TabIndex", 0));
  }
  return tabs;
}

GBaseControl* GTabControl::CreateFromXml(OBaseDataset* node, GGlobalBase* globals) {
  auto* tabs = new GTabControl;
  if (node) {
    tabs->LoadXml(node, globals);
    tabs->FinishLoading(node->GetI("TabIndex", 0));
  }
  return tabs;
}

// Runs after the children exist, since SetTabIndex drops an index outside the child count. The
// scan stops at the first "GRadioGroup" child. With none, tabRow_ stays null and OnControlEvent
// never changes the tab.
void GTabControl::FinishLoading(int tabIndex) {
  SetTabIndex(tabIndex);
  for (uint16_t i = 0; i < GetChildCount(); ++i) {
    GBaseControl* child = GetChildAt(static_cast<int16_t>(i));
    if (child && child->GetClassId() == "GRadioGroup") {
      SetTabRow(i);
      break;
    }
  }
}

WString GTabControl::GetClassId() const { return WString("GTabControl"); }

void GTabControl::SetTabIndex(int index) {
  if (index >= 0 && index < GetChildCount()) tabIndex_ = static_cast<int16_t>(index);
}

void GTabControl::SetTabRow(int position) {
  tabRowPosition_ = static_cast<int16_t>(position);
  tabRow_ = dynamic_cast<GRadioGroup*>(GetChildAt(static_cast<int16_t>(position)));
}

void GTabControl::SetNormal() {
  if (active_) GBaseControl::SetActive(0);
  if (!enabled_) GBaseControl::SetEnabled(1);
  // The page is found by index alone: tabIndex_ 2 shows child 3. If that page is past the last
  // child, the children are left as they were.
  const int page = tabIndex_ + 1;
  if (page < 0 || page >= GetChildCount()) return;
  for (uint16_t i = 0; i < GetChildCount(); ++i) {
    GBaseControl* child = GetChildAt(static_cast<int16_t>(i));
    if (!child) continue;
    if (child == tabRow_ || i == page) {
      child->SetNormal();
    } else {
      child->Hide();
    }
  }
}

int GTabControl::OnControlEvent(GBaseControl* child) {
  if (tabRow_ && tabRow_->GetItemIndex() != tabIndex_) {
    tabIndex_ = tabRow_->GetItemIndex();
    SetNormal();
  }
  return GBaseGroupControl::OnControlEvent(child);
}

void GTabControl::SetFocusIndex(int index) {
  GBaseControl* next = nullptr;
  if (index >= 0) {
    if (index >= GetChildCount()) return;
    next = GetChildAt(static_cast<int16_t>(index));
    // A target that is hidden, disabled or takes no input leaves focus where it was. A negative
    // index clears focus and activates nothing.
    if (!next || next->IsHidden() || next->IsDisabled() || !next->AcceptsInput()) return;
  }
  GBaseControl* previous = GetFocusedChild();
  if (previous && index != focusIndex_ && !previous->IsHidden() && !previous->IsDisabled()) {
    auto* page = dynamic_cast<GBaseGroupControl*>(previous);
    if (next && next == tabRow_ && page && previous->GetClassId() == "GBaseGroupControl") {
      // Going up to the tabs: the page keeps its look, only its own focus lets go.
      GBaseControl* inner = page->GetFocusedChild();
      if (inner && inner->IsActive()) inner->SetNormal();
    } else {
      previous->SetNormal();
    }
  }
  focusIndex_ = index < 0 ? -1 : index;
  if (next) next->Activate();
}

int GTabControl::Save(OBaseDataset* node) {
  if (!GBaseGroupControl::Save(node)) return 0;
  node->SetI("TabIndex", tabIndex_);
  return 1;
}
