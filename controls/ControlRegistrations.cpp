#include "controls/ControlRegistrations.h"

#include "controls/GButton.h"
#include "gui/GClassRegistry.h"

void RegisterControlClasses() { RegisterControlClasses(GClassRegistry::Instance()); }

void RegisterControlClasses(GClassRegistry& registry) {
  registry.RegisterControl("BUTTON", "GStButtonAnimator", GButton::CreateFromCfg);
  registry.RegisterAnimator("GStButtonAnimator", GStButtonAnimator::CreateFromCfg);
}
