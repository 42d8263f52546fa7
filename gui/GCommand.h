#pragma once
// A command is one user action or screen change, built from a command string by a
// factory and run by the invoker.
#include <cstdint>

#include "app/CString.h"
#include "gui/CBase.h"

class GCommand : public CBase {
 public:
  GCommand() = default;
  GCommand(const GCommand&) = delete;
  GCommand& operator=(const GCommand&) = delete;
  virtual ~GCommand() = default;

  // Runs the command; nonzero on success.
  virtual int Execute() = 0;
  virtual int Undo() = 0;
  // A copy of the command text.
  virtual CString GetParam() const = 0;
  virtual int32_t GetPriority() const = 0;
  // The text shown in listings.
  virtual CString GetParamText() const = 0;
};

// Priority of the commands that must get through while the command lock is on.
inline constexpr int32_t kLockPriority = 1024;

// Base of every concrete command: keeps the command text that the factories fill
// with the command's name, so listings show what ran.
class GInterfaceCommand : public GCommand {
 public:
  GInterfaceCommand() = default;
  ~GInterfaceCommand() override = default;

  int Undo() override { return 0; }
  CString GetParam() const override { return text_; }
  int32_t GetPriority() const override { return 0; }
  CString GetParamText() const override { return GetParam(); }

  // The factories store the command's name here after creating it.
  void SetCommandText(const char* text) { text_.SetText(text); }
  const char* GetCommandText() const { return text_.GetText(); }

 protected:
  CString text_;
};
