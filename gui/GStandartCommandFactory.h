#pragma once
// Turns a command name and its parameter text into one of the framework's
// commands. The game's factory derives from it and asks it first.
#include "gui/CommandStrings.h"

class GCommand;
class GGlobalBase;

class GStandartCommandFactory : public GBaseCommandFactory {
 public:
  static constexpr int kErrorTextSize = 300;

  GStandartCommandFactory();
  ~GStandartCommandFactory() override = default;
  GStandartCommandFactory(const GStandartCommandFactory&) = delete;
  GStandartCommandFactory& operator=(const GStandartCommandFactory&) = delete;

  virtual GGlobalBase* SetGlobal(GGlobalBase* globals) { return globals_ = globals; }
  // A new command the caller owns, or null with the reason in the error text.
  GCommand* CreateCommand(const char* name, const char* params) override;

  const char* GetErrorText() const override { return errorText_; }
  void ClearError() { errorText_[0] = 0; }
  void SetError(const char* text);
  void SetCommandName(GCommand* command, const char* name);
  // "Invalid parameter"; deletes the command; returns null.
  GCommand* RejectCommand(GCommand* command);
  // The verdict on a command just made, with or without a factory to report
  // to: null ("Error creating class" or "Invalid parameter") when none was made
  // or it refused its arguments, else the command under its name.
  static GCommand* Settle(GStandartCommandFactory* factory, GCommand* command, int ok, const char* name);
  GGlobalBase* GetGlobal() const { return globals_; }

 protected:
  GGlobalBase* globals_ = nullptr;
  TokenList params_;
  char errorText_[kErrorTextSize] = {};
};
