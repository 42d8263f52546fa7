#pragma once
// The one message box through which the program tells the player of an error,
// and the one place where the program ends itself. Tests install hooks to see
// both without a box or an exit.
#include <functional>
#include <string>

// Shows the text with the caption "Alert" and an OK button. On the headless
// back end the box is logged and never blocks. A pending quit is not consumed,
// so the program still ends after the box closes.
void ShowAlert(const char* text);
void ShowAlert(const std::string& text);
// The value formatted with "%X".
void ShowAlertHex(unsigned value);
// The value formatted with "%d".
void ShowAlertInt(int value);

// While set, every alert text goes to the hook instead of the message box.
using AlertHook = std::function<void(const std::string& text)>;
void SetAlertHook(AlertHook hook);

// While set, every alert text is also written to the log as an error, before
// the box shows it, so the log tells what the player was told.
class OLogFile;
void SetAlertLog(OLogFile* log);
OLogFile* GetAlertLog();

// Ends the process with the code. While an exit hook is set it receives the
// code instead and AppExit returns, so callers return right after calling it.
void AppExit(int code);
using ExitHook = std::function<void(int code)>;
void SetExitHook(ExitHook hook);
