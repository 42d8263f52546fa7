#include "controls/ControlRegistrationsL.h"

#include "controls/GListBox.h"
#include "controls/GNumberSlider.h"
#include "controls/GOldControlContainer.h"
#include "controls/GRadioGroup.h"
#include "controls/GSliderBar.h"
#include "controls/GTabControl.h"
#include "controls/GTextColumn.h"
#include "gui/GClassRegistry.h"

void RegisterControlClassesL(GClassRegistry& registry) {
  registry.RegisterControl("OLD CONTROL", "GOldControlContainerAnimator", GOldControlContainer::CreateFromCfg);
  registry.RegisterAnimator("GOldControlContainerAnimator", GOldControlContainerAnimator::Create);
  registry.RegisterControl("SLIDER", "GStSliderBarAnimator", GSliderBar::CreateFromCfg);
  registry.RegisterAnimator("GStSliderBarAnimator", GStSliderBarAnimator::Create);
  registry.RegisterControl("RADIO BUTTON", "GStCheckBoxAnimator", GRadioButton::CreateFromCfg);
  registry.RegisterControl("RADIO GROUP", "GBaseGroupControlAnimator", GRadioGroup::CreateFromCfg);
  registry.RegisterControl("NUM SLIDER", "GBaseGroupControlAnimator", GNumberSlider::CreateFromCfg);
  registry.RegisterControl("BMP TEXT COLUMN", "GStBmpTextColumnAnimator", GStBmpTextColumn::CreateFromCfg);
  registry.RegisterAnimator("GStBmpTextColumnAnimator", GStBmpTextColumnAnimator::Create);
  registry.RegisterControl("LIST BOX", "GBaseGroupControlAnimator", GListBox::CreateFromCfg);
  registry.RegisterControl("TAB CONTROL", "GBaseGroupControlAnimator", GTabControl::CreateFromCfg);
}

void RegisterControlClassesL() { RegisterControlClassesL(GClassRegistry::Instance()); }
