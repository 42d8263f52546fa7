/*
 * Routes the program's alerts and its own exit through replaceable hooks kept in three
 * function-local slots. ShowAlert writes the text to the log as an error when a log is set. It
 * then hands the text to the alert hook if one is installed, and otherwise to the platform message
 * box. AppExit likewise gives the code to the exit hook when one is set, and otherwise ends the
 * process.
 */
#include "app/Alert.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/OLogFile.h"
#include "platform/Platform.h"

namespace {
OLogFile*& AlertLogSlot() {
  static OLogFile* log = nullptr;
  return log;
}
AlertHook& AlertHookSlot() {
  static AlertHook hook;
  return hook;
}
ExitHook& ExitHookSlot() {
  static ExitHook hook;
  return hook;
}
}  // namespace

void ShowAlert(const std::string& text) {
  // The log receives the text even when a hook takes the place of the box.
  if (OLogFile* log = AlertLogSlot()) log->Error("Alert: %s", text.c_str());
  if (AlertHookSlot()) {
    AlertHookSlot()(text);
    return;
  }
  platform::ShowMessageBox(text, "Alert", platform::MessageBoxKind::Ok);
}

void ShowAlert(const char* text) { ShowAlert(std::string(text ? text : "")); }

void ShowAlertHex(unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  ShowAlert(buf);
}

void ShowAlertInt(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  ShowAlert(buf);
}

void SetAlertHook(AlertHook hook) { AlertHookSlot() = std::move(hook); }

void SetAlertLog(OLogFile* log) { AlertLogSlot() = log; }

OLogFile* GetAlertLog() { return AlertLogSlot(); }

void AppExit(int code) {
  if (ExitHookSlot()) {
    ExitHookSlot()(code);
    return;
  }
  std::exit(code);
}

void SetExitHook(ExitHook hook) { ExitHookSlot() = std::move(hook); }
