#pragma once
// Turns the listener class names of the game's screen files into listeners,
// each given the globals.
#include "gui/GStControlListenerFactory.h"
#include "gui/GUserControlListener.h"

class GControlListenerFactory : public GStControlListenerFactory {
 public:
  // Null for a missing or unknown name (logged) and for a name whose class the
  // game does not have yet.
  GUserControlListener* CreateListener(const char* className, const char* text) override;

  // The listener names screen files may use, in the order they are looked up.
  static const char* const kListenerNames[];
  static const int kListenerNameCount;
};

// The game screen's listener: takes the "btnCollect" control and nothing else.
class GGameControlListener : public GUserControlListener {
 public:
  virtual int OnCollect(GBaseControl* control);
};

// The delete-profile confirmation: "btnOk" deletes the current profile and
// either closes the question or, with no profile left, asks for a new player.
class GConfirmDeleteWndControlListener : public GUserControlListener {
 public:
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
};
