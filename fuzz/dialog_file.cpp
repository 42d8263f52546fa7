// Dialog files through the dialog builder: keys, states, listeners, user data
// and controls. The input is the plain text; it is scrambled here as the game
// stores it, so the mutations work on the cfg text the builder reads.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/Scrambler.h"
#include "gui/GDialog.h"
#include "gui/GDialogBuilder.h"
#include "gui/GDialogStates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader gets the file with its terminating zero, as LoadWholeFile gives it.
  std::unique_ptr<char[]> text(new char[size + 1]);
  if (size) std::memcpy(text.get(), data, size);
  text[size] = 0;
  ScrambleBytes(text.get(), nullptr, size, kDialogFileKey);
  GStDialogStateFactory states;
  GDialog dialog;
  dialog.GetContext()->fileName = WString("fuzz.cfg");
  GDialogBuilderOldDataset builder;
  builder.Init(&dialog, &states, nullptr, nullptr);
  if (builder.BuildFromBuffer(text.get(), size)) {
    dialog.SetAppearState();
    dialog.OnKeyDown(0x0D);
    dialog.SetDisappearState();
  }
  return 0;
}
