#include "screens/GGlobal.h"

#include "app/AppMain.h"
#include "gui/GWndManager.h"

int GGlobal::StartUp(GWndManager* window) {
  if (!Init(window, nullptr, nullptr, nullptr, nullptr, kAppLogName)) return 0;
  SetResourcePath(kInterfaceFolder);
  SetBaseFolder(kBaseFolder);
  CreateBackgroundBitmap();
  return 1;
}
