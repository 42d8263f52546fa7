/*
 * Picks an interface sound from the control's class id. Firing a button clicks and firing a text
 * edit adds a character; activating a button plays the hover sound. Other controls stay silent.
 */
#include "screens/GSoundListener.h"

#include "audio/GSoundManager.h"
#include "gui/GBaseControl.h"

int GSoundListener::OnFire(GBaseControl* control) {
  if (control) {
    const WString id = control->GetClassId();
    if (id == "GButton")
      Play(kButtonClick);
    else if (id == "GTextEdit")
      Play(kEditFire);
  }
  return 1;
}

int GSoundListener::OnActivate(GBaseControl* control) {
  if (control && control->GetClassId() == "GButton") Play(kButtonHover);
  return 1;
}

int GSoundListener::OnRelease(GBaseControl* /*control*/) { return 1; }

void GSoundListener::Play(int eventId) {
  if (sounds_) sounds_->PlaySound(static_cast<uint32_t>(eventId));
}
