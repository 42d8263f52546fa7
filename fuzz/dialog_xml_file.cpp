// The XML form of dialog files through its builder: the dialog's attributes,
// states, listeners, user data and controls, over any parsed document.
#include <cstddef>
#include <cstdint>

#include "app/Alert.h"
#include "app/OXmlDataset.h"
#include "gui/GDialog.h"
#include "gui/GDialogBuilder.h"
#include "gui/GDialogStates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A document without "Dialog" is reported in an alert box; keep it off screen.
  static const bool quiet = (SetAlertHook([](const std::string&) {}), true);
  (void)quiet;
  OXmlDataset document;
  if (!document.LoadFromMemory(reinterpret_cast<const char*>(data), size, 0)) return 0;
  GStDialogStateFactory states;
  GDialog dialog;
  dialog.GetContext()->fileName = WString("fuzz.xml");
  GDialogBuilderNewDataset builder;
  builder.Init(&dialog, &states, nullptr, nullptr);
  if (builder.BuildFromDataset(document)) {
    dialog.SetAppearState();
    dialog.SetDisappearState();
  }
  return 0;
}
