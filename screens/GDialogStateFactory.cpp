/*
 * Builds dialog states by class name. The framework's standard factory is tried first; otherwise
 * the name is looked up in kStateNames, where the logo dialog and G_PRT_WndNormalState are built
 * here and every other listed name goes to CreateGameScreenState with the dialog's globals. Each
 * state found gets its name and owner before it is returned, and names outside the table give
 * null. G_PRT_WndNormalState starts two interface particle effects when its screen begins.
 */
#include "screens/GDialogStateFactory.h"

#include <cstring>
#include <new>

#include "gui/GDialog.h"
#include "particles/GParticleDepot.h"
#include "screens/GGlobal.h"
#include "screens/GLogoDialog.h"
#include "screens/GScreenHookups.h"

const char* const GDialogStateFactory::kStateNames[] = {
    "GLogoDialog",
    "GAppearStateMovingDown",
    "GDisappearStateMovingDown",
    "GAppearStateAlpha",
    "GDisappearStateAlpha",
    "GNewUserWndNormalState",
    "GMapWndNormalState",
    "GMainMenuWndNormalState",
    "GSelectPlayerWndNormalState",
    "GOptionsWndAppearState",
    "GSelectGameWndNormalState",
    "GStatWndNormalState",
    "G_PRT_WndNormalState",
    "GTopWndAppearState",
    "GTopWndNormalState",
    "GMicroHelpWnd",
    "GOutroWnd",
    "GStoryWnd",
    "GPreStoryWnd",
    "GGameOverWnd",
    "GStatWaitAnimationAppearState",
    "GStWtAnimAppearStateHintRND",
    "GWaitAnimationAppearState",
    "GWaitAnimationDisappearState",
    "GWaitAnimationWaitState",
    "GHowToPlayWnd",
    "GConfirmNewGameWndNormalState",
    "GLocalMenuWndAppearState",
    "GLocalMenuWndNormalState",
    "GSelectGameWndAppearState",
};
// The count follows the table, so a new name is looked up with no other change.
const int GDialogStateFactory::kStateNameCount = sizeof kStateNames / sizeof kStateNames[0];

namespace {

// The two states made here; every other name of the table is made by the
// screens' own factory (CreateGameScreenState).
GDialogState* MakeGameState(int index) {
  // The cases are table positions: moving GLogoDialog or G_PRT_WndNormalState in kStateNames makes
  // a different name build these classes.
  switch (index) {
    case 0:
      return new (std::nothrow) GLogoDialog;
    case 12:
      return new (std::nothrow) G_PRT_WndNormalState;
    default:
      return nullptr;
  }
}

}  // namespace

GDialogState* GDialogStateFactory::CreateState(const char* className, GDialog* dialog, GDialogContext* context) {
  if (GDialogState* s = GStDialogStateFactory::CreateState(className, dialog, context)) return s;
  // A null name has already passed through the standard factory and ends here with null.
  if (!className) return nullptr;
  for (int i = 0; i < kStateNameCount; ++i) {
    if (std::strcmp(className, kStateNames[i]) != 0) continue;
    GDialogState* state = MakeGameState(i);
    // Without a dialog the screens' builder is given null globals.
    if (!state) state = CreateGameScreenState(className, dialog ? dialog->GetGlobals() : nullptr);
    // A listed name whose class neither builder makes gives null with no message.
    if (!state) return nullptr;
    // The name stored is the caller's className, which here always equals the table entry.
    state->SetStateName(className);
    state->SetOwner(dialog, context);
    return state;
  }
  return nullptr;
}

int G_PRT_WndNormalState::OnBeginState() {
  // The base state's begin runs first, whatever the effects below do.
  GDialogNormalState::OnBeginState();
  GDialog* dialog = GetOwner();
  auto* g = dialog ? dynamic_cast<GGlobal*>(dialog->GetGlobals()) : nullptr;
  if (!g) return 0;
  // Each effect is asked for separately; one that the depot cannot create is skipped without
  // affecting the other.
  for (int effect : {39, 41}) {
    if (GParticlesPerformer* p = g->GetInterfaceParticles()->CreatePerformer(effect)) {
      p->SetPos(0, 0);
      // The run length is the same 2000000000 that the animators name kForever.
      p->Start(1, 2000000000);
    }
  }
  // Returns 0 whether or not any effect started.
  return 0;
}
