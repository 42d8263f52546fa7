#pragma once
// Turns the state class names of the game's screen files into states. The
// framework's standard states come first; then the game's own.
#include "gui/GDialogStates.h"

class GDialogStateFactory : public GStDialogStateFactory {
 public:
  // A new state with its name and owner set, or null (no message) for a name
  // that neither factory knows or whose class the game does not have yet.
  GDialogState* CreateState(const char* className, GDialog* dialog, GDialogContext* context) override;

  // The game's own state class names, in the order they are looked up.
  static const char* const kStateNames[];
  static const int kStateNameCount;
};

// A normal state that keeps two interface particle effects running for the
// life of the screen.
class G_PRT_WndNormalState : public GDialogNormalState {
 public:
  int OnBeginState() override;
  int OnEndState(int) override { return 1; }
  CString GetStateName() const override { return "G_PRT_WndNormalState"; }
};
