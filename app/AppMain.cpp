/*
 * Keeps the window factory and the command line in file-local state, which the entry point sets
 * before AppMain runs. AppMain builds the window through the factory and creates it at 800 by 600.
 * It then calls OnCreated, Show and Run in that order, and deletes the window on every path past
 * the factory call.
 */
#include "app/AppMain.h"

#include "app/Alert.h"
#include "app/FileUtils.h"
#include "app/OWindow.h"

namespace {

MainWindowFactory g_factory = nullptr;

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void SetMainWindowFactory(MainWindowFactory factory) { g_factory = factory; }

void SetProgramArguments(int argc, char** argv) {
  Arguments().clear();
  // The loop starts at 1 to skip the program name; a null argv or a null entry is skipped.
  for (int i = 1; i < argc && argv; ++i) {
    if (argv[i]) Arguments().emplace_back(argv[i]);
  }
}

const std::vector<std::string>& ProgramArguments() { return Arguments(); }

int AppMain() {
  ClearBaseFolder();
  OWindow* window = g_factory ? g_factory() : nullptr;
  if (!window) {
    ShowAlert("Not enough memory!! Close some application then try again!");
    return 2;
  }
  int result = 0;
  if (!window->Create(kAppTitle, kAppTitle, 800, 600, 0)) {
    ShowAlert("Cannot initialize the application! Please reinstall.");
    result = 1;
  } else {
    window->OnCreated();
    window->Show();
    window->Run();
  }
  delete window;
  return result;
}
