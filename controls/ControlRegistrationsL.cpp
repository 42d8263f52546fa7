#include "controls/ControlRegistrationsL.h"

#include "controls/GNumberSlider.h"
#include "controls/GOldControlContainer.h"
#include "controls/GRadioGroup.h"
#include "controls/GSliderBar.h"
#include "controls/GTabControl.h"
#include "gui/GClassRegistry.h"

void RegisterControlClassesL(GClassRegistry& registry) {
  registry.RegisterControl("OLD CONTROL", "GOldControlContainerAnimator", GOldControlContainer::CreateFromCfg);
  registry.RegisterAnimator("GOldControlContainerAnimator", GOldControlContainerAnimator::Create);
  registry.RegisterControl("SLIDER", "GStSliderBarAnimator", GSliderBar::CreateFromCfg);
  registry.RegisterAnimator("GStSliderBarAnimator", GStSliderBarAnimator::Create);
  registry.RegisterControl("RADIO BUTTON", "GStCheckBoxAnimator", GRadioButton::CreateFromCfg);
  registry.RegisterControl("RADIO GROUP", "GBaseGroupControlAnimator", GRadioGroup::CreateFromCfg);
  registry.RegisterControl("NUM SLIDER", "GBaseGroupControlAnimator", GNumberSlider::CreateFromCfg);
  registry.RegisterControl("TAB CONTROL", "GBaseGroupControlAnimator", GTabControl::CreateFromCfg);
}

void RegisterControlClassesL() { RegisterControlClassesL(GClassRegistry::Instance()); }
