#pragma once
// The deepest controls of a container that the dialog's focus and active
// rules look at. Plain controls are their own leaves.
#include "gui/GBaseControl.h"

#if __has_include("gui/GBaseGroupControl.h")
#include "gui/GBaseGroupControl.h"
#define LD_HAS_GROUP_CONTROLS 1
#endif

// The deepest child of a container under x, y (possibly null); the control itself otherwise.
inline GBaseControl* LeafControlAt(GBaseControl* control, int x, int y) {
#ifdef LD_HAS_GROUP_CONTROLS
  if (control && control->IsContainer()) return FindLeafControlAt(static_cast<GBaseGroupControl*>(control), x, y);
#else
  (void)x;
  (void)y;
#endif
  return control;
}

// The deepest focused child of a container (possibly null); the control itself otherwise.
inline GBaseControl* FocusedLeafOf(GBaseControl* control) {
#ifdef LD_HAS_GROUP_CONTROLS
  if (control && control->IsContainer()) return GetFocusedLeaf(static_cast<GBaseGroupControl*>(control));
#endif
  return control;
}
