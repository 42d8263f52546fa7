/*
 * Ends a state: clears the command invoker's priority threshold when the owner's globals have one,
 * then asks the owner to move on.
 */
#include "gui/GDialogState.h"

#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"

int GDialogState::FinishState() {
  if (!owner_) return 1;
  if (GGlobalBase* globals = owner_->GetGlobals()) {
    if (GCommandInvoker* invoker = globals->GetCommandInvoker()) invoker->ClearPriorityThreshold();
  }
  owner_->OnStateFinished();
  return 1;
}
