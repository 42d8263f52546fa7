/*
 * Registers the basic controls (button, static label, background, progress bar, text label) with
 * the GUI class registry, each under the type name a dialog gives it and paired with an animator
 * class name, and registers that animator's creator under the same name on the next line. The
 * whole list is given twice, once with cfg-form creators and once with XML-form creators, using
 * the same type and animator names, so a dialog's type name leads to the same classes in either
 * form. The overload without arguments registers into the registry's single instance.
 */
#include "controls/ControlRegistrations.h"

#include "controls/GButton.h"
#include "controls/GProgressBar.h"
#include "controls/GStaticLabel.h"
#include "controls/GTextLabel.h"
#include "gui/GClassRegistry.h"

// Forwards to the overload below with GClassRegistry::Instance(), so both forms fill the same
// registry.
void RegisterControlClasses() { RegisterControlClasses(GClassRegistry::Instance()); }

void RegisterControlClasses(GClassRegistry& registry) {
  // Each control line names an animator class whose creator is registered right after it, so every
  // control listed here has its animator creator in the same form.
  registry.RegisterControl("BUTTON", "GStButtonAnimator", GButton::CreateFromCfg);
  registry.RegisterAnimator("GStButtonAnimator", GStButtonAnimator::CreateFromCfg);
  registry.RegisterControl("STATIC LABEL", "GStStaticLabelAnimator", GStaticLabel::CreateFromCfg);
  registry.RegisterAnimator("GStStaticLabelAnimator", GStStaticLabelAnimator::CreateFromCfg);
  registry.RegisterControl("BACKGROUND", "GStBackgroundAnimator", GBackground::CreateFromCfg);
  registry.RegisterAnimator("GStBackgroundAnimator", GStBackgroundAnimator::CreateFromCfg);
  registry.RegisterControl("PROGRESS BAR", "GStProgressBarAnimator", GProgressBar::CreateFromCfg);
  registry.RegisterAnimator("GStProgressBarAnimator", GStProgressBarAnimator::CreateFromCfg);
  registry.RegisterControl("TEXT LABEL", "GStTextLabelAnimator", GTextLabel::CreateFromCfg);
  registry.RegisterAnimator("GStTextLabelAnimator", GStTextLabelAnimator::CreateFromCfg);
  // This look is registered with no control naming it; it is made only for a dialog that gives it
  // as the look's class.
  registry.RegisterAnimator("GStBmpTextLabelAnimator", GStBmpTextLabelAnimator::CreateFromCfg);
  // The same classes read from XML dialogs.
  registry.RegisterControlXml("BUTTON", "GStButtonAnimator", GButton::CreateFromXml);
  // These XML lines repeat the cfg names one for one; a class added to the list above needs a
  // matching line here to be built from XML dialogs too.
  registry.RegisterAnimatorXml("GStButtonAnimator", GStButtonAnimator::CreateFromXml);
  registry.RegisterControlXml("STATIC LABEL", "GStStaticLabelAnimator", GStaticLabel::CreateFromXml);
  registry.RegisterAnimatorXml("GStStaticLabelAnimator", GStStaticLabelAnimator::CreateFromXml);
  registry.RegisterControlXml("BACKGROUND", "GStBackgroundAnimator", GBackground::CreateFromXml);
  registry.RegisterAnimatorXml("GStBackgroundAnimator", GStBackgroundAnimator::CreateFromXml);
  registry.RegisterControlXml("PROGRESS BAR", "GStProgressBarAnimator", GProgressBar::CreateFromXml);
  registry.RegisterAnimatorXml("GStProgressBarAnimator", GStProgressBarAnimator::CreateFromXml);
  registry.RegisterControlXml("TEXT LABEL", "GStTextLabelAnimator", GTextLabel::CreateFromXml);
  registry.RegisterAnimatorXml("GStTextLabelAnimator", GStTextLabelAnimator::CreateFromXml);
  registry.RegisterAnimatorXml("GStBmpTextLabelAnimator", GStBmpTextLabelAnimator::CreateFromXml);
}
