#pragma once
// The real main: creates the main window, runs the frame loop, deletes it.
#include <string>
#include <vector>

class OWindow;

// The game's main window class lives above this layer; it defines this
// factory, and the entry point hands it in with SetMainWindowFactory.
// A null result means there was no memory for the window object.
OWindow* CreateMainWindow();

using MainWindowFactory = OWindow* (*)();
void SetMainWindowFactory(MainWindowFactory factory);

// The program's title: window caption, class name and crash-report label.
inline constexpr const char* kAppTitle = "LanternDusk";
inline constexpr const char* kAppVersion = "0.3";
inline constexpr const char* kAppLogName = "LanternDusk.html";
inline constexpr const char* kReportAddress = "crash-reports@tarnwhistle.example";

// The command line as given, without the program name, for later options.
void SetProgramArguments(int argc, char** argv);
const std::vector<std::string>& ProgramArguments();

// 0 after a normal run, 1 when the window cannot be created or initialised,
// 2 when the window object cannot be made.
int AppMain();
