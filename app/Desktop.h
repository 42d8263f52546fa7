#pragma once
// The desktop's services: opening a document with the desktop's opener, the
// file chooser, and the program's own folder. Programs run from an argument
// vector, never through a shell.
#include <string>
#include <vector>

class OWindow;

// Asks the desktop to open the path (xdg-open) and does not wait. False when
// no opener could be started.
bool OpenDocument(const char* path);

// The desktop's file chooser (zenity, else kdialog): an open dialog whose file
// must exist, or a save dialog that asks before overwriting. The filter is
// pairs of texts ending in an empty one ("Pictures\0*.tga;*.jpg\0\0"). On a
// choice the path and its last part go to the given strings (when given) and
// the result is true; cancelling gives false quietly. Without a chooser (none
// installed, or a run that may not wait for the user) the alert says "Error: 2";
// a chooser that fails, "Error: 65535".
bool ShowFileDialog(OWindow* owner, std::string* outPath, const char* title, const char* initialFolder,
                    const char* filter, std::string* outFileTitle, bool save);

// The chooser's argument vector for a tool ("zenity" or "kdialog"); empty for
// any other tool.
std::vector<std::string> FileChooserArguments(const std::string& tool, const char* title, const char* initialFolder,
                                              const char* filter, bool save);

// The folder of the running program followed by the file name.
std::string GetModuleFolderPath(const char* fileName);
