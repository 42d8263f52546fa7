/*
 * Maps a command name to one of the framework's commands, builds it and runs its Init with the
 * window manager, the invoker or the globals, plus at most the first parameter. Every result
 * passes through Settle. Settle deletes a command that refused its arguments and puts the reason
 * in the error text. The text is cleared at the start of each request and again on success, so it
 * only ever describes the last request.
 */
#include "gui/GStandartCommandFactory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "app/StrUtils.h"
#include "gui/GGlobalBase.h"
#include "gui/GStandardCommands.h"

// Parameters are split at commas; no command here uses more than the first.
GStandartCommandFactory::GStandartCommandFactory() { params_.SetSeparator(','); }

void GStandartCommandFactory::SetError(const char* text) {
  if (!text) {
    ClearError();
    return;
  }
  // Longer texts are cut to 299 characters plus the terminator.
  std::strncpy(errorText_, text, kErrorTextSize - 1);
  errorText_[kErrorTextSize - 1] = 0;
}

void GStandartCommandFactory::SetCommandName(GCommand* command, const char* name) {
  if (!command || !name) return;
  // Every command of ours is an interface command with a text field.
  if (auto* c = dynamic_cast<GInterfaceCommand*>(command)) c->SetCommandText(name);
}

GCommand* GStandartCommandFactory::RejectCommand(GCommand* command) {
  SetError("Invalid parameter");
  delete command;
  return nullptr;
}

GCommand* GStandartCommandFactory::CreateCommand(const char* name, const char* params) {
  ClearError();
  params_.Split(params);
  // p0: the first parameter when there is a parameter text, else none.
  const char* p0 = (params && *params) ? params_.GetToken(0, params) : nullptr;
  GGlobalBase* g = globals_;
  GWndManager* manager = g ? g->GetWndManager() : nullptr;
  GCommandInvoker* invoker = g ? g->GetCommandInvoker() : nullptr;

  // Kind must list the kinds in kNames' order, since a name's index in kNames is taken as its
  // Kind.
  enum Kind { kClose, kEmpty, kCloseDialog, kCloseTop, kShow, kDisappear, kWait, kCancel, kRepaint, kUnLock, kSkin };
  static const char* const kNames[] = {"cmClose",        "cmEmpty",        "cmCloseDialog", "cmCloseTop",
                                       "cmShowDialog",   "cmDisappearDialog", "cmWaitEndState", "cmCancelWait",
                                       "cmRepaintTopDialog", "cmUnLock",   "cmChangeSkin"};
  int kind = -1;
  // A null name matches nothing and ends as "Class not declared".
  for (int i = 0; name && i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i) {
    if (std::strcmp(name, kNames[i]) == 0) {
      kind = i;
      break;
    }
  }
  if (kind < 0) {
    SetError("Class not declared");
    return nullptr;
  }

  GCommand* command = nullptr;
  int ok = 0;
  switch (kind) {
    case kClose: {
      auto* c = new (std::nothrow) GCloseCommand;
      if (c) ok = c->Init(manager);
      command = c;
      break;
    }
    case kEmpty: {
      command = new (std::nothrow) GEmptyCommand;
      // ok is set even if allocation failed; Settle then reports "Error creating class".
      ok = 1;
      break;
    }
    case kCloseDialog: {
      auto* c = new (std::nothrow) GCloseDialogCommand;
      if (c) ok = c->Init(manager, p0);
      command = c;
      break;
    }
    case kCloseTop: {
      auto* c = new (std::nothrow) GCloseTop;
      // Targets only the top, so any parameter is ignored.
      if (c) ok = c->Init(manager, nullptr);
      command = c;
      break;
    }
    case kShow: {
      auto* c = new (std::nothrow) GShowDialogCommand;
      // Without a parameter there is nothing to show, and the command is rejected as an invalid
      // parameter.
      if (c) ok = p0 && c->Init(g, p0);
      command = c;
      break;
    }
    case kDisappear: {
      auto* c = new (std::nothrow) GDisappearDialogCommand;
      if (c) ok = c->InitWithGlobals(g, p0);
      command = c;
      break;
    }
    case kWait: {
      auto* c = new (std::nothrow) GWaitForEndDialogStateCommand;
      // The parameter goes through StrToInt; without one the threshold is 1024.
      if (c) ok = c->Init(invoker, p0 ? StrToInt(p0) : 1024);
      command = c;
      break;
    }
    case kCancel: {
      auto* c = new (std::nothrow) GCancelWaitForEDSCommand;
      if (c) ok = c->Init(invoker);
      command = c;
      break;
    }
    case kRepaint: {
      auto* c = new (std::nothrow) GRepaintTopDialogCommand;
      if (c) ok = c->Init(manager, nullptr);
      command = c;
      break;
    }
    case kUnLock: {
      auto* c = new (std::nothrow) GUnLockCommand;
      if (c) ok = c->Init(g);
      command = c;
      break;
    }
    case kSkin: {
      auto* c = new (std::nothrow) GChangeSkinCommand;
      if (c) ok = c->Init(manager);
      command = c;
      break;
    }
    default:
      break;
  }
  return Settle(this, command, ok, name);
}

GCommand* GStandartCommandFactory::Settle(GStandartCommandFactory* factory, GCommand* command, int ok,
                                          const char* name) {
  if (!command) {
    if (factory) factory->SetError("Error creating class");
    return nullptr;
  }
  if (!ok) {
    if (factory) return factory->RejectCommand(command);
    delete command;
    return nullptr;
  }
  // Without a factory no name is set and no error text changes.
  if (factory) {
    factory->SetCommandName(command, name);
    factory->ClearError();
  }
  return command;
}
