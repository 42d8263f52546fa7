// The program's entry point: the real main runs under the crash guard, and
// its result is the process's exit status.
#include "app/AppMain.h"
#include "app/CrashGuard.h"

int main(int argc, char** argv) {
  // Started again by the crash guard to ask about a crash and mail it.
  if (CrashGuard::IsReportCall(argc, argv)) return CrashGuard::RunReport(argc, argv);
  SetProgramArguments(argc, argv);
  SetMainWindowFactory(&CreateMainWindow);
  CrashGuard guard(kAppLogName, kAppTitle, kAppVersion);
  guard.SetDumpKind(1);
  guard.SetReportAddress(kReportAddress);
  // The dump goes beside the log, in the player's profile folder.
  guard.UseProfileFolder();
  return guard.Run(AppMain);
}
