/*
 * Runs a list built from text-column children and keeps those columns in step. After the children
 * load, FindColumns collects the columns. Button events, clicks and keys then move one column, and
 * FollowColumn copies its selected item and top row to the rest. "TypeScroll" decides whether the
 * up and down buttons move the selection (0) or scroll.
 */
#include "controls/GListBox.h"

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "app/OBaseDataset.h"
#include "app/OLogFile.h"
#include "controls/GTextColumn.h"
#include "gui/GGlobalBase.h"

namespace {

// A child counts as a column only when both its class id and the cast match.
bool IsColumnId(const WString& id) { return id == "GStTtfTextColumn" || id == "GStBmpTextColumn"; }

}  // namespace

GBaseControl* GListBox::CreateFromCfg(CfgNode* object, GGlobalBase* globals) {
  auto* list = new GListBox;
  if (object) {
    list->LoadCfg(object, globals);
    list->SetScrollType(static_cast<int16_t>(object->GetI("TypeScroll", 0)));
  }
  return list;
}

GBaseControl* GListBox::CreateFromXml(OBaseDataset* node, GGlobalBase* globals) {
  auto* list = new GListBox;
  if (node) {
    list->LoadXml(node, globals);
    list->SetScrollType(static_cast<int16_t>(node->GetI("TypeScroll", 0)));
  }
  return list;
}

WString GListBox::GetClassId() const { return WString("GListBox"); }

GBaseTextColumn* GListBox::GetColumn(uint16_t index) const {
  // Returns null for an index past the last column.
  return index < columns_.size() ? columns_[index] : nullptr;
}

void GListBox::ClearColumns() {
  for (GBaseTextColumn* c : columns_) c->ClearItems();
}

void GListBox::RefreshColumns() {
  for (GBaseTextColumn* c : columns_) c->Refresh();
}

int GListBox::LoadChildren(CfgNode* node) {
  const int result = GBaseGroupControl::LoadChildren(node);
  // The column list is rebuilt after every load, so it matches the children just read. Finding no
  // column is logged as an error.
  FindColumns();
  return result;
}

int GListBox::LoadChildrenXml(OBaseDataset* node) {
  const int result = GBaseGroupControl::LoadChildrenXml(node);
  FindColumns();
  return result;
}

void GListBox::FindColumns() {
  columns_.clear();
  for (uint16_t i = 0; i < GetChildCount(); ++i) {
    GBaseControl* child = GetChildAt(static_cast<int16_t>(i));
    if (child && IsColumnId(child->GetClassId())) {
      if (auto* column = dynamic_cast<GBaseTextColumn*>(child)) columns_.push_back(column);
    }
  }
  if (columns_.empty() && globals_ && globals_->GetLog()) globals_->GetLog()->Error("Cannot find main subcontrol in listbox!");
}

int GListBox::OnControlEvent(GBaseControl* child) {
  if (child && child->GetClassId() == "GButton") {
    const WString name = child->GetName();
    int16_t delta = 0;
    if (name == "btnUp") delta = -1;
    if (name == "btnDown") delta = 1;
    // Only "btnUp" (-1) and "btnDown" (+1) move the columns. Every event, whether it moved them or
    // not, still goes to the base handler.
    if (delta) {
      for (GBaseTextColumn* c : columns_) {
        if (scrollType_ == 0) {
          c->MoveSelection(delta);
        } else {
          c->ScrollBy(delta);
        }
      }
    }
  }
  return GBaseGroupControl::OnControlEvent(child);
}

// When except is null, the source column is refreshed as well; otherwise it is skipped.
void GListBox::FollowColumn(GBaseTextColumn* from, GBaseTextColumn* except) {
  const int16_t item = from->GetItemIndex();
  const int16_t top = from->GetTopIndex();
  for (GBaseTextColumn* c : columns_) {
    if (c == except) continue;
    c->SetItemIndex(item);
    c->SetTopIndex(top);
    c->Refresh();
  }
}

int GListBox::OnLButtonDown(int x, int y) {
  // The base handler runs first, so the clicked column already has its new selection when the
  // others copy it.
  const int result = GBaseGroupControl::OnLButtonDown(x, y);
  for (GBaseTextColumn* c : columns_) {
    if (c->GetAnimator() && c->GetAnimator()->IsInRect(x, y)) FollowColumn(c, nullptr);
  }
  return result;
}

int GListBox::OnKeyDown(int key) {
  const int id = TranslateKeyCode(static_cast<uint32_t>(key));
  GBaseControl* focused = GetFocusedChild();
  // A disabled or hidden focused child gets no key. When a column handles the key, the other
  // columns follow it.
  if (focused && !focused->IsDisabled() && !focused->IsHidden() && focused->OnKeyDown(key)) {
    if (IsColumnId(focused->GetClassId())) {
      if (auto* column = dynamic_cast<GBaseTextColumn*>(focused)) FollowColumn(column, column);
    }
    return 1;
  }
  // Otherwise translated code 9 presses the focused child and code 29 is reported unhandled. Every
  // other key is reported as handled.
  if (id == 9) {
    if (focused) focused->Press();
    return 1;
  }
  if (id == 29) return 0;
  return 1;
}

int GListBox::Save(OBaseDataset* node) {
  // Nothing more is written when the base save fails.
  if (!GBaseGroupControl::Save(node)) return 0;
  node->SetI("TypeScroll", scrollType_);
  return 1;
}
