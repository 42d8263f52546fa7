#pragma once
// The deepest controls of a container that the dialog's focus and active
// rules look at. Plain controls are their own leaves.
#include "gui/GBaseControl.h"

#include "gui/GBaseGroupControl.h"

// The deepest child of a container under x, y (possibly null); the control itself otherwise.
inline GBaseControl* LeafControlAt(GBaseControl* control, int x, int y) {
  if (control && control->IsContainer()) return FindLeafControlAt(static_cast<GBaseGroupControl*>(control), x, y);
  return control;
}

// The deepest focused child of a container (possibly null); the control itself otherwise.
inline GBaseControl* FocusedLeafOf(GBaseControl* control) {
  if (control && control->IsContainer()) return GetFocusedLeaf(static_cast<GBaseGroupControl*>(control));
  return control;
}
