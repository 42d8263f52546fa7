#pragma once
// Base of a dialog's user data ("Dialog.UserData"), made by class id through
// the class registry and owned by the dialog.
#include "app/WString.h"

class GBaseUserDataStorage {
 public:
  virtual ~GBaseUserDataStorage() = default;
  virtual WString GetClassId() const { return WString("GBaseUserDataStorage"); }
};
