#pragma once
// Small pieces the controls' dataset loaders share.
#include "app/OBaseDataset.h"
#include "gui/GBaseControl.h"

// Takes the look's class from the node's "Animator" child's "Class", when
// there is such a child.
inline void ReadXmlAnimatorClass(GBaseControl* control, OBaseDataset* node) {
  if (OBaseDataset* animator = node->GetFirstChild("Animator")) {
    control->SetAnimatorClassA(animator->GetS("Class", "").GetChars());
  }
}
