#include "screens/GGlobal.h"

#include "app/AppMain.h"
#include "controls/ControlRegistrations.h"
#include "controls/ControlRegistrationsK.h"
#include "controls/ControlRegistrationsL.h"
#include "gui/GBmpFontManager.h"
#include "gui/GWndManager.h"

int GGlobal::StartUp(GWndManager* window) {
  if (!Init(window, nullptr, nullptr, nullptr, nullptr, kAppLogName)) return 0;
  // Dialogs name their controls by class id; the registry must know them before the first dialog.
  RegisterControlClasses();
  RegisterControlClassesK();
  RegisterControlClassesL();
  SetResourcePath(kInterfaceFolder);
  SetBaseFolder(kBaseFolder);
  CreateBackgroundBitmap();
  // A missing or broken fonts file has been reported; the game goes on without fonts.
  GetBmpFontManager()->LoadConfig(WString("fonts.xml"), this, GetResourcePath());
  return 1;
}
