/*
 * Implements the framework's commands. Each Init stores its targets and returns 1 or 0; each
 * Execute returns 0 when its target is gone. Dialog commands look up their dialog when they run,
 * not when they are made: by name, or else the current top. Showing or starting a disappear takes
 * the invoker's lock once the dialog is in its appear or disappear state, and the unlock and
 * cancel commands clear it. Closing mostly only marks dialogs, and the manager's frame deletes
 * them.
 */
#include "gui/GStandardCommands.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/Alert.h"
#include "gui/GCommandInvoker.h"
#include "gui/GDialog.h"
#include "gui/GGlobalBase.h"
#include "gui/GWndManager.h"

namespace {

// The lock that holds back ordinary commands while a dialog animates.
constexpr int kLockThreshold = 1024;

// Copies text into a field of kDialogTextMax characters; false when it does not fit.
bool CopyField(char* field, const char* text) {
  // Example: 49 characters copy 50 bytes with the terminator and fit the 50-byte fields; 50
  // characters are refused and the field is not touched.
  const size_t length = std::strlen(text);
  if (length > static_cast<size_t>(kDialogTextMax)) return false;
  std::memcpy(field, text, length + 1);
  return true;
}

void LockInvoker(GGlobalBase* globals) {
  if (globals && globals->GetCommandInvoker()) globals->GetCommandInvoker()->SetPriorityThreshold(kLockThreshold);
}

}  // namespace

// ---- Commands aimed at one dialog ----

int GBaseDialogCommand::Init(GWndManager* manager, const char* dialogName) {
  manager_ = manager;
  if (!manager) return 0;
  // Emptied first, so a null name selects the top dialog, and a refused name fails Init with the
  // field still empty.
  dialogName_[0] = 0;
  if (dialogName && !CopyField(dialogName_, dialogName)) return 0;
  return 1;
}

GDialog* GBaseDialogCommand::GetTargetDialog() const {
  if (!manager_) return nullptr;
  return dialogName_[0] ? manager_->FindDialog(dialogName_) : manager_->GetTop();
}

int GCloseDialogCommand::Execute() {
  if (!manager_) return 0;
  // A named dialog is only marked; the frame's removal pass takes it off the stack.
  if (dialogName_[0]) {
    GDialog* d = manager_->FindDialog(dialogName_);
    if (!d) return 0;
    d->SetCanDeleteState();
    return 1;
  }
  GDialog* top = manager_->GetTop();
  if (!top) return 0;
  // PopTop refuses the last dialog, but the top stays marked for the frame's removal pass.
  if (!top->CanDelete()) top->SetCanDeleteState();
  manager_->PopTop();
  return 1;
}

int GCloseTop::Execute() {
  GDialog* top = manager_ ? manager_->GetTop() : nullptr;
  if (!top) return 0;
  top->SetCanDeleteState();
  return 1;
}

int GRepaintTopDialogCommand::Execute() {
  GDialog* top = manager_ ? manager_->GetTop() : nullptr;
  if (!top) return 0;
  top->Repaint(0);
  return 1;
}

int GDisappearDialogCommand::InitWithGlobals(GGlobalBase* globals, const char* dialogName) {
  if (!globals) return 0;
  const int result = GBaseDialogCommand::Init(globals->GetWndManager(), dialogName);
  globals_ = globals;
  // Remembered only when no name was given and Init succeeded.
  madeOver_ = result && !dialogName_[0] ? manager_->GetTop() : nullptr;
  return result;
}

int GDisappearDialogCommand::Execute() {
  if (madeOver_) {
    bool present = false;
    // If the remembered dialog has left the stack, the command does nothing rather than act on
    // whatever is top now.
    for (uint16_t i = 0; i < manager_->GetCount() && !present; ++i)
      present = manager_->GetDialogAt(static_cast<int16_t>(i)) == madeOver_;
    if (!present) return 0;
  }
  GDialog* d = GetTargetDialog();
  if (!d) return 0;
  // A dialog already marked or already disappearing is left alone, so a second command takes no
  // lock.
  if (d->CanDelete() || d->IsDisappearing()) return 0;
  d->SetDisappearState();
  // The lock is taken only when the dialog really entered its disappear state.
  if (d->GetStateKind() == GDialog::kDisappear) LockInvoker(globals_);
  return 1;
}

// ---- Showing a dialog ----

int GShowDialogCommand::Init(GGlobalBase* globals, const char* name) {
  globals_ = globals;
  if (!globals) return 0;
  path_[0] = 0;
  if (!name || !*name) return 0;
  // A name starting with '.' is kept as given, without the base folder.
  if (name[0] == '.') return CopyField(path_, name) ? 1 : 0;
  const char* base = globals->GetBaseFolder();
  // Without a base folder the name stays relative, never "/name".
  if (!base || !*base) return CopyField(path_, name) ? 1 : 0;
  char path[512];
  // Example: base "ui" and name "menu.txt" give "ui/menu.txt". A result of 512 bytes or more
  // fails, and so does one over 49 characters.
  const int n = std::snprintf(path, sizeof path, "%s/%s", base, name);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return 0;
  return CopyField(path_, path) ? 1 : 0;
}

GDialog* GShowDialogCommand::Show() {
  if (!path_[0] || !globals_) return nullptr;
  GDialog* dialog = new (std::nothrow) GDialog;
  if (!dialog) return nullptr;
  // On a failed Create the dialog is deleted and the globals are told which path failed.
  if (!dialog->Create(globals_, WString(path_))) {
    delete dialog;
    globals_->OnScreenFileFailed(WString(path_));
    return nullptr;
  }
  GWndManager* manager = globals_->GetWndManager();
  if (!manager) {
    delete dialog;
    return nullptr;
  }
  // From here the manager holds the dialog and deletes it when it leaves the stack.
  manager->PushDialog(dialog);
  if (dialog->GetStateKind() == GDialog::kAppear) LockInvoker(globals_);
  return dialog;
}

int GShowDialogCommand::Execute() { return Show() ? 1 : 0; }

int GShowDialogCommand::ExecuteAndHandOver() {
  GDialog* dialog = Show();
  if (!dialog) return 0;
  OnDialogShown(dialog, dialog->GetContext());
  return 1;
}

// ---- The command lock ----

int GWaitForEndDialogStateCommand::Init(GCommandInvoker* invoker, int threshold) {
  invoker_ = invoker;
  threshold_ = threshold;
  return invoker ? 1 : 0;
}

int GWaitForEndDialogStateCommand::Execute() {
  if (!invoker_) return 0;
  invoker_->SetPriorityThreshold(threshold_);
  return 1;
}

int GCancelWaitForEDSCommand::Init(GCommandInvoker* invoker) {
  invoker_ = invoker;
  return invoker ? 1 : 0;
}

int GCancelWaitForEDSCommand::Execute() {
  if (!invoker_) return 0;
  invoker_->ClearPriorityThreshold();
  return 1;
}

int GUnLockCommand::Execute() {
  // Succeeds even without globals or invoker.
  if (globals_ && globals_->GetCommandInvoker()) globals_->GetCommandInvoker()->ClearPriorityThreshold();
  return 1;
}

// ---- Window and skin ----

int GCloseCommand::Init(GWndManager* manager) {
  manager_ = manager;
  return manager ? 1 : 0;
}

int GCloseCommand::Execute() {
  if (!manager_) return 0;
  manager_->Close();
  return 1;
}

int GChangeSkinCommand::Init(GWndManager* manager) {
  manager_ = manager;
  return manager ? 1 : 0;
}

int GChangeSkinCommand::Execute() {
  if (!manager_) return 0;
  // Releases and reinitialises every dialog on the stack from the manager's globals.
  manager_->RebuildAll();
  return 1;
}

int GEmptyCommand::Execute() {
  ShowAlert("PREVED! GEmptyCommand executed!");
  return 1;
}
