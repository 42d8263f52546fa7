#pragma once
// The framework's own commands: open, close and repaint dialogs, take and
// release the command lock, close the window, switch the skin.
#include <cstdint>

#include "gui/GCommand.h"

class GCommandInvoker;
class GDialog;
class GDialogContext;
class GGlobalBase;
class GWndManager;

// Longest dialog name or path the commands keep (the rest is refused).
constexpr int kDialogTextMax = 49;

// Base of the commands aimed at one dialog of the window manager: the one
// named, or the top one when no name was given.
class GBaseDialogCommand : public GInterfaceCommand {
 public:
  virtual int Init(GWndManager* manager, const char* dialogName);
  virtual GDialog* GetTargetDialog() const;
  GWndManager* GetManager() const { return manager_; }
  const char* GetDialogName() const { return dialogName_; }

 protected:
  GWndManager* manager_ = nullptr;
  char dialogName_[kDialogTextMax + 1] = {};
};

class GCloseDialogCommand : public GBaseDialogCommand {
 public:
  int Execute() override;
};

class GCloseTop : public GBaseDialogCommand {
 public:
  int Execute() override;
};

class GRepaintTopDialogCommand : public GBaseDialogCommand {
 public:
  int Execute() override;
  int GetPriority() const override { return 1024; }
};

// Starts a dialog's disappearing and takes the command lock while it runs.
class GDisappearDialogCommand : public GBaseDialogCommand {
 public:
  virtual int InitWithGlobals(GGlobalBase* globals, const char* dialogName);
  int Execute() override;

 protected:
  GGlobalBase* globals_ = nullptr;
  // Without a name: the top dialog when the command was made. A command that
  // waited for the lock while that dialog went away (a button and Escape on
  // one screen) must not take the dialog below with it.
  GDialog* madeOver_ = nullptr;
};

// Builds a dialog from its file and pushes it onto the window manager.
class GShowDialogCommand : public GInterfaceCommand {
 public:
  virtual int Init(GGlobalBase* globals, const char* name);
  int Execute() override;
  const char* GetPath() const { return path_; }

 protected:
  // The second show form for derived commands: shows the dialog as Execute
  // does, then hands the pushed dialog and its context to OnDialogShown.
  int ExecuteAndHandOver();
  virtual void OnDialogShown(GDialog* /*dialog*/, GDialogContext* /*context*/) {}

  GGlobalBase* globals_ = nullptr;
  char path_[kDialogTextMax + 1] = {};

 private:
  GDialog* Show();
};

class GWaitForEndDialogStateCommand : public GInterfaceCommand {
 public:
  virtual int Init(GCommandInvoker* invoker, int threshold);
  int Execute() override;
  int GetThreshold() const { return threshold_; }

 private:
  GCommandInvoker* invoker_ = nullptr;
  int32_t threshold_ = 1024;
};

class GCancelWaitForEDSCommand : public GInterfaceCommand {
 public:
  virtual int Init(GCommandInvoker* invoker);
  int Execute() override;
  int GetPriority() const override { return 1024; }

 private:
  GCommandInvoker* invoker_ = nullptr;
};

class GCloseCommand : public GInterfaceCommand {
 public:
  virtual int Init(GWndManager* manager);
  int Execute() override;
  int GetPriority() const override { return 1024; }

 private:
  GWndManager* manager_ = nullptr;
};

class GChangeSkinCommand : public GInterfaceCommand {
 public:
  virtual int Init(GWndManager* manager);
  int Execute() override;

 private:
  GWndManager* manager_ = nullptr;
};

// Releases the command lock; accepts null globals and then does nothing.
class GUnLockCommand : public GInterfaceCommand {
 public:
  virtual int Init(GGlobalBase* globals) {
    globals_ = globals;
    return 1;
  }
  int Execute() override;
  int GetPriority() const override { return 1024; }

 private:
  GGlobalBase* globals_ = nullptr;
};

class GEmptyCommand : public GInterfaceCommand {
 public:
  int Execute() override;
};
