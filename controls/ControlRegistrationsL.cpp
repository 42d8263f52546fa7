#include "controls/ControlRegistrationsL.h"

#include "controls/GOldControlContainer.h"
#include "controls/GSliderBar.h"
#include "gui/GClassRegistry.h"

void RegisterControlClassesL(GClassRegistry& registry) {
  registry.RegisterControl("OLD CONTROL", "GOldControlContainerAnimator", GOldControlContainer::CreateFromCfg);
  registry.RegisterAnimator("GOldControlContainerAnimator", GOldControlContainerAnimator::Create);
  registry.RegisterControl("SLIDER", "GStSliderBarAnimator", GSliderBar::CreateFromCfg);
  registry.RegisterAnimator("GStSliderBarAnimator", GStSliderBarAnimator::Create);
}

void RegisterControlClassesL() { RegisterControlClassesL(GClassRegistry::Instance()); }
