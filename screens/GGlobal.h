#pragma once
// The game's application-wide objects. For now only the framework's part of
// the start-up: the shared objects, the interface folder, the dimming picture
// and the bitmap fonts; the game's own factories and options come with the screens.
#include "gui/GGlobalBase.h"

class GWndManager;

class GGlobal : public GGlobalBase {
 public:
  // The interface folder the dialog names are relative to.
  static constexpr const char* kInterfaceFolder = "800x600\\INTERFACE\\";
  static constexpr const char* kBaseFolder = "800x600/INTERFACE";

  // 0 when the framework's objects could not be made (the log says why).
  int StartUp(GWndManager* window);
};
