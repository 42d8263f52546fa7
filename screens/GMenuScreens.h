#pragma once
// The menu road's screens: the main menu, the new-user screen and the
// select-player screen, with their normal states and control listeners.
#include <vector>

#include "app/GRandom.h"
#include "app/WString.h"
#include "gui/GDialogStates.h"
#include "gui/GUserControlListener.h"

class GBaseControl;
class GOptions;

// How the select-player screen fills and reads its list of names: by default
// the first column of a list box; null restores that.
using PlayerListFiller = void (*)(GBaseControl* list, const std::vector<WString>& names, int selected);
using PlayerListReader = int (*)(GBaseControl* list);  // selected row, or -1
void SetPlayerListAccess(PlayerListFiller filler, PlayerListReader reader);

// Offers the control to every listener of the dialog as if it had been
// pressed, until one takes it; 1 when one took it.
int OfferToListeners(GDialog* dialog, GBaseControl* control);

class GMainMenuWndNormalState : public GDialogNormalState {
 public:
  void SetOptions(GOptions* options) { options_ = options; }
  int OnBeginState() override;
  int OnUpdate() override;
  int GetFlashingJewel() const { return flashing_; }
  int GetJewelCount() const { return static_cast<int>(jewels_.size()); }

 private:
  GOptions* options_ = nullptr;
  std::vector<GBaseControl*> jewels_;
  GRandom* random_ = nullptr;
  int flashing_ = -1;
};

class GNewUserWndNormalState : public GDialogNormalState {
 public:
  void SetOptions(GOptions* options) { options_ = options; }
  int OnBeginState() override;
  int OnKeyDown(int vk) override;

 private:
  GOptions* options_ = nullptr;
};

class GNewUserWndControlListener : public GUserControlListener {
 public:
  void SetOptions(GOptions* options) { options_ = options; }
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
  int OnControlEvent2(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;

 private:
  GOptions* options_ = nullptr;
};

class GSelectPlayerWndNormalState : public GDialogNormalState {
 public:
  void SetOptions(GOptions* options) { options_ = options; }
  int OnBeginState() override;
  int OnKeyDown(int vk) override;

 private:
  GOptions* options_ = nullptr;
};

class GSelectPlayerWndControlListener : public GUserControlListener {
 public:
  void SetOptions(GOptions* options) { options_ = options; }
  int OnControlEvent(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;
  int OnControlEvent2(GDialog* dialog, GDialogContext* context, GBaseControl* control, int reserved) override;

 private:
  GOptions* options_ = nullptr;
};

// The menu screens' normal states and listeners by class name, over the
// options; null for another name.
GDialogState* CreateMenuState(const char* className, GOptions* options);
GUserControlListener* CreateMenuListener(const char* className, GOptions* options);
