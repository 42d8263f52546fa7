/*
 * Creates radio buttons and radio groups from cfg or data-set nodes, saves them, and keeps one
 * checked child per group. A group loads its children first and only then applies "ItemIndex",
 * because SetItemIndex ignores any index past the current children. When a child radio button
 * reports an event, the group records that child's position and unchecks every other checked radio
 * button. The event is then passed on to the base group.
 */
#include "controls/GRadioGroup.h"

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"

namespace {

// A null control does not count as a radio button, so null children are skipped in OnControlEvent.
bool IsRadioButton(GBaseControl* c) { return c && c->GetClassId() == "GRadioButton"; }

}  // namespace

// ---- GRadioButton ----

GBaseControl* GRadioButton::CreateFromCfg(CfgNode* object, GGlobalBase*) {
  auto* button = new GRadioButton;
  // A null node still gives a button; it just has no keys read.
  if (object) button->ReadKeys(GCfgControlKeys(object));
  return button;
}

GBaseControl* GRadioButton::CreateFromXml(OBaseDataset* node, GGlobalBase*) {
  auto* button = new GRadioButton;
  if (node) button->ReadKeys(GXmlControlKeys(node));
  return button;
}

WString GRadioButton::GetClassId() const { return WString("GRadioButton"); }

void GRadioButton::ReleaseCheckedPress() { SetState(kCheckBoxChecked); }

int GRadioButton::Save(OBaseDataset* node) {
  if (!node || !GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("Group", group_);
  node->SetS("OnClick", command_);
  return 1;
}

// ---- GRadioGroup ----

GBaseControl* GRadioGroup::CreateFromCfg(CfgNode* object, GGlobalBase* globals) {
  auto* group = new GRadioGroup;
  if (object) {
    group->LoadCfg(object, globals);
    // With no key the index is 0, which checks the first child when there is one.
    group->SetItemIndex(static_cast<int16_t>(object->GetI("ItemIndex", 0)));
  }
  return group;
}

GBaseControl* GRadioGroup::CreateFromXml(OBaseDataset* node, GGlobalBase* globals) {
  auto* group = new GRadioGroup;
  if (node) {
    group->LoadXml(node, globals);
    group->SetItemIndex(static_cast<int16_t>(node->GetI("ItemIndex", 0)));
  }
  return group;
}

WString GRadioGroup::GetClassId() const { return WString("GRadioGroup"); }

void GRadioGroup::SetItemIndex(int16_t index) {
  // An index outside the children changes neither the checks nor itemIndex_; with three children,
  // -1 or 3 does nothing.
  if (index < 0 || index >= GetChildCount()) return;
  for (uint16_t i = 0; i < GetChildCount(); ++i) {
    GBaseControl* child = GetChildAt(static_cast<int16_t>(i));
    if (!child) continue;
    // Children already in the wanted state are left alone, so only real changes are made.
    if (i == static_cast<uint16_t>(index)) {
      if (!child->IsChecked()) child->SetChecked(1);
    } else if (child->IsChecked()) {
      child->SetChecked(0);
    }
  }
  itemIndex_ = index;
}

int GRadioGroup::OnControlEvent(GBaseControl* child) {
  // Other children pass straight to the base. The firing child's own check is not touched here;
  // only other radio buttons are cleared.
  if (IsRadioButton(child)) {
    for (uint16_t i = 0; i < GetChildCount(); ++i) {
      GBaseControl* other = GetChildAt(static_cast<int16_t>(i));
      if (other == child) {
        itemIndex_ = static_cast<int16_t>(i);
      } else if (IsRadioButton(other) && other->IsChecked()) {
        other->SetChecked(0);
      }
    }
  }
  return GBaseGroupControl::OnControlEvent(child);
}

int GRadioGroup::Save(OBaseDataset* node) {
  if (!GBaseGroupControl::Save(node)) return 0;
  node->SetI("ItemIndex", itemIndex_);
  return 1;
}
